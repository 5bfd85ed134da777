/*
 * Supplies the fixed texts for node kinds, flags, data types and interval kinds. Constant tables
 * are turned once into wide strings, and lookups hand out pointers or references to those shared
 * strings. Kind names and kind SQL texts pass through two further maps, which stay empty until
 * InitializeNodeNameMaps has run; the other lookups need no such call.
 */
#include "sqlengine/PSNodeNames.h"

#include <array>
#include <mutex>

namespace Orvane::SQLEngine
{
using Support::orvane_wstring;

namespace
{
// One more than the largest kind value, so that kind has a slot too. Arrays of this size are
// indexed by the kind itself, so a listed kind must not exceed the maximum.
constexpr std::size_t kKindSlots = kPSNtMaxValue + 1;

struct KindEntry
{
    PSNonTerminalType m_kind;
    const char* m_name;
    const char16_t* m_sqlText; // null: the SQL text is the name
    // False keeps the kind out of both maps, so lookups return null for it although its texts
    // exist in Constants.
    bool m_inMaps = true;
};

#define PS_SAME nullptr
// Fills two members at once: no SQL text of its own, and not in the maps.
#define PS_NONE nullptr, false
// The value is ignored here, as the enumerator already carries it; #name turns the enumerator's
// spelling into the kind's name.
#define X(name, value, sqlText) {name, #name, sqlText},
constexpr KindEntry kKinds[] = {
#include "sqlengine/PSNonTerminalTypes.inc"
};
#undef X
#undef PS_SAME
#undef PS_NONE

struct FlagEntry
{
    PSFlagType m_flag;
    const char16_t* m_sqlText; // null: the flag has no SQL text
};

// A row's position must equal its flag's value, because FindFlagSqlText uses the value as the
// index. Rows without an enumerator, such as 1, 16 and 22, hold their places so that later rows do
// not shift.
constexpr FlagEntry kFlags[] = {
    {PS_FLAG_ALL, u"ALL"},
    {PSFlagType{1}, nullptr},
    {PS_FLAG_AND, u"AND"},
    {PS_FLAG_ANY, u"ANY"},
    {PS_FLAG_AS, u"AS"},
    {PS_FLAG_ASC, u"ASC"},
    {PS_FLAG_CASCADE, nullptr},
    {PS_FLAG_DEFAULT, u"DEFAULT"},
    {PS_FLAG_DELETE, u"DELETE"},
    {PS_FLAG_DESC, u"DESC"},
    {PS_FLAG_DISTINCT, u"DISTINCT"},
    {PS_FLAG_IS, u"IS"},
    {PS_FLAG_NOT, u"NOT"},
    {PS_FLAG_NOT_NULL, u"NOT NULL"},
    {PS_FLAG_NULL, u"NULL"},
    {PS_FLAG_OR, u"OR"},
    {PSFlagType{16}, nullptr},
    {PS_FLAG_PRIMARY_KEY, u"PRIMARY KEY"},
    {PS_FLAG_RETURN_VALUE, u"? = "},
    {PS_FLAG_PUBLIC, nullptr},
    {PS_FLAG_RESTRICT, nullptr},
    {PS_FLAG_SELECT, u"SELECT"},
    {PSFlagType{22}, nullptr},
    {PS_FLAG_STAR, u"*"},
    {PS_FLAG_UNIQUE, u"UNIQUE"},
    {PS_FLAG_USAGE, nullptr},
    {PS_FLAG_USER, u"USER"},
};

// Indexed by PSDataType. The empty first entry also answers for values beyond the table.
constexpr const char16_t* kDataTypeNames[] = {
    u"",
    u"PS_DT_IDENTIFIER",
    u"PS_DT_NULL",
    u"PS_DT_FLAG",
    u"PS_DT_SCALARORAGGRFN",
    u"PS_DT_LITERAL",
    u"PS_DT_PARAMETER",
    u"PS_DT_INTERVAL_LITERAL",
    u"PS_DT_INTERVAL_DATATYPE",
};

// In the order of the literal types from PS_LT_INTERVAL_YEAR on; FindIntervalLabel indexes it by
// the distance from that type.
constexpr const char16_t* kIntervalLabels[] = {
    u"Year Interval",        u"Year-Month Interval",  u"Month Interval",      u"Day Interval",
    u"Day-Hour Interval",    u"Day-Minute Interval",  u"Day-Second Interval", u"Hour Interval",
    u"Hour-Minute Interval", u"Hour-Second Interval", u"Minute Interval",     u"Minute-Second Interval",
    u"Second Interval",
};

// The constant texts, made on first use and kept until the process ends.
struct Constants
{
    Constants()
    {
        for (const KindEntry& entry : kKinds)
        {
            names[entry.m_kind] = orvane_wstring(entry.m_name);
            // The fallback copies the name, so the name has to be set first.
            sqlTexts[entry.m_kind] =
                entry.m_sqlText != nullptr ? orvane_wstring(entry.m_sqlText) : names[entry.m_kind];
        }
        for (const FlagEntry& entry : kFlags)
        {
            if (entry.m_sqlText != nullptr)
            {
                flagTexts[entry.m_flag] = orvane_wstring(entry.m_sqlText);
            }
        }
        for (std::size_t i = 0; i < std::size(kDataTypeNames); ++i)
        {
            dataTypeNames[i] = orvane_wstring(kDataTypeNames[i]);
        }
        for (std::size_t i = 0; i < std::size(kIntervalLabels); ++i)
        {
            intervalLabels[i] = orvane_wstring(kIntervalLabels[i]);
        }
    }

