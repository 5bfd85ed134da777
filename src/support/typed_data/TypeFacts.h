// The facts about every C and SQL type, read from the one table of TypeFacts.inc: for each type
// index its ODBC code, names, family, signedness, value size and metadata defaults, and for each
// ODBC code the index it maps to. Everything is constexpr; the converter tables, the metadata
// factories and the type utilities all answer from here.
#pragma once

#include "support/OdbcTypes.h"
#include "support/typed_data/TDWDate.h"
#include "support/typed_data/TDWExactNumericType.h"
#include "support/typed_data/TDWGuid.h"
#include "support/typed_data/TDWInterval.h"
#include "support/typed_data/TDWTime.h"
#include "support/typed_data/TDWTimestamp.h"
#include "support/typed_data/TDWType.h"
#include "support/typed_data/TypeClass.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <type_traits>

namespace Orvane::Support
{
enum class Signedness : std::uint8_t
{
    kNoSign,
    kSigned,
    kUnsigned,
};

// Whether a C value has the fixed size of its C type or the buffer length.
enum class ValueLength : std::uint8_t
{
    kVariable,
    kFixed,
};

// What an SQL metadata re-typed to a type keeps of its earlier length, precision and scale.
enum class RetypeKeeps : std::uint8_t
{
    kKeepAll,
    kKeepScale,
    kKeepLength,
    kKeepNone,
    kRefused,
};

enum class CCodeNaming : std::uint8_t
{
    kNamed,
    kNumbered,
};

// The OLE DB type codes the catalog sources report for SQL types.
enum OleDbType : std::uint16_t
{
    kDbTypeNone = 0,
    kDbTypeI2 = 2,
    kDbTypeI4 = 3,
    kDbTypeR4 = 4,
    kDbTypeR8 = 5,
    kDbTypeBool = 11,
    kDbTypeDecimal = 14,
    kDbTypeI1 = 16,
    kDbTypeUI1 = 17,
    kDbTypeUI2 = 18,
    kDbTypeUI4 = 19,
    kDbTypeI8 = 20,
    kDbTypeUI8 = 21,
    kDbTypeGuid = 72,
    kDbTypeBytes = 128,
    kDbTypeStr = 129,
    kDbTypeWStr = 130,
    kDbTypeNumeric = 131,
    kDbTypeDate = 133,
    kDbTypeTime = 134,
    kDbTypeTimestamp = 135,
};

// A metadata size the standard setup leaves as it was.
inline constexpr std::int32_t kKeepSize = -1;
// ODBC C type codes from here on are the driver's own (custom) C types.
inline constexpr std::int16_t kFirstCustomCType = 0x4000;

// What an SqlData of a character or binary type holds: bytes of the value's own length.
struct VarLengthBytes
{
};

struct CTypeRow
{
    TDWType index;
    std::string_view enumerator;
    std::int16_t code; // 0 for the indices no ODBC C code stands for
    std::string_view name;
    std::uint16_t classes;
    Signedness sign;
    bool fixedLength;
    std::int32_t fixedSize; // 0 for variable-length types
    std::int32_t length;
    std::int16_t precision;
    std::int16_t scale;
    std::int32_t radix;
    std::int16_t subcode;
    bool metadataFlag;
};

struct SqlTypeRow
{
    TDWType index;
    std::string_view enumerator;
    std::int16_t code;
    std::string_view name;
    std::int32_t valueSize; // 0 for variable-length types
    TDWType defaultC;
    std::uint16_t classes;
    Signedness sign;
    std::string_view createParams;
    std::string_view literalPrefix;
    std::string_view literalSuffix;
    std::int32_t columnSize;
    std::int32_t displaySize;
    std::int32_t octetLength;
    std::int16_t precision;
    std::uint32_t length;
    std::int32_t radix;
    bool isUnsigned;
    RetypeKeeps retype;
    std::int16_t subcode;
    OleDbType dbType;
    std::uint32_t reportedColumnSize;
    // What the type-information source reports beyond the metadata.
    std::int32_t infoColumnSize;       // 0: the metadata's column size
    std::string_view infoCreateParams; // empty: NULL
};

struct SqlCodeRow
{
    std::int16_t code;
    std::string_view name;
    std::string_view localName;
    TDWType index;
};

struct CCodeRow
{
    std::int16_t code;
    std::string_view name;
    TDWType index;
    bool named;
};

// How the rows are built from the table.
struct TypeFactsBuilder
{
    template <typename Value> static constexpr std::int32_t SizeOf()
    {
        if constexpr (std::is_void_v<Value> || std::is_same_v<Value, VarLengthBytes>)
        {
            return 0;
        }
        else
        {
            return static_cast<std::int32_t>(sizeof(Value));
        }
    }

