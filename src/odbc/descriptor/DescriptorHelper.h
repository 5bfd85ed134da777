// The descriptor fields and their value kinds, the type-code rules shared by every descriptor
// kind, and the helpers that move a field value in and out at the width of its kind, so that
// SQLLEN, SQLULEN and pointer fields are never cut to 32 bits.
#pragma once

#include "support/OdbcTypes.h"
#include "support/text/orvane_wstring.h"

#include <cstdint>

namespace Orvane::ODBC
{
class IDiagnosticListener;

static_assert(sizeof(SQLLEN) == 8 && sizeof(SQLULEN) == 8 && sizeof(SQLPOINTER) == 8,
              "descriptor fields assume the LP64 widths of SQLLEN, SQLULEN and pointers");

// The C width of a field's value.
enum class FieldKind : std::int32_t
{
    kPointer = 0,
    kString = 1,
    kInt16 = 2,
    kUInt16 = 3,
    kInt32 = 4,
    kUInt32 = 5,
    kLen = 6,  // SQLLEN
    kULen = 7, // SQLULEN
};

// The descriptor kinds that hold fields differently: the field table has a column for each.
enum class FieldHolder : std::uint8_t
{
    kApplication = 0, // APD, ARD and the descriptors the application allocates
    kImplParam = 1,
    kImplRow = 2,
};

// How one descriptor kind holds a field: in its header or in its records, and who may read and
// set it. The driver sets through SetField, the application through SetDescField.
enum class FieldAccess : std::uint8_t
{
    kNone,           // not a field of the kind
    kHeader,         // read and set by everyone
    kHeaderReadOnly, // the application only reads it
    kRecord,         // read and set by everyone
    kRecordReadOnly, // the application only reads it
    kRecordGetOnly,  // read only; to a setter it is no field of the kind
    kRecordSetOnly,  // set only; to a reader it is no field of the kind
};

constexpr bool IsHeaderAccess(FieldAccess access) noexcept
{
    return access == FieldAccess::kHeader || access == FieldAccess::kHeaderReadOnly;
}

// A record field GetField reads.
constexpr bool IsReadableRecordAccess(FieldAccess access) noexcept
{
    return access == FieldAccess::kRecord || access == FieldAccess::kRecordReadOnly ||
           access == FieldAccess::kRecordGetOnly;
}

// A record field SetField writes.
constexpr bool IsSettableRecordAccess(FieldAccess access) noexcept
{
    return access == FieldAccess::kRecord || access == FieldAccess::kRecordReadOnly ||
           access == FieldAccess::kRecordSetOnly;
}

// The driver's own fields.
inline constexpr SQLSMALLINT SQL_DESC_DATA_SOURCE_TYPE = 16385;
inline constexpr SQLSMALLINT kDescEncodingField = 16386;
inline constexpr SQLSMALLINT kDescDriverAttributeField = 16387;

struct DescriptorHelper
{
    // An unknown identifier throws HY091 "InvalidDescFieldIdent".
    static FieldKind GetFieldType(SQLSMALLINT field);
    static bool IsStringField(SQLSMALLINT field) noexcept;
    // The kind's column of the field table; kNone for an unknown identifier.
    static FieldAccess GetFieldAccess(FieldHolder holder, SQLSMALLINT field) noexcept;
    // What SQLSetDescField may not set: a read-only field of the application descriptors and
    // the IPD throws HY091 "ReadOnlyDescField"; of the IRD everything but the settable header
    // fields throws HY016 "CannotModImpRowDesc", unknown identifiers included.
    static void RejectReadOnlyField(FieldHolder holder, SQLSMALLINT field);
    // Bytes a value of the kind takes; 0 for strings.
    static std::int32_t GetKindWidth(FieldKind kind) noexcept;

    static SQLSMALLINT GetVerboseType(SQLSMALLINT conciseType) noexcept;
    static SQLSMALLINT GetDateTimeIntervalCode(SQLSMALLINT conciseType) noexcept;
    // 1 to 3; else HY021 "InvalidDatetimeSubcodeIdent".
    static SQLSMALLINT GetDatetimeConciseType(SQLSMALLINT code);
    // 1 to 13; else HY021 "InvalidIntevalSubcodeIdent".
    static SQLSMALLINT GetIntervalConciseType(SQLSMALLINT code);
    static bool IsValidIntervalCode(SQLSMALLINT code) noexcept;
    static bool IsDatetimeConciseType(SQLSMALLINT type) noexcept;
    static bool IsIntervalConciseType(SQLSMALLINT type) noexcept;
    // ODBC 2 sees the old date and time codes, ODBC 3 the new ones; another version is HY000.
    static SQLSMALLINT AdaptConciseTypeWithOdbcVersion(SQLSMALLINT conciseType, std::int32_t odbcVersion);

    // Writes the text into the application's buffer (driver-manager encoding, terminated); a cut
    // posts 01004 to the listener. The length pointer gets the whole length, in characters or bytes.
    static void ExtractStringField(IDiagnosticListener* listener, const Support::orvane_wstring& text,
                                   SQLINTEGER bufferLength, SQLPOINTER buffer, SQLINTEGER* length,
                                   bool lengthInCharacters);

    // Writes an integer at the width of the field's kind and reports that width.
    static void WriteInteger(FieldKind kind, std::int64_t value, SQLPOINTER target, SQLINTEGER* length);
    static void WritePointer(SQLPOINTER pointer, SQLPOINTER target, SQLINTEGER* length);
    // Reads an integer stored at the width of the kind.
    static std::int64_t ReadInteger(FieldKind kind, const void* value) noexcept;

    // The name of a field for the log; "Unknown FieldIdentifier" for others.
    static const char* GetFieldIdentifierName(SQLSMALLINT field) noexcept;
};

// A field value at the width of its kind, to pass to a descriptor's SetField: integers held in
// the right-sized slot, pointers and strings passed as themselves.
class FieldValue
{
public:
    static FieldValue Integer(SQLSMALLINT field, std::int64_t value);
    static FieldValue Pointer(SQLPOINTER pointer);
    // What SetField reads: the address of the integer, or the pointer itself.
    SQLPOINTER Get() noexcept { return m_isPointer ? m_pointer : static_cast<SQLPOINTER>(&m_slot); }

private:
    union
    {
        std::int16_t i16;
        std::int32_t i32;
        std::int64_t i64;
    } m_slot{};
    SQLPOINTER m_pointer = nullptr;
    bool m_isPointer = false;
};
} // namespace Orvane::ODBC