    std::array<orvane_wstring, kKindSlots> names;
    std::array<orvane_wstring, kKindSlots> sqlTexts;
    std::array<orvane_wstring, std::size(kFlags)> flagTexts;
    std::array<orvane_wstring, std::size(kDataTypeNames)> dataTypeNames;
    std::array<orvane_wstring, std::size(kIntervalLabels)> intervalLabels;
    orvane_wstring empty{u""};
    orvane_wstring nullText{u"NULL"};
    orvane_wstring parameterText{u"?"};
};

const Constants& GetConstants()
{
    // A local static is initialised once even when several threads arrive together, and as a const
    // object it can be read afterwards without a lock.
    static const Constants constants;
    return constants;
}

// A kind map: the text of every kind it holds, indexed by the kind.
struct KindMap
{
    // Points into the strings of Constants and owns nothing; a null entry means that the map does
    // not hold the kind.
    std::array<const orvane_wstring*, kKindSlots> texts{};
    std::size_t size = 0;

    void Swap(KindMap& other) noexcept
    {
        texts.swap(other.texts);
        std::swap(size, other.size);
    }
};

struct KindMaps
{
    // Taken while the maps are filled. Lookups do not take it, so filling must be finished before
    // other threads start to read.
    std::mutex lock;
    KindMap names;
    KindMap sqlTexts;
};

KindMaps& GetKindMaps()
{
    static KindMaps maps;
    return maps;
}

// The texts passed in must outlive the map, which stores their addresses.
KindMap BuildMap(const std::array<orvane_wstring, kKindSlots>& texts)
{
    KindMap map;
    for (const KindEntry& entry : kKinds)
    {
        if (entry.m_inMaps)
        {
            map.texts[entry.m_kind] = &texts[entry.m_kind];
            ++map.size;
        }
    }
    return map;
}

const orvane_wstring* Find(const KindMap& map, PSNonTerminalType kind) noexcept
{
    // The cast turns a negative kind into a huge index, so the single comparison rejects both ends
    // of the range.
    const auto index = static_cast<std::size_t>(kind);
    return index < kKindSlots ? map.texts[index] : nullptr;
}
} // namespace

void BuildParseTreeConstants()
{
    // The reference is dropped; the call matters for building the strings now, so that a later
    // noexcept lookup does not have to allocate them.
    GetConstants();
}

void InitializeNodeNameMaps()
{
    KindMaps& maps = GetKindMaps();
    const std::lock_guard<std::mutex> guard(maps.lock);
    // A filled map is left alone, so repeated calls change nothing and pointers already handed out
    // stay valid.
    if (maps.sqlTexts.size == 0)
    {
        // Built aside and swapped in without throwing: if building fails, the map is still empty
        // and a later call tries again.
        KindMap built = BuildMap(GetConstants().sqlTexts);
        maps.sqlTexts.Swap(built);
    }
    if (maps.names.size == 0)
    {
        KindMap built = BuildMap(GetConstants().names);
        maps.names.Swap(built);
    }
}

// Null for a kind the map does not hold, and for every kind before InitializeNodeNameMaps has run.
const orvane_wstring* FindNodeName(PSNonTerminalType kind) noexcept
{
    return Find(GetKindMaps().names, kind);
}

const orvane_wstring* FindNodeSqlText(PSNonTerminalType kind) noexcept
{
    return Find(GetKindMaps().sqlTexts, kind);
}

std::size_t GetNodeNameMapSize() noexcept
{
    return GetKindMaps().names.size;
}

std::size_t GetNodeSqlTextMapSize() noexcept
{
    return GetKindMaps().sqlTexts.size;
}

const orvane_wstring* FindFlagSqlText(PSFlagType flag) noexcept
{
    const auto index = static_cast<std::size_t>(flag);
    // The range is tested first, as the second test reads the row. Flags such as PS_FLAG_CASCADE
    // have a row but no text and give null as well.
    if (index >= std::size(kFlags) || kFlags[index].m_sqlText == nullptr)
    {
        return nullptr;
    }
    return &GetConstants().flagTexts[index];
}

const orvane_wstring& GetDataTypeName(PSDataType type)
{
    const auto index = static_cast<std::size_t>(type);
    const Constants& constants = GetConstants();
    return index < constants.dataTypeNames.size() ? constants.dataTypeNames[index]
                                                  : constants.dataTypeNames[0];
}

const orvane_wstring* FindIntervalLabel(PSLiteralType kind) noexcept
{
    // Signed, so that a literal type below the interval kinds gives a negative index and is
    // refused. PS_LT_INTERVAL_YEAR gives 0, "Year Interval"; six above it is "Day-Second
    // Interval".
    const std::int32_t index = kind - PS_LT_INTERVAL_YEAR;
    if (index < 0 || index >= static_cast<std::int32_t>(std::size(kIntervalLabels)))
    {
        return nullptr;
    }
    return &GetConstants().intervalLabels[static_cast<std::size_t>(index)];
}

const orvane_wstring& GetEmptyText()
{
    return GetConstants().empty;
}

const orvane_wstring& GetNullText()
{
    return GetConstants().nullText;
}

const orvane_wstring& GetParameterText()
{
    return GetConstants().parameterText;
}
} // namespace Orvane::SQLEngine
