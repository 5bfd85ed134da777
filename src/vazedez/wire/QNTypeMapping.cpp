#include "vazedez/wire/QNTypeMapping.h"

#include "driver_support/DSLog.h"
#include "support/numbers/NumberConverter.h"
#include "support/trace/TraceMacros.h"
#include "support/typed_data/SqlTypeMetadataFactory.h"
#include "support/typed_data/TypedDataGlobals.h"
#include "vazedez/base/QNConnectionSettings.h"
#include "vazedez/base/QNErrors.h"
#include "vazedez/wire/QNTypeTables.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

namespace Orvane::Vazedez
{
using Support::orvane_wstring;

namespace
{
constexpr std::string_view kUnknownTypeName = "UNKNOWN_TYPE";
constexpr char kNamespace[] = "Orvane::Vazedez";
constexpr char kClass[] = "QNTypeMapping";
// The length of a time's text without fraction (HH:MM:SS) and of a timestamp's.
constexpr std::int64_t kBareTimeLength = 8;
constexpr std::int64_t kBareTimestampLength = 19;

[[noreturn]] void ThrowUnknownType(const char* vocabulary, const orvane_wstring& what)
{
    ORVANE_THROW(MakeVazedezError("QNUnknownType", {orvane_wstring(vocabulary), what}));
}

orvane_wstring Decimal(std::int16_t value)
{
    return Support::NumberConverter::ConvertInt16ToWString(value);
}

orvane_wstring Text(std::string_view text)
{
    return orvane_wstring::FromUTF8(std::string(text));
}

// The name the table holds, or none.
std::optional<std::int16_t> FindCodeOfName(std::string_view name)
{
    for (const TypeNameEntry& entry : TypeNameTable())
    {
        if (entry.name == name)
        {
            return entry.code;
        }
    }
    return std::nullopt;
}

// The first name the table holds for the code.
std::string NameOfCode(std::int16_t code)
{
    for (const TypeNameEntry& entry : TypeNameTable())
    {
        if (entry.code == code)
        {
            return std::string(entry.name);
        }
    }
    return std::string(kUnknownTypeName);
}

std::int16_t CodeOfName(std::string_view name)
{
    const std::optional<std::int16_t> code = FindCodeOfName(name);
    if (!code)
    {
        ThrowUnknownType("Vazedez", Text(name));
    }
    return *code;
}

// The standard type ids (java.sql.Types) by the code of the table's type that reads their values.
constexpr std::pair<std::int32_t, std::int16_t> kStandardTypeIds[] = {
    {-7, VazedezTypeCode::kBoolean},  // BIT
    {16, VazedezTypeCode::kBoolean},  // BOOLEAN
    {-6, SQL_TINYINT},                // TINYINT
    {5, SQL_SMALLINT},                // SMALLINT
    {4, SQL_INTEGER},                 // INTEGER
    {-5, SQL_BIGINT},                 // BIGINT
    {6, SQL_FLOAT},                   // FLOAT
    {7, SQL_FLOAT},                   // REAL
    {8, SQL_DOUBLE},                  // DOUBLE
    {2, SQL_DECIMAL},                 // NUMERIC
    {3, SQL_DECIMAL},                 // DECIMAL
    {1, SQL_CHAR},                    // CHAR
    {-15, SQL_CHAR},                  // NCHAR
    {12, SQL_VARCHAR},                // VARCHAR
    {-9, SQL_VARCHAR},                // NVARCHAR
    {-1, SQL_VARCHAR},                // LONGVARCHAR
    {-16, SQL_VARCHAR},               // LONGNVARCHAR
    {2005, SQL_VARCHAR},              // CLOB
    {2011, SQL_VARCHAR},              // NCLOB
    {-2, SQL_BINARY},                 // BINARY
    {-3, SQL_VARBINARY},              // VARBINARY
    {-4, SQL_VARBINARY},              // LONGVARBINARY
    {2004, SQL_VARBINARY},            // BLOB
    {91, SQL_TYPE_DATE},              // DATE
    {92, SQL_TYPE_TIME},              // TIME
    {93, SQL_TYPE_TIMESTAMP},         // TIMESTAMP
};

// True the first time a process meets the name. Only so many names are kept: a server that makes
// up names without end does not fill the memory with them.
bool FirstMeeting(std::string name)
{
    constexpr std::size_t kNamesKept = 256;
    static std::mutex lock;
    static std::set<std::string> met;
    const std::lock_guard<std::mutex> guard(lock);
    return met.size() < kNamesKept && met.insert(std::move(name)).second;
}

using MetadataCache = std::map<std::int16_t, std::unique_ptr<const Support::SqlTypeMetadata>>;

// One standard metadata for each ODBC type the Vazedez table yields, built at the first request.
// The magic static makes concurrent first requests build it once; a failed build (no typed-data
// objects yet) is tried again by the next request.
const MetadataCache& Cache()
{
    static const MetadataCache cache = [] {
        Support::SqlTypeMetadataFactory& factory = Support::TypedDataGlobals::GetSqlTypeMetadataFactory();
        MetadataCache built;
        for (const OdbcTypeEntry& entry : OdbcTypeTable())
        {
            if (built.find(entry.odbcType) == built.end())
            {
                built.emplace(entry.odbcType, factory.CreateNewSqlTypeMetadata(entry.odbcType, false, false));
            }
        }
        return built;
    }();
    return cache;
}
} // namespace

std::int16_t GetSqlTypeFromTypeName(const orvane_wstring& typeName)
{
    if (typeName.Find(orvane_wstring(u"ARRAY")) >= 0)
    {
        return VazedezTypeCode::kArray;
    }
    return CodeOfName(typeName.GetAsUTF8());
}

bool IsServerOnlyTypeName(std::string_view typeName)
{
    return !typeName.empty() && typeName.find("ARRAY") == std::string_view::npos && !FindCodeOfName(typeName);
}

std::int16_t CodeOfStandardTypeId(std::int32_t typeId)
{
    for (const auto& [id, code] : kStandardTypeIds)
    {
        if (id == typeId)
        {
            return code;
        }
    }
    return SQL_VARCHAR;
}

std::int16_t GetSqlTypeFromDescription(const orvane_wstring& typeName, std::int32_t typeId,
                                       Support::ILogger* log, bool valuesAreBytes)
{
    if (typeName.Find(orvane_wstring(u"ARRAY")) >= 0)
    {
        return VazedezTypeCode::kArray;
    }
    const std::string name = typeName.GetAsUTF8();
    if (const std::optional<std::int16_t> code = FindCodeOfName(name))
    {
        return *code;
    }
    const bool standardId = std::any_of(std::begin(kStandardTypeIds), std::end(kStandardTypeIds),
                                        [typeId](const auto& entry) { return entry.first == typeId; });
    const std::int16_t code =
        !standardId && valuesAreBytes ? std::int16_t{SQL_VARBINARY} : CodeOfStandardTypeId(typeId);
    if (FirstMeeting("name " + name))
    {
        DriverSupport::LogWarningLine(log, DS_LOG_SITE(kNamespace, kClass, "GetSqlTypeFromDescription"),
                                      "The type %s (type id %d) is not in the driver's table: described as %s.",
                                      name.c_str(), static_cast<int>(typeId), NameOfCode(code).c_str());
    }
    return code;
}

std::int16_t GetKnownTypeCode(std::int32_t code, Support::ILogger* log)
{
    for (const OdbcTypeEntry& entry : OdbcTypeTable())
    {
        if (entry.code == code)
        {
            return entry.code;
        }
    }
    const std::int16_t known = CodeOfStandardTypeId(code);
    if (FirstMeeting("code " + std::to_string(code)))
    {
        DriverSupport::LogWarningLine(log, DS_LOG_SITE(kNamespace, kClass, "GetKnownTypeCode"),
                                      "The type code %d is not in the driver's table: described as %s.",
                                      static_cast<int>(code), NameOfCode(known).c_str());
    }
    return known;
}

std::int16_t GetArrayElementTypeCode(const orvane_wstring& typeName, Support::ILogger* log)
{
    if (typeName.Find(orvane_wstring(u"ARRAY")) < 0)
    {
        ORVANE_THROW(MakeVazedezError("QNSubArrayTypeError", {typeName}));
    }
    const std::int32_t blank = typeName.Find(orvane_wstring(u" "));
    // The element name has no standard type id of its own.
    return GetSqlTypeFromDescription(typeName.Substr(0, blank < 0 ? 0 : blank), 0, log);
}

std::string_view GetRepName(std::int16_t vazedezCode)
{
    for (const RepNameEntry& entry : RepNameTable())
    {
        if (entry.code == vazedezCode)
        {
            return entry.repName;
        }
    }
    ThrowUnknownType("Vazedez", Decimal(vazedezCode));
}

Protobuf::Rep GetProtobufRep(std::string_view repName)
{
    for (const ProtobufRepEntry& entry : ProtobufRepTable())
    {
        if (entry.repName == repName)
        {
            return entry.rep;
        }
    }
    ThrowUnknownType("Vazedez", Text(repName));
}

std::string_view FindVazedezTypeName(std::int16_t odbcType, bool isUnsigned)
{
    const std::int16_t type = ToOdbc2DatetimeCode(odbcType);
    for (const VazedezNameEntry& entry : VazedezNameTable())
    {
        if (entry.odbcType == type)
        {
            return isUnsigned ? entry.unsignedName : entry.signedName;
        }
    }
    return {};
}

std::string_view GetVazedezTypeName(std::int16_t odbcType, bool isUnsigned)
{
    const std::string_view name = FindVazedezTypeName(odbcType, isUnsigned);
    return name.empty() ? kUnknownTypeName : name;
}

std::int16_t GetVazedezTypeCode(std::int16_t odbcType, bool isUnsigned)
{
    return CodeOfName(GetVazedezTypeName(odbcType, isUnsigned));
}

std::int16_t ToServerParameterType(std::int16_t odbcType)
{
    switch (odbcType)
    {
    case SQL_NUMERIC:
        return SQL_DECIMAL;
    case SQL_LONGVARCHAR:
        return SQL_VARCHAR;
    case SQL_WLONGVARCHAR:
        return SQL_WVARCHAR;
    case SQL_LONGVARBINARY:
        return SQL_VARBINARY;
    default:
        return odbcType;
    }
}

std::int16_t GetOdbcSqlType(std::int16_t vazedezCode, const QNConnectionSettings& settings, bool odbc2DatetimeCodes)
{
    for (const OdbcTypeEntry& entry : OdbcTypeTable())
    {
        if (entry.code != vazedezCode)
        {
            continue;
        }
        if (settings.UseUnicodeSqlCharacterTypes && entry.odbcType == SQL_CHAR)
        {
            return SQL_WCHAR;
        }
        if (settings.UseUnicodeSqlCharacterTypes && entry.odbcType == SQL_VARCHAR)
        {
            return SQL_WVARCHAR;
        }
        switch (entry.odbcType)
        {
        case SQL_DATE:
            return odbc2DatetimeCodes ? SQL_DATE : SQL_TYPE_DATE;
        case SQL_TIME:
            return odbc2DatetimeCodes ? SQL_TIME : SQL_TYPE_TIME;
        case SQL_TIMESTAMP:
            return odbc2DatetimeCodes ? SQL_TIMESTAMP : SQL_TYPE_TIMESTAMP;
        default:
            return entry.odbcType;
        }
    }
    ThrowUnknownType("Vazedez", Decimal(vazedezCode));
}

const Support::SqlTypeMetadata& GetCachedSqlTypeMetadata(std::int16_t odbcType)
{
    const MetadataCache& cache = Cache();
    const auto found = cache.find(ToOdbc2DatetimeCode(odbcType));
    if (found == cache.end())
    {
        ThrowUnknownType("SQL", Decimal(odbcType));
    }
    return *found->second;
}

std::int16_t GetFractionDigits(std::int16_t odbcType, std::int64_t scale, std::initializer_list<std::int64_t> lengths)
{
    const std::int64_t bare = ToOdbc2DatetimeCode(odbcType) == SQL_TIMESTAMP ? kBareTimestampLength : kBareTimeLength;
    bool told = scale > 0;
    std::int64_t digits = std::max<std::int64_t>(scale, 0);
    for (const std::int64_t length : lengths)
    {
        if (length >= bare)
        {
            told = true; // "HH:MM:SS.fff" counts the point before the digits
            digits = std::max(digits, length - bare - 1);
        }
    }
    return told ? static_cast<std::int16_t>(std::min<std::int64_t>(digits, kFractionDigits)) : kFractionDigits;
}

bool IsUnsignedVazedezType(std::int16_t vazedezCode)
{
    using namespace VazedezTypeCode;
    switch (vazedezCode)
    {
    case kUnsignedInt:
    case kUnsignedLong:
    case kUnsignedTinyint:
    case kUnsignedSmallint:
    case kUnsignedFloat:
    case kUnsignedDouble:
    case kUnsignedTime:
    case kUnsignedDate:
    case kUnsignedTimestamp:
        return true;
    default:
        return false;
    }
}

std::int16_t ToOdbcNullable(std::int32_t avaticaNullable)
{
    switch (avaticaNullable)
    {
    case 0:
        return SQL_NO_NULLS;
    case 1:
        return SQL_NULLABLE;
    default:
        return SQL_NULLABLE_UNKNOWN;
    }
}

std::int16_t ToOdbc2DatetimeCode(std::int16_t odbcType)
{
    switch (odbcType)
    {
    case SQL_TYPE_DATE:
        return SQL_DATE;
    case SQL_TYPE_TIME:
        return SQL_TIME;
    case SQL_TYPE_TIMESTAMP:
        return SQL_TIMESTAMP;
    default:
        return odbcType;
    }
}
} // namespace Orvane::Vazedez
