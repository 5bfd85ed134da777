/*
 * Answers questions about descriptor fields and ODBC type codes, and moves field values through
 * untyped pointers. One constant table gives each field its value kind, log name and access per
 * descriptor kind; a map built on first use finds the row, and the type, access and name lookups
 * start from it. The value kind then fixes the byte width that the integer readers and writers and
 * FieldValue use, so both ends of a transfer agree on the size. Type code conversions rest on
 * TypeFacts instead, apart from the ODBC version mapping, which is plain arithmetic.
 */
#include "odbc/descriptor/DescriptorHelper.h"

#include "odbc/diagnostics/IDiagnosticListener.h"
#include "odbc/exceptions/ODBCExceptions.h"
#include "odbc/output/OrvaneWStringHelper.h"
#include "support/trace/TraceMacros.h"
#include "support/typed_data/TypeFacts.h"

#include <cstring>
#include <map>

namespace Orvane::ODBC
{
using Support::DIAG_CANT_MODIFY_ROW_DSCPTR;
using Support::DIAG_INCONSISTENT_DSCPTR_INFO;
using Support::DIAG_INVALID_DSCPTR_FIELD_IDENT;
using Support::TypeFacts;

namespace
{
// One row per field identifier. A row whose access is kNone throughout, such as SQL_DESC_ROWVER,
// still gives the field a type and a log name though no descriptor holds it. The access array is
// indexed by the numeric value of FieldHolder, so reordering that enum without these columns would
// give each kind another kind's rights.
struct FieldRow
{
    SQLSMALLINT field;
    // Fixes how many bytes are copied for the field, so a wrong kind here would make reads and
    // writes run past the caller's variable or fill only part of it.
    FieldKind kind;
    const char* name; // null: not in the log's name table
    // How each descriptor kind holds the field, in FieldHolder order.
    FieldAccess access[3];
};

// The name of a field is its identifier's own.
#define ORVANE_FIELD(field, kind, named, application, ipd, ird) \
    {field, FieldKind::kind, named ? #field : nullptr, {FieldAccess::application, FieldAccess::ipd, FieldAccess::ird}}

// clang-format off
constexpr FieldRow kFields[] = {
    ORVANE_FIELD(SQL_DESC_CONCISE_TYPE,                kInt16,   true,  kRecord,         kRecord,         kRecordReadOnly),
    ORVANE_FIELD(SQL_COLUMN_LENGTH,                    kLen,     true,  kNone,           kNone,           kRecordReadOnly),
    ORVANE_FIELD(SQL_COLUMN_PRECISION,                 kInt32,   true,  kNone,           kNone,           kRecordReadOnly),
    ORVANE_FIELD(SQL_COLUMN_SCALE,                     kInt16,   true,  kNone,           kNone,           kRecordReadOnly),
    ORVANE_FIELD(SQL_DESC_DISPLAY_SIZE,                kLen,     true,  kNone,           kNone,           kRecordReadOnly),
    ORVANE_FIELD(SQL_DESC_UNSIGNED,                    kInt16,   true,  kNone,           kRecordReadOnly, kRecordReadOnly),
    ORVANE_FIELD(SQL_DESC_FIXED_PREC_SCALE,            kInt16,   true,  kNone,           kRecordReadOnly, kRecordReadOnly),
    ORVANE_FIELD(SQL_DESC_UPDATABLE,                   kInt16,   true,  kNone,           kNone,           kRecordReadOnly),
    ORVANE_FIELD(SQL_DESC_AUTO_UNIQUE_VALUE,           kInt32,   true,  kNone,           kNone,           kRecordReadOnly),
    ORVANE_FIELD(SQL_DESC_CASE_SENSITIVE,              kInt32,   true,  kNone,           kRecordReadOnly, kRecordReadOnly),
    ORVANE_FIELD(SQL_DESC_SEARCHABLE,                  kInt16,   true,  kNone,           kNone,           kRecordReadOnly),
    ORVANE_FIELD(SQL_DESC_TYPE_NAME,                   kString,  true,  kNone,           kRecordReadOnly, kRecordReadOnly),
    ORVANE_FIELD(SQL_DESC_TABLE_NAME,                  kString,  true,  kNone,           kNone,           kRecordReadOnly),
    ORVANE_FIELD(SQL_DESC_SCHEMA_NAME,                 kString,  true,  kNone,           kNone,           kRecordReadOnly),
    ORVANE_FIELD(SQL_DESC_CATALOG_NAME,                kString,  true,  kNone,           kNone,           kRecordReadOnly),
    ORVANE_FIELD(SQL_DESC_LABEL,                       kString,  true,  kNone,           kNone,           kRecordReadOnly),
    ORVANE_FIELD(SQL_DESC_ARRAY_SIZE,                  kULen,    true,  kHeader,         kNone,           kNone),
    ORVANE_FIELD(SQL_DESC_ARRAY_STATUS_PTR,            kPointer, true,  kHeader,         kHeader,         kHeader),
    ORVANE_FIELD(SQL_DESC_BASE_COLUMN_NAME,            kString,  true,  kNone,           kNone,           kRecordReadOnly),
    ORVANE_FIELD(SQL_DESC_BASE_TABLE_NAME,             kString,  true,  kNone,           kNone,           kRecordReadOnly),
    ORVANE_FIELD(SQL_DESC_BIND_OFFSET_PTR,             kPointer, true,  kHeader,         kNone,           kNone),
    ORVANE_FIELD(SQL_DESC_BIND_TYPE,                   kULen,    true,  kHeader,         kNone,           kNone),
    ORVANE_FIELD(SQL_DESC_DATETIME_INTERVAL_PRECISION, kInt32,   true,  kRecord,         kRecord,         kRecordReadOnly),
    ORVANE_FIELD(SQL_DESC_LITERAL_PREFIX,              kString,  true,  kNone,           kNone,           kRecordReadOnly),
    ORVANE_FIELD(SQL_DESC_LITERAL_SUFFIX,              kString,  true,  kNone,           kNone,           kRecordReadOnly),
    ORVANE_FIELD(SQL_DESC_LOCAL_TYPE_NAME,             kString,  true,  kNone,           kRecordReadOnly, kRecordReadOnly),
    ORVANE_FIELD(SQL_DESC_NUM_PREC_RADIX,              kInt32,   true,  kRecordReadOnly, kRecordReadOnly, kRecordReadOnly),
    ORVANE_FIELD(SQL_DESC_PARAMETER_TYPE,              kInt16,   true,  kNone,           kRecord,         kNone),
    ORVANE_FIELD(SQL_DESC_ROWS_PROCESSED_PTR,          kPointer, true,  kNone,           kHeader,         kHeader),
    ORVANE_FIELD(SQL_DESC_ROWVER,                      kInt16,   true,  kNone,           kNone,           kNone),
    ORVANE_FIELD(SQL_DESC_COUNT,                       kInt16,   true,  kHeader,         kHeader,         kHeaderReadOnly),
    ORVANE_FIELD(SQL_DESC_TYPE,                        kInt16,   true,  kRecord,         kRecord,         kRecordReadOnly),
    ORVANE_FIELD(SQL_DESC_LENGTH,                      kULen,    true,  kRecord,         kRecord,         kRecordReadOnly),
    ORVANE_FIELD(SQL_DESC_OCTET_LENGTH_PTR,            kPointer, true,  kRecord,         kNone,           kNone),
    ORVANE_FIELD(SQL_DESC_PRECISION,                   kInt16,   true,  kRecord,         kRecord,         kRecordReadOnly),
    ORVANE_FIELD(SQL_DESC_SCALE,                       kInt16,   true,  kRecord,         kRecord,         kRecordReadOnly),
    ORVANE_FIELD(SQL_DESC_DATETIME_INTERVAL_CODE,      kInt16,   true,  kRecord,         kRecord,         kRecordReadOnly),
    ORVANE_FIELD(SQL_DESC_NULLABLE,                    kInt16,   true,  kNone,           kRecordReadOnly, kRecordReadOnly),
    ORVANE_FIELD(SQL_DESC_INDICATOR_PTR,               kPointer, true,  kRecord,         kNone,           kNone),
    ORVANE_FIELD(SQL_DESC_DATA_PTR,                    kPointer, true,  kRecord,         kRecordSetOnly,  kNone),
    ORVANE_FIELD(SQL_DESC_NAME,                        kString,  true,  kNone,           kRecord,         kRecordReadOnly),
    ORVANE_FIELD(SQL_DESC_UNNAMED,                     kInt16,   true,  kNone,           kRecord,         kRecordReadOnly),
    ORVANE_FIELD(SQL_DESC_OCTET_LENGTH,                kLen,     true,  kRecord,         kRecord,         kRecordReadOnly),
    ORVANE_FIELD(SQL_DESC_ALLOC_TYPE,                  kInt16,   true,  kHeaderReadOnly, kHeaderReadOnly, kHeaderReadOnly),
    ORVANE_FIELD(SQL_DESC_DATA_SOURCE_TYPE,            kInt16,   true,  kNone,           kNone,           kRecordReadOnly),
    ORVANE_FIELD(kDescEncodingField,                   kInt32,   false, kRecord,         kRecordGetOnly,  kRecordReadOnly),
    ORVANE_FIELD(kDescDriverAttributeField,            kInt16,   false, kNone,           kRecordGetOnly,  kRecordReadOnly),
};
// clang-format on
#undef ORVANE_FIELD

// What SQLSetDescField answers for a field the application may only read, in FieldHolder order.
struct ReadOnlyRule
{
    // The diagnostic state and message key to throw; the flag after them extends the refusal to
    // fields this descriptor kind does not hold.
    Support::DiagState state;
    const char* key;
    bool unknownFieldsToo;
};

// Indexed by FieldHolder like FieldRow::access, so the order of the entries matters.
constexpr ReadOnlyRule kReadOnlyRules[] = {
    {DIAG_INVALID_DSCPTR_FIELD_IDENT, "ReadOnlyDescField", false},
    {DIAG_INVALID_DSCPTR_FIELD_IDENT, "ReadOnlyDescField", false},
    // The IRD describes the data engine's columns: an application changes nothing of it but the
    // two settable header pointers, and hears so before it would hear of an unknown field.
    {DIAG_CANT_MODIFY_ROW_DSCPTR, "CannotModImpRowDesc", true},
};

// Fields named in the log that no descriptor kind holds.
constexpr FieldRow kNamedOnly[] = {
    {SQL_DESC_MAXIMUM_SCALE, FieldKind::kInt16, "SQL_DESC_MAXIMUM_SCALE", {}},
    {SQL_DESC_MINIMUM_SCALE, FieldKind::kInt16, "SQL_DESC_MINIMUM_SCALE", {}},
};

const std::map<SQLSMALLINT, const FieldRow*>& FieldMap()
{
    // A function-local static is initialised once even when several threads arrive together, and
    // is only read afterwards, so lookups need no lock. The map holds pointers into kFields, which
    // lives as long as the program. Were an identifier listed twice, emplace would keep the first
    // row.
    static const std::map<SQLSMALLINT, const FieldRow*> map = [] {
        std::map<SQLSMALLINT, const FieldRow*> built;
        for (const FieldRow& row : kFields)
        {
            built.emplace(row.field, &row);
        }
        return built;
    }();
    return map;
}

const FieldRow* FindField(SQLSMALLINT field) noexcept
{
    const auto& map = FieldMap();
    const auto found = map.find(field);
    // Null means the identifier is not in kFields; fields listed just in kNamedOnly count as
    // unknown here too.
    return found == map.end() ? nullptr : found->second;
}

// The ODBC 3 code of the date, time or interval type whose SQL_DESC_DATETIME_INTERVAL_CODE is
// code; 0 where the family has none.
SQLSMALLINT ConciseTypeOfSubcode(Support::TypeClass family, SQLSMALLINT code) noexcept
{
    for (const Support::SqlTypeRow& row : TypeFacts::SqlTypes())
    {
        // The family test is needed because the two families reuse the same subcodes: 1 means date
        // among the datetime types but year among the intervals. The first matching row wins.
        if ((row.classes & family) != 0 && row.subcode == code)
        {
            return row.code;
        }
    }
    return 0;
}
} // namespace

// Looks at the table alone, not at access, so it also answers for a field the descriptor at hand
// does not hold.
FieldKind DescriptorHelper::GetFieldType(SQLSMALLINT field)
{
    const FieldRow* row = FindField(field);
    if (row == nullptr)
    {
        ORVANE_THROW(OdbcError(DIAG_INVALID_DSCPTR_FIELD_IDENT, "InvalidDescFieldIdent"));
    }
    return row->kind;
}

bool DescriptorHelper::IsStringField(SQLSMALLINT field) noexcept
{
    const FieldRow* row = FindField(field);
    // An unknown field answers false instead of throwing, so the caller still has to reject it by
    // other means.
    return row != nullptr && row->kind == FieldKind::kString;
}

FieldAccess DescriptorHelper::GetFieldAccess(FieldHolder holder, SQLSMALLINT field) noexcept
{
    const FieldRow* row = FindField(field);
    // kNone covers both an identifier missing from the table and one this kind does not hold;
    // callers cannot tell them apart. SQL_DESC_DATA_PTR, for example, gives kRecord,
    // kRecordSetOnly and kNone for the three holders in order.
    return row == nullptr ? FieldAccess::kNone : row->access[static_cast<std::size_t>(holder)];
}

void DescriptorHelper::RejectReadOnlyField(FieldHolder holder, SQLSMALLINT field)
{
    const ReadOnlyRule& rule = kReadOnlyRules[static_cast<std::size_t>(holder)];
    const FieldAccess access = GetFieldAccess(holder, field);
    // Setting SQL_DESC_NAME on an application descriptor finds kNone with the flag false, so it
    // passes here and is left to the later field checks. The same kNone on an IRD, as for
    // SQL_DESC_PARAMETER_TYPE, throws at once. SQL_DESC_ARRAY_STATUS_PTR is kHeader everywhere and
    // passes for every kind.
    if (access == FieldAccess::kHeaderReadOnly || access == FieldAccess::kRecordReadOnly ||
        (access == FieldAccess::kNone && rule.unknownFieldsToo))
    {
        ORVANE_THROW(OdbcError(rule.state, rule.key));
    }
}

std::int32_t DescriptorHelper::GetKindWidth(FieldKind kind) noexcept
{
    switch (kind)
    {
    case FieldKind::kInt16:
    case FieldKind::kUInt16:
        return 2;
    case FieldKind::kInt32:
    case FieldKind::kUInt32:
        return 4;
    case FieldKind::kLen:
    case FieldKind::kULen:
        // Follows the platform: 8 bytes in a 64-bit build, so these fields must not be treated as
        // fixed 32-bit integers.
        return static_cast<std::int32_t>(sizeof(SQLLEN));
    case FieldKind::kPointer:
        return static_cast<std::int32_t>(sizeof(SQLPOINTER));
    // Text has no fixed width and yields 0, which callers must not take for a copy size.
    case FieldKind::kString:
        break;
    }
    return 0;
}

bool DescriptorHelper::IsDatetimeConciseType(SQLSMALLINT type) noexcept
{
    return TypeFacts::IsDatetime(TypeFacts::IndexOfSqlCode(type));
}

bool DescriptorHelper::IsIntervalConciseType(SQLSMALLINT type) noexcept
{
    return TypeFacts::IsInterval(TypeFacts::IndexOfSqlCode(type));
}

// Folds a concise type into the value of SQL_DESC_TYPE. A timestamp type becomes SQL_DATETIME and
// an interval type SQL_INTERVAL, while SQL_INTEGER comes back as it is; the detail lost is what
// GetDateTimeIntervalCode supplies.
SQLSMALLINT DescriptorHelper::GetVerboseType(SQLSMALLINT conciseType) noexcept
{
    if (IsDatetimeConciseType(conciseType))
    {
        return SQL_DATETIME;
    }
    return IsIntervalConciseType(conciseType) ? SQL_INTERVAL : conciseType;
}

SQLSMALLINT DescriptorHelper::GetDateTimeIntervalCode(SQLSMALLINT conciseType) noexcept
{
    return TypeFacts::Subcode(TypeFacts::IndexOfSqlCode(conciseType));
}

SQLSMALLINT DescriptorHelper::GetDatetimeConciseType(SQLSMALLINT code)
{
    const SQLSMALLINT type = ConciseTypeOfSubcode(Support::kTcDatetime, code);
    // Zero is free to mean "no match" because it is not the code of any datetime type.
    if (type == 0)
    {
        ORVANE_THROW(OdbcError(DIAG_INCONSISTENT_DSCPTR_INFO, "InvalidDatetimeSubcodeIdent"));
    }
    return type;
}

SQLSMALLINT DescriptorHelper::GetIntervalConciseType(SQLSMALLINT code)
{
    if (!IsValidIntervalCode(code))
    {
        ORVANE_THROW(OdbcError(DIAG_INCONSISTENT_DSCPTR_INFO, "InvalidIntevalSubcodeIdent"));
    }
    // Cannot return 0, since the check above ran the same search and found a row.
    return ConciseTypeOfSubcode(Support::kTcInterval, code);
}

bool DescriptorHelper::IsValidIntervalCode(SQLSMALLINT code) noexcept
{
    return ConciseTypeOfSubcode(Support::kTcInterval, code) != 0;
}

// Expects a concise type. The verbose SQL_DATETIME shares the value 9 with the ODBC 2 date type,
// so passing it under version 3 would turn it into 91.
SQLSMALLINT DescriptorHelper::AdaptConciseTypeWithOdbcVersion(SQLSMALLINT conciseType, std::int32_t odbcVersion)
{
    switch (odbcVersion)
    {
    case 2:
        // The ODBC 3 date, time and timestamp codes lie 82 above their ODBC 2 counterparts: 93 -
        // 82 = 11. Codes outside the range, including those already in the ODBC 2 form, pass
        // through, so applying the mapping twice does no harm.
        return conciseType >= 91 && conciseType <= 93 ? static_cast<SQLSMALLINT>(conciseType - 82) : conciseType;
    case 3:
    case 380:
        return conciseType >= 9 && conciseType <= 11 ? static_cast<SQLSMALLINT>(conciseType + 82) : conciseType;
    default:
        ORVANE_THROW(ODBCInternalException(Support::orvane_wstring("GenErr1"),
                                           {Support::orvane_wstring("Invalid ODBC version value.")}));
    }
}

void DescriptorHelper::ExtractStringField(IDiagnosticListener* listener, const Support::orvane_wstring& text,
                                          SQLINTEGER bufferLength, SQLPOINTER buffer, SQLINTEGER* length,
                                          bool lengthInCharacters)
{
    // A null buffer is a pure length query: nothing is extracted and the listener is not used.
    if (buffer != nullptr)
    {
        OrvaneWStringHelper::DoExtract(TextForm::kWide, text, lengthInCharacters, buffer, bufferLength, listener,
                                       nullptr);
    }
    if (length != nullptr)
    {
        // Measures the whole text, not the part that fitted, so a caller with a short buffer
        // learns the size it needs. The unit follows lengthInCharacters, and a length beyond
        // INT32_MAX is capped rather than wrapped to a negative number.
        const std::int64_t whole = OrvaneWStringHelper::GetOutputLength(TextForm::kWide, text, lengthInCharacters);
        *length = whole > INT32_MAX ? INT32_MAX : static_cast<SQLINTEGER>(whole);
    }
}

// The kind must be an integer kind. A string kind has width 0 and would fall into the default
// branch, which writes eight bytes.
void DescriptorHelper::WriteInteger(FieldKind kind, std::int64_t value, SQLPOINTER target, SQLINTEGER* length)
{
    const std::int32_t width = GetKindWidth(kind);
    if (target != nullptr)
    {
        switch (width)
        {
        case 2: {
            // Narrowing into a variable first makes the copied bytes right on either byte order;
            // copying the first two bytes of the 64-bit value would work on little-endian machines
            // alone. Values out of range keep their low bits, so 70000 is written as 4464.
            const std::int16_t narrow = static_cast<std::int16_t>(value);
            std::memcpy(target, &narrow, sizeof narrow);
            break;
        }
        case 4: {
            const std::int32_t narrow = static_cast<std::int32_t>(value);
            std::memcpy(target, &narrow, sizeof narrow);
            break;
        }
        default:
            std::memcpy(target, &value, sizeof value);
            break;
        }
    }
    // Set even when target is null, so the width can be asked for on its own.
    if (length != nullptr)
    {
        *length = width;
    }
}

void DescriptorHelper::WritePointer(SQLPOINTER pointer, SQLPOINTER target, SQLINTEGER* length)
{
    if (target != nullptr)
    {
        // Copies the pointer value itself, not what it points to, so target must be the address of
        // a pointer variable.
        std::memcpy(target, &pointer, sizeof pointer);
    }
    if (length != nullptr)
    {
        *length = static_cast<SQLINTEGER>(sizeof(SQLPOINTER));
    }
}

std::int64_t DescriptorHelper::ReadInteger(FieldKind kind, const void* value) noexcept
{
    // By copy: an application's value need not be aligned.
    const auto load = [value]<typename T>(T v) -> std::int64_t
    {
        // The argument passed in serves just to choose T; its zero is overwritten here. The type
        // decides the widening: the bytes FF FF give -1 as kInt16 but 65535 as kUInt16.
        std::memcpy(&v, value, sizeof v);
        return static_cast<std::int64_t>(v);
    };
    switch (kind)
    {
    case FieldKind::kInt16:
        return load(std::int16_t{});
    case FieldKind::kUInt16:
        return load(std::uint16_t{});
    case FieldKind::kInt32:
        return load(std::int32_t{});
    case FieldKind::kUInt32:
        return load(std::uint32_t{});
    default:
        // Takes eight bytes, and an unsigned value above INT64_MAX comes back negative with its
        // bits intact.
        return load(std::int64_t{});
    }
}

const char* DescriptorHelper::GetFieldIdentifierName(SQLSMALLINT field) noexcept
{
    // A row can exist without a name, as for kDescEncodingField; it falls through to the final
    // text. The result is never null and points to static storage, so callers neither check nor
    // free it.
    if (const FieldRow* row = FindField(field); row != nullptr && row->name != nullptr)
    {
        return row->name;
    }
    for (const FieldRow& row : kNamedOnly)
    {
        if (row.field == field)
        {
            return row.name;
        }
    }
    return "Unknown FieldIdentifier";
}

FieldValue FieldValue::Integer(SQLSMALLINT field, std::int64_t value)
{
    FieldValue result;
    // Setters copy a value at its field's width, so it has to sit in the slot member of that size:
    // SQL_DESC_COUNT goes to i16, and SQL_DESC_ARRAY_SIZE to i64 in a 64-bit build. An unknown
    // field throws from GetFieldType before anything is stored.
    switch (DescriptorHelper::GetKindWidth(DescriptorHelper::GetFieldType(field)))
    {
    case 2:
        result.m_slot.i16 = static_cast<std::int16_t>(value);
        break;
    case 4:
        result.m_slot.i32 = static_cast<std::int32_t>(value);
        break;
    default:
        result.m_slot.i64 = value;
        break;
    }
    return result;
}

FieldValue FieldValue::Pointer(SQLPOINTER pointer)
{
    FieldValue result;
    result.m_pointer = pointer;
    // Marks that m_pointer holds the value rather than m_slot; without it a null pointer could not
    // be told from an unset one.
    result.m_isPointer = true;
    return result;
}
} // namespace Orvane::ODBC
