// The fixed tables between the server's type vocabulary (Vazedez type names and codes), Avatica's
// value representations and the ODBC SQL types, and the functions over them. The execution
// contexts describe columns and parameters with them, the clients build parameter values, the
// result sets read values and the catalog sources fill catalog rows. The tables never change; the
// shared type metadata is built once, on first use, safely from any thread.
#pragma once

#include "orvane/vazedez/common.pb.h"
#include "support/text/orvane_wstring.h"
#include "support/typed_data/SqlTypeMetadata.h"

#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace Orvane::Support
{
class ILogger;
}

namespace Orvane::Vazedez
{
struct QNConnectionSettings;

// The server's times and timestamps count milliseconds: the most fraction digits a value carries.
inline constexpr std::int16_t kFractionDigits = 3;
// The length the server gives a VARCHAR or VARBINARY declared without one, its longest: what the
// type information lists as those types' largest size.
inline constexpr std::int32_t kLongestVaryingLength = 65536;

// The server's type codes. The signed types share the JDBC codes (sql.h names them); the
// unsigned types and arrays have codes of their own.
namespace VazedezTypeCode
{
inline constexpr std::int16_t kUnsignedInt = 9;
inline constexpr std::int16_t kUnsignedLong = 10;
inline constexpr std::int16_t kUnsignedTinyint = 11;
inline constexpr std::int16_t kUnsignedSmallint = 13;
inline constexpr std::int16_t kUnsignedFloat = 14;
inline constexpr std::int16_t kUnsignedDouble = 15;
inline constexpr std::int16_t kBoolean = 16;
inline constexpr std::int16_t kUnsignedTime = 18;
inline constexpr std::int16_t kUnsignedDate = 19;
inline constexpr std::int16_t kUnsignedTimestamp = 20;
inline constexpr std::int16_t kArray = 2003;
} // namespace VazedezTypeCode

// 2003 for a name holding "ARRAY" (exact case) anywhere, else the code of the exact upper-case
// name; "QNUnknownType" ("Vazedez", name) for any other.
std::int16_t GetSqlTypeFromTypeName(const Support::orvane_wstring& typeName);
// The code of a column's or parameter's type as the server describes it: its name's code where the
// table holds the name (as GetSqlTypeFromTypeName), else the code that reads the type of its
// standard type id (java.sql.Types, CodeOfStandardTypeId), where that id names no type either
// VARBINARY for values the signature says travel as bytes. A name the table does not hold is
// logged once a process (log may be null).
std::int16_t GetSqlTypeFromDescription(const Support::orvane_wstring& typeName, std::int32_t typeId,
                                       Support::ILogger* log, bool valuesAreBytes = false);
// True for a type name the server gives that the table does not hold (and that names no array
// type): a column or parameter of the type is named as the server names it, as SQLColumns lists
// it, and not by its ODBC type. False for a name the table holds and for no name at all.
bool IsServerOnlyTypeName(std::string_view typeName);
// The code whose values read as those of the standard type id: numbers, text, binary data, dates,
// times and timestamps as the table's types; any other id (OTHER, JAVA_OBJECT, the zoned times
// ODBC has no type for, an id of no standard type) as VARCHAR text.
std::int16_t CodeOfStandardTypeId(std::int32_t typeId);
// A type code of a catalog answer: the code itself where the table holds it, else
// CodeOfStandardTypeId (logged once a process for each code).
std::int16_t GetKnownTypeCode(std::int32_t code, Support::ILogger* log);
// The element code of an array type name: the name before its first blank ("INTEGER ARRAY" gives
// 4), VARCHAR text for a name the table does not hold (logged as GetSqlTypeFromDescription logs
// it). A name without "ARRAY" raises "QNSubArrayTypeError" (name).
std::int16_t GetArrayElementTypeCode(const Support::orvane_wstring& typeName,
                                     Support::ILogger* log = nullptr);

// The Avatica representation a value of the type travels as; "QNUnknownType" ("Vazedez", code).
// DECIMAL travels as "NUMBER", which keeps its exact digits.
std::string_view GetRepName(std::int16_t vazedezCode);
// The protobuf representation of a rep name; "QNUnknownType" ("Vazedez", name). "NUMBER" and
// "BIG_DECIMAL" are BIG_DECIMAL (the decimal's text in string_value), floating values DOUBLE.
Protobuf::Rep GetProtobufRep(std::string_view repName);

// The name of every array type in type information and column descriptions.
inline constexpr std::string_view kArrayTypeName = "ARRAY";

// The Vazedez name of an ODBC SQL type (dates in either code), "UNKNOWN_TYPE" when it has none.
std::string_view GetVazedezTypeName(std::int16_t odbcType, bool isUnsigned);
// As GetVazedezTypeName, empty when the type has no name.
std::string_view FindVazedezTypeName(std::int16_t odbcType, bool isUnsigned);
// GetSqlTypeFromTypeName(GetVazedezTypeName(...)): "QNUnknownType" ("Vazedez", "UNKNOWN_TYPE") for
// an ODBC type without a Vazedez name.
std::int16_t GetVazedezTypeCode(std::int16_t odbcType, bool isUnsigned);

// The ODBC SQL type of a Vazedez code: wide character types under UseUnicodeSqlCharacterTypes,
// dates, times and timestamps as 91-93, or as 9-11 when ODBC 2 codes are asked for.
// "QNUnknownType" ("Vazedez", code) for a code the table lacks.
std::int16_t GetOdbcSqlType(std::int16_t vazedezCode, const QNConnectionSettings& settings, bool odbc2DatetimeCodes);

// The shared standard metadata of an ODBC SQL type the table yields (91-93 count as 9-11); the
// caller must not change it. "QNUnknownType" ("SQL", type) for any other type.
const Support::SqlTypeMetadata& GetCachedSqlTypeMetadata(std::int16_t odbcType);

// The fraction digits of a time or timestamp column or parameter (ODBC type, either code) from what
// the server says of it: its scale (0 when it gives none) and the lengths it gives its text
// (precision, display size, column size; 0 when not given). The most that any of them tells, kept
// within 0 to kFractionDigits: a scale of 3 or 6, a TIME 12 or a TIMESTAMP 23 long give 3; scale 0
// with lengths of the text without fraction (TIME 8, TIMESTAMP 19) gives 0; a server that tells
// neither gives kFractionDigits, all its values can carry.
std::int16_t GetFractionDigits(std::int16_t odbcType, std::int64_t scale, std::initializer_list<std::int64_t> lengths);

bool IsUnsignedVazedezType(std::int16_t vazedezCode);
// Avatica's nullable (0 no nulls, 1 nullable, other unknown) as SQL_NO_NULLS, SQL_NULLABLE or
// SQL_NULLABLE_UNKNOWN.
std::int16_t ToOdbcNullable(std::int32_t avaticaNullable);
// The ODBC SQL type a parameter value travels as: NUMERIC as DECIMAL and the long character and
// binary types as their short forms (applications bind Python decimals and long texts so); every
// other type unchanged.
std::int16_t ToServerParameterType(std::int16_t odbcType);
// 91, 92, 93 to 9, 10, 11; other types unchanged.
std::int16_t ToOdbc2DatetimeCode(std::int16_t odbcType);
} // namespace Orvane::Vazedez