    // A code's spelling is its name; the unknown type has none.
    static constexpr std::string_view NameOf(std::int16_t code, std::string_view spelling)
    {
        return code == SQL_UNKNOWN_TYPE ? std::string_view("") : spelling;
    }

    static constexpr std::string_view WithoutSqlPrefix(std::string_view name)
    {
        return name.empty() ? name : name.substr(std::string_view("SQL_").size());
    }

    template <typename Rows> static constexpr std::int16_t LowestCode(const Rows& rows)
    {
        std::int16_t lowest = 0;
        for (const auto& row : rows)
        {
            lowest = row.code < lowest ? row.code : lowest;
        }
        return lowest;
    }

    template <typename Rows> static constexpr std::int16_t HighestCode(const Rows& rows)
    {
        std::int16_t highest = 0;
        for (const auto& row : rows)
        {
            highest = row.code > highest ? row.code : highest;
        }
        return highest;
    }

    template <typename Row, std::size_t Size>
    static constexpr const Row* FindCode(const Row (&rows)[Size], std::int16_t code)
    {
        for (const Row& row : rows)
        {
            if (row.code == code)
            {
                return &row;
            }
        }
        return nullptr;
    }

    // The code-to-index map over the codes lowest to highest: TDW_SQL_NOTYPE where no row maps
    // the code.
    template <std::size_t Size, typename Rows>
    static constexpr std::array<TDWType, Size> BuildMap(const Rows& rows, std::int16_t lowest)
    {
        std::array<TDWType, Size> map{};
        map.fill(TDW_SQL_NOTYPE);
        for (const auto& row : rows)
        {
            map[static_cast<std::size_t>(row.code - lowest)] = row.index;
        }
        return map;
    }
};

// clang-format off
inline constexpr CTypeRow kCTypeRows[] = {
#define ORVANE_C_TYPE(index, code, Value, classes, sign, size, length, precision, scale, radix, subcode, flag) \
    {index, #index, code, #code, classes, Signedness::sign, ValueLength::size == ValueLength::kFixed, \
     ValueLength::size == ValueLength::kFixed ? TypeFactsBuilder::SizeOf<Value>() : 0, length, precision, scale, \
     radix, subcode, flag},
#define ORVANE_C_TYPE_WITHOUT_CODE(index, name) \
    {index, #index, 0, name, kTcNone, Signedness::kNoSign, false, 0, 0, 0, 0, 0, 0, false},
#include "support/typed_data/TypeFacts.inc"
};

inline constexpr SqlTypeRow kSqlTypeRows[] = {
#define ORVANE_SQL_TYPE(index, code, Value, defaultC, classes, sign, createParams, prefix, suffix, columnSize, \
                        displaySize, octetLength, precision, length, radix, unsignedFlag, retype, subcode, dbType, \
                        reportedColumnSize, infoColumnSize, infoCreateParams) \
    {index, #index, code, TypeFactsBuilder::NameOf(code, #code), TypeFactsBuilder::SizeOf<Value>(), defaultC, classes, \
     Signedness::sign, createParams, prefix, suffix, columnSize, displaySize, octetLength, precision, length, radix, \
     unsignedFlag, RetypeKeeps::retype, subcode, dbType, reportedColumnSize, infoColumnSize, infoCreateParams},
#include "support/typed_data/TypeFacts.inc"
};

inline constexpr SqlCodeRow kSqlCodeRows[] = {
#define ORVANE_SQL_CODE(code, index) \
    {code, TypeFactsBuilder::NameOf(code, #code), TypeFactsBuilder::WithoutSqlPrefix(TypeFactsBuilder::NameOf(code, #code)), \
     index},
#include "support/typed_data/TypeFacts.inc"
};

inline constexpr CCodeRow kCCodeRows[] = {
#define ORVANE_C_CODE(code, index, naming) {code, #code, index, CCodeNaming::naming == CCodeNaming::kNamed},
#include "support/typed_data/TypeFacts.inc"
};
// clang-format on

// The ODBC codes the code maps cover: the lowest and highest code of any row.
inline constexpr std::int16_t kLowestTypeCode =
    std::min(TypeFactsBuilder::LowestCode(kSqlCodeRows), TypeFactsBuilder::LowestCode(kCCodeRows));
inline constexpr std::int16_t kHighestTypeCode =
    std::max(TypeFactsBuilder::HighestCode(kSqlCodeRows), TypeFactsBuilder::HighestCode(kCCodeRows));
inline constexpr std::size_t kTypeCodeMapSize = kHighestTypeCode - kLowestTypeCode + 1;
inline constexpr std::array<TDWType, kTypeCodeMapSize> kSqlCodeMap =
    TypeFactsBuilder::BuildMap<kTypeCodeMapSize>(kSqlCodeRows, kLowestTypeCode);
inline constexpr std::array<TDWType, kTypeCodeMapSize> kCCodeMap =
    TypeFactsBuilder::BuildMap<kTypeCodeMapSize>(kCCodeRows, kLowestTypeCode);

// The value type of a type index: the C type of one value of a C type (of one element for
// character and binary buffers), and what an SqlData of an SQL type holds.
template <TDWType index> struct TDWValueType;
#define ORVANE_C_TYPE(index, code, Value, ...)                                                               \
    template <> struct TDWValueType<index>                                                                   \
    {                                                                                                        \
        using Type = Value;                                                                                  \
    };
#define ORVANE_SQL_TYPE(index, code, Value, ...)                                                             \
    template <> struct TDWValueType<index>                                                                   \
    {                                                                                                        \
        using Type = Value;                                                                                  \
    };
#include "support/typed_data/TypeFacts.inc"

class TypeFacts
{
public:
    // The rows in index order: C types TDW_C_CHAR to TDW_C_NOTYPE, SQL types TDW_SQL_CHAR to
    // TDW_SQL_NOTYPE; then every ODBC SQL code and every ODBC C code with its index.
    static constexpr std::span<const CTypeRow> CTypes() { return kCTypeRows; }
    static constexpr std::span<const SqlTypeRow> SqlTypes() { return kSqlTypeRows; }
    static constexpr std::span<const SqlCodeRow> SqlCodes() { return kSqlCodeRows; }
    static constexpr std::span<const CCodeRow> CCodes() { return kCCodeRows; }

    // The row of a C index (the no-C-type row for any other index), of an SQL index (the
    // no-type row for any other index).
    static constexpr const CTypeRow& C(std::int32_t index)
    {
        return IsCIndex(index) ? kCTypeRows[index] : kCTypeRows[TDW_C_NOTYPE];
    }
    static constexpr const SqlTypeRow& Sql(std::int32_t index)
    {
        return IsSqlIndex(index) ? kSqlTypeRows[index - TDW_SQL_CHAR]
                                 : kSqlTypeRows[TDW_SQL_NOTYPE - TDW_SQL_CHAR];
    }
    // Every index of the two sides, no-type rows included.
    static constexpr bool IsCIndex(std::int32_t index)
    {
        return index >= TDW_C_CHAR && index <= TDW_C_NOTYPE;
    }
    static constexpr bool IsSqlIndex(std::int32_t index)
    {
        return index >= TDW_SQL_CHAR && index <= TDW_SQL_NOTYPE;
    }
    // A C type a value converts from or into: a real ODBC C type other than SQL_C_DEFAULT
    // (TDW_C_CHAR to TDW_C_GUID).
    static constexpr bool IsValueCType(std::int32_t index)
    {
        return IsCIndex(index) && C(index).code != 0 && index != TDW_C_DEFAULT;
    }
    // An SQL type a value has: any SQL index but the no-type row (TDW_SQL_CHAR to TDW_SQL_GUID).
    static constexpr bool IsValueSqlType(std::int32_t index)
    {
        return IsSqlIndex(index) && index != TDW_SQL_NOTYPE;
    }

    // The row of an ODBC code, or null.
    static constexpr const SqlCodeRow* FindSqlCode(std::int16_t code)
    {
        return TypeFactsBuilder::FindCode(kSqlCodeRows, code);
    }
    static constexpr const CCodeRow* FindCCode(std::int16_t code)
    {
        return TypeFactsBuilder::FindCode(kCCodeRows, code);
    }
    // The index the code maps send an ODBC code to; TDW_SQL_NOTYPE for a code without one.
    static constexpr TDWType IndexOfSqlCode(std::int16_t code)
    {
        return InMaps(code) ? kSqlCodeMap[Slot(code)] : TDW_SQL_NOTYPE;
    }
    static constexpr TDWType IndexOfCCode(std::int16_t code)
    {
        return InMaps(code) ? kCCodeMap[Slot(code)] : TDW_SQL_NOTYPE;
    }

    // The ODBC code an index stands for (0 for none), its enumerator and its name for messages.
    static constexpr std::int16_t OdbcCode(std::int32_t index)
    {
        return IsCIndex(index) ? C(index).code : Sql(index).code;
    }
    static constexpr std::string_view Enumerator(std::int32_t index)
    {
        return IsCIndex(index) ? C(index).enumerator : Sql(index).enumerator;
    }
    static constexpr std::string_view Name(std::int32_t index)
    {
        return IsCIndex(index) ? C(index).name : Sql(index).name;
    }

    // Families.
    static constexpr std::uint16_t Classes(std::int32_t index)
    {
        return IsCIndex(index) ? C(index).classes : Sql(index).classes;
    }
    static constexpr bool Has(std::int32_t index, std::uint16_t classes)
    {
        return (Classes(index) & classes) != 0;
    }
    static constexpr bool IsNarrowCharacter(std::int32_t index) { return Has(index, kTcNarrowCharacter); }
    static constexpr bool IsWideCharacter(std::int32_t index) { return Has(index, kTcWideCharacter); }
    static constexpr bool IsCharacter(std::int32_t index)
    {
        return Has(index, kTcNarrowCharacter | kTcWideCharacter);
    }
    static constexpr bool IsBinary(std::int32_t index) { return Has(index, kTcBinary); }
    static constexpr bool IsCharacterOrBinary(std::int32_t index)
    {
        return Has(index, kTcNarrowCharacter | kTcWideCharacter | kTcBinary);
    }
    static constexpr bool IsLong(std::int32_t index) { return Has(index, kTcLong); }
    static constexpr bool IsExactNumeric(std::int32_t index) { return Has(index, kTcExactNumeric); }
    static constexpr bool IsInteger(std::int32_t index) { return Has(index, kTcInteger); }
    static constexpr bool IsApproximateNumeric(std::int32_t index)
    {
        return Has(index, kTcApproximateNumeric);
    }
    static constexpr bool IsNumeric(std::int32_t index)
    {
        return Has(index, kTcExactNumeric | kTcInteger | kTcApproximateNumeric);
    }
    static constexpr bool IsDatetime(std::int32_t index) { return Has(index, kTcDatetime); }
    static constexpr bool IsTimeWithFraction(std::int32_t index) { return Has(index, kTcTimeWithFraction); }
    static constexpr bool IsInterval(std::int32_t index) { return Has(index, kTcInterval); }
    // Intervals by their fields: YEAR, MONTH and YEAR TO MONTH against the day-time ones; the
    // six single-field ones and the seven others; those with a seconds field.
    static constexpr bool IsYearMonthInterval(std::int32_t index)
    {
        const std::int16_t code = Subcode(index);
        return IsInterval(index) &&
               (code == SQL_CODE_YEAR || code == SQL_CODE_MONTH || code == SQL_CODE_YEAR_TO_MONTH);
    }
    static constexpr bool IsDayTimeInterval(std::int32_t index)
    {
        return IsInterval(index) && !IsYearMonthInterval(index);
    }
    static constexpr bool IsSingleFieldInterval(std::int32_t index)
    {
        return IsInterval(index) && Subcode(index) <= SQL_CODE_SECOND;
    }
    static constexpr bool IsMultiFieldInterval(std::int32_t index)
    {
        return IsInterval(index) && !IsSingleFieldInterval(index);
    }
    static constexpr bool IsIntervalWithSeconds(std::int32_t index)
    {
        const std::int16_t code = Subcode(index);
        return IsInterval(index) && (code == SQL_CODE_SECOND || code == SQL_CODE_DAY_TO_SECOND ||
                                     code == SQL_CODE_HOUR_TO_SECOND || code == SQL_CODE_MINUTE_TO_SECOND);
    }
    // SQL_DESC_DATETIME_INTERVAL_CODE of a date, time or interval index; 0 for the others.
    static constexpr std::int16_t Subcode(std::int32_t index)
    {
        return IsCIndex(index) ? C(index).subcode : Sql(index).subcode;
    }

    // Signedness of the integers, and the signed or unsigned form of an SQL integer (any other
    // index as it is).
    static constexpr Signedness Sign(std::int32_t index)
    {
        return IsCIndex(index) ? C(index).sign : Sql(index).sign;
    }
    static constexpr bool IsSigned(std::int32_t index) { return Sign(index) == Signedness::kSigned; }
    static constexpr bool IsUnsigned(std::int32_t index) { return Sign(index) == Signedness::kUnsigned; }
    static constexpr TDWType SqlForm(TDWType index, bool isUnsigned)
    {
        // The two forms of an SQL integer are neighbours, signed first.
        switch (Sql(index).sign)
        {
        case Signedness::kSigned:
            return isUnsigned ? static_cast<TDWType>(index + 1) : index;
        case Signedness::kUnsigned:
            return isUnsigned ? index : static_cast<TDWType>(index - 1);
        default:
            return index;
        }
    }

    // Bytes of one value: the fixed size of a C type, what an SqlData of an SQL type holds; 0
    // for variable-length types and the no-type rows.
    static constexpr std::int32_t ValueSize(std::int32_t index)
    {
        return IsCIndex(index) ? C(index).fixedSize : Sql(index).valueSize;
    }
    static constexpr bool HasFixedSize(std::int32_t index) { return ValueSize(index) != 0; }

private:
    static constexpr bool InMaps(std::int16_t code)
    {
        return code >= kLowestTypeCode && code <= kHighestTypeCode;
    }
    static constexpr std::size_t Slot(std::int16_t code)
    {
        return static_cast<std::size_t>(code - kLowestTypeCode);
    }
};
} // namespace Orvane::Support
