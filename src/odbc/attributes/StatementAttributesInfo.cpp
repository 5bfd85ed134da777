/*
 * Describes each statement attribute in one constant row and answers the public questions from it.
 * Lookups by id go through one binary search that returns the row or null, and then read a field
 * of it; a null row becomes false, an empty optional or, for the type, an exception. Names sit in
 * a second table that is scanned in order. The value check and the defaults are switches of their
 * own, so a new attribute may need changes in the table, the names and both switches.
 */
#include "odbc/attributes/StatementAttributesInfo.h"

#include "odbc/exceptions/ODBCExceptions.h"
#include "support/OdbcTypes.h"
#include "support/trace/TraceMacros.h"

#include <algorithm>
#include <iterator>

namespace Orvane::ODBC
{
namespace
{
using namespace Support;

// Where an attribute's value lives. A row has exactly one home, so the four public home tests
// exclude each other, and an id outside the table fails all of them.
enum Home
{
    kLocal,
    kDsi,
    kHeader,
    kHandle,
};

struct Entry
{
    std::int32_t attribute;
    AttributeType type;
    Home home;
    bool readOnly;
    bool substitutable;
    std::int32_t dsiProperty; // kDsi only
};

// In id order; the lookups bisect it.
constexpr Entry kAttributes[] = {
    {SQL_ATTR_CURSOR_SENSITIVITY, kAttrUintNative, kLocal, false, false, 0},
    {SQL_ATTR_CURSOR_SCROLLABLE, kAttrUintNative, kLocal, false, false, 0},
    {SQL_ATTR_QUERY_TIMEOUT, kAttrUintNative, kDsi, false, true, 3},
    {SQL_ATTR_MAX_ROWS, kAttrUintNative, kDsi, false, true, 2},
    {SQL_ATTR_NOSCAN, kAttrUintNative, kLocal, false, false, 0},
    {SQL_ATTR_MAX_LENGTH, kAttrUintNative, kDsi, false, true, 1},
    {SQL_ATTR_ASYNC_ENABLE, kAttrUintNative, kLocal, false, false, 0},
    {SQL_ATTR_ROW_BIND_TYPE, kAttrUintNative, kHeader, false, false, 0},
    {SQL_ATTR_CURSOR_TYPE, kAttrUintNative, kLocal, false, true, 0},
    {SQL_ATTR_CONCURRENCY, kAttrUintNative, kLocal, false, true, 0},
    {SQL_ROWSET_SIZE, kAttrUintNative, kLocal, false, false, 0},
    {SQL_ATTR_RETRIEVE_DATA, kAttrUintNative, kDsi, false, true, 5},
    {SQL_ATTR_USE_BOOKMARKS, kAttrUintNative, kLocal, false, false, 0},
    {SQL_ATTR_ROW_NUMBER, kAttrUintNative, kLocal, true, false, 0},
    {SQL_ATTR_ENABLE_AUTO_IPD, kAttrUintNative, kLocal, false, false, 0},
    {SQL_ATTR_PARAM_BIND_OFFSET_PTR, kAttrPointer, kHeader, false, false, 0},
    {SQL_ATTR_PARAM_BIND_TYPE, kAttrUintNative, kHeader, false, false, 0},
    {SQL_ATTR_PARAM_OPERATION_PTR, kAttrPointer, kHeader, false, false, 0},
    {SQL_ATTR_PARAM_STATUS_PTR, kAttrPointer, kHeader, false, false, 0},
    {SQL_ATTR_PARAMS_PROCESSED_PTR, kAttrPointer, kHeader, false, false, 0},
    {SQL_ATTR_PARAMSET_SIZE, kAttrUintNative, kHeader, false, false, 0},
    {SQL_ATTR_ROW_BIND_OFFSET_PTR, kAttrPointer, kHeader, false, false, 0},
    {SQL_ATTR_ROW_OPERATION_PTR, kAttrPointer, kHeader, false, false, 0},
    {SQL_ATTR_ROW_STATUS_PTR, kAttrPointer, kHeader, false, false, 0},
    {SQL_ATTR_ROWS_FETCHED_PTR, kAttrPointer, kHeader, false, false, 0},
    {SQL_ATTR_ROW_ARRAY_SIZE, kAttrUintNative, kHeader, false, true, 0},
    {SQL_ATTR_APP_ROW_DESC, kAttrPointer, kHandle, false, false, 0},
    {SQL_ATTR_APP_PARAM_DESC, kAttrPointer, kHandle, false, false, 0},
    {SQL_ATTR_IMP_ROW_DESC, kAttrPointer, kHandle, true, false, 0},
    {SQL_ATTR_IMP_PARAM_DESC, kAttrPointer, kHandle, true, false, 0},
    {SQL_ATTR_METADATA_ID, kAttrUintNative, kLocal, false, false, 0},
};
static_assert(std::size(kAttributes) == 31);

// Proves at build time the order the binary search relies on. The test is >=, so a duplicate id
// fails as well as a misplaced one. Ids are compared as signed numbers, which is why -2 and -1,
// cursor sensitivity and scrollability, come before 0.
constexpr bool IsSorted()
{
    for (std::size_t i = 1; i < std::size(kAttributes); ++i)
    {
        if (kAttributes[i - 1].attribute >= kAttributes[i].attribute)
        {
            return false;
        }
    }
    return true;
}
static_assert(IsSorted());

const Entry* Find(std::int32_t attribute)
{
    // Finds the first row whose id is not below the one asked for, which need not be equal to it:
    // 13 lands on 14, SQL_ATTR_ROW_NUMBER, and 10015 runs past the last row.
    const auto found = std::lower_bound(std::begin(kAttributes), std::end(kAttributes), attribute,
                                        [](const Entry& e, std::int32_t a) { return e.attribute < a; });
    // The end test comes first, as there is no row to read there; the id test then turns a near
    // miss into null.
    return found != std::end(kAttributes) && found->attribute == attribute ? &*found : nullptr;
}

// Gives the four home tests one rule for unknown ids: no row means false, never an exception,
// which suits their noexcept callers.
bool HasHome(std::int32_t attribute, Home home)
{
    const Entry* entry = Find(attribute);
    return entry != nullptr && entry->home == home;
}

struct NameEntry
{
    std::int32_t attribute;
    const char* name;
};

// The names the log shows, one for each attribute of the table.
constexpr NameEntry kNames[] = {
    {SQL_ATTR_CURSOR_SENSITIVITY, "SQL_ATTR_CURSOR_SENSITIVITY"},
    {SQL_ATTR_CURSOR_SCROLLABLE, "SQL_ATTR_CURSOR_SCROLLABLE"},
    {SQL_ATTR_QUERY_TIMEOUT, "SQL_ATTR_QUERY_TIMEOUT"},
    {SQL_ATTR_MAX_ROWS, "SQL_ATTR_MAX_ROWS"},
    {SQL_ATTR_NOSCAN, "SQL_ATTR_NOSCAN"},
    {SQL_ATTR_MAX_LENGTH, "SQL_ATTR_MAX_LENGTH"},
    {SQL_ATTR_ASYNC_ENABLE, "SQL_ATTR_ASYNC_ENABLE"},
    {SQL_ATTR_ROW_BIND_TYPE, "SQL_ATTR_ROW_BIND_TYPE"},
    {SQL_ATTR_CURSOR_TYPE, "SQL_ATTR_CURSOR_TYPE"},
    {SQL_ATTR_CONCURRENCY, "SQL_ATTR_CONCURRENCY"},
    {SQL_ROWSET_SIZE, "SQL_ROWSET_SIZE"},
    {SQL_ATTR_RETRIEVE_DATA, "SQL_ATTR_RETRIEVE_DATA"},
    {SQL_ATTR_USE_BOOKMARKS, "SQL_ATTR_USE_BOOKMARKS"},
    {SQL_ATTR_ROW_NUMBER, "SQL_ATTR_ROW_NUMBER"},
    {SQL_ATTR_ENABLE_AUTO_IPD, "SQL_ATTR_ENABLE_AUTO_IPD"},
    {SQL_ATTR_PARAM_BIND_OFFSET_PTR, "SQL_ATTR_PARAM_BIND_OFFSET_PTR"},
    {SQL_ATTR_PARAM_BIND_TYPE, "SQL_ATTR_PARAM_BIND_TYPE"},
    {SQL_ATTR_PARAM_OPERATION_PTR, "SQL_ATTR_PARAM_OPERATION_PTR"},
    {SQL_ATTR_PARAM_STATUS_PTR, "SQL_ATTR_PARAM_STATUS_PTR"},
    {SQL_ATTR_PARAMS_PROCESSED_PTR, "SQL_ATTR_PARAMS_PROCESSED_PTR"},
    {SQL_ATTR_PARAMSET_SIZE, "SQL_ATTR_PARAMSET_SIZE"},
    {SQL_ATTR_ROW_BIND_OFFSET_PTR, "SQL_ATTR_ROW_BIND_OFFSET_PTR"},
    {SQL_ATTR_ROW_OPERATION_PTR, "SQL_ATTR_ROW_OPERATION_PTR"},
    {SQL_ATTR_ROW_STATUS_PTR, "SQL_ATTR_ROW_STATUS_PTR"},
    {SQL_ATTR_ROWS_FETCHED_PTR, "SQL_ATTR_ROWS_FETCHED_PTR"},
    {SQL_ATTR_ROW_ARRAY_SIZE, "SQL_ATTR_ROW_ARRAY_SIZE"},
    {SQL_ATTR_APP_ROW_DESC, "SQL_ATTR_APP_ROW_DESC"},
    {SQL_ATTR_APP_PARAM_DESC, "SQL_ATTR_APP_PARAM_DESC"},
    {SQL_ATTR_IMP_ROW_DESC, "SQL_ATTR_IMP_ROW_DESC"},
    {SQL_ATTR_IMP_PARAM_DESC, "SQL_ATTR_IMP_PARAM_DESC"},
    {SQL_ATTR_METADATA_ID, "SQL_ATTR_METADATA_ID"},
};
// Checks the count only, not that the ids match those of the attribute table, so a new attribute
// needs a row in both.
static_assert(std::size(kNames) == 31);
} // namespace

AttributeType StatementAttributesInfo::GetAttributeType(std::int32_t attribute)
{
    const Entry* entry = Find(attribute);
    if (entry == nullptr)
    {
        ORVANE_THROW(ODBCInternalException(orvane_wstring("UnknownAttribute")));
    }
    return entry->type;
}

bool StatementAttributesInfo::IsStatementAttribute(std::int32_t attribute) noexcept
{
    return Find(attribute) != nullptr;
}

std::vector<std::int32_t> StatementAttributesInfo::GetAttributeIds()
{
    std::vector<std::int32_t> ids;
    for (const Entry& entry : kAttributes)
    {
        ids.push_back(entry.attribute);
    }
    return ids;
}

bool StatementAttributesInfo::IsLocal(std::int32_t attribute) noexcept
{
    return HasHome(attribute, kLocal);
}

bool StatementAttributesInfo::IsDsiKept(std::int32_t attribute) noexcept
{
    return HasHome(attribute, kDsi);
}

bool StatementAttributesInfo::IsReadOnly(std::int32_t attribute) noexcept
{
    const Entry* entry = Find(attribute);
    return entry != nullptr && entry->readOnly;
}

bool StatementAttributesInfo::IsDescriptorHeader(std::int32_t attribute) noexcept
{
    return HasHome(attribute, kHeader);
}

bool StatementAttributesInfo::IsDescriptorHandle(std::int32_t attribute) noexcept
{
    return HasHome(attribute, kHandle);
}

bool StatementAttributesInfo::IsSubstitutable(std::int32_t attribute) noexcept
{
    const Entry* entry = Find(attribute);
    return entry != nullptr && entry->substitutable;
}

std::optional<std::int32_t> StatementAttributesInfo::GetDsiProperty(std::int32_t attribute) noexcept
{
    // Rows with another home hold 0 in the property field as a filler, so the home is tested
    // before it is read; without that, SQL_ATTR_NOSCAN would report property 0. SQL_ATTR_MAX_ROWS
    // gives 2, though its own id is 1.
    const Entry* entry = Find(attribute);
    return entry != nullptr && entry->home == kDsi ? std::optional<std::int32_t>(entry->dsiProperty) : std::nullopt;
}

// Restricts the attributes for which only certain values are accepted; apart from asynchronous
// mode, with its off and on, each listed attribute accepts one value. A forward-only cursor
// passes, for example, while another cursor type is refused with false and no exception.
bool StatementAttributesInfo::IsSupportedValue(std::int32_t attribute, std::uintptr_t value) noexcept
{
    switch (attribute)
    {
    case SQL_ATTR_CURSOR_SENSITIVITY:
        return value == SQL_INSENSITIVE;
    case SQL_ATTR_CURSOR_SCROLLABLE:
        return value == SQL_NONSCROLLABLE;
    case SQL_ATTR_ASYNC_ENABLE:
        return value == SQL_ASYNC_ENABLE_OFF || value == SQL_ASYNC_ENABLE_ON;
    case SQL_ATTR_CURSOR_TYPE:
        return value == SQL_CURSOR_FORWARD_ONLY;
    case SQL_ATTR_CONCURRENCY:
        return value == SQL_CONCUR_READ_ONLY;
    case SQL_ATTR_USE_BOOKMARKS:
        return value == SQL_UB_OFF;
    default:
        // Passing here says nothing about whether the id exists or may be set: unknown and
        // read-only ids end up here too, so those tests are separate.
        return true;
    }
}

// Covers exactly the rows whose home is kLocal or kDsi, fifteen ids in all, each typed
// native-unsigned in the table, so the value made here agrees with GetAttributeType. A new row
// with either home needs a case here, or asking for its default throws. Header fields and
// descriptor handles have no default in this switch.
std::unique_ptr<AttributeData> StatementAttributesInfo::GetNewODBCSpecDefaultValue(std::int32_t attribute)
{
    switch (attribute)
    {
    case SQL_ATTR_CONCURRENCY:
    case SQL_ROWSET_SIZE:
    case SQL_ATTR_RETRIEVE_DATA:
        // 1 stands for SQL_CONCUR_READ_ONLY, a rowset of one row and SQL_RD_ON in turn.
        return MakeNewUIntNativeAttributeData(1);
    case SQL_ATTR_CURSOR_SENSITIVITY:
    case SQL_ATTR_CURSOR_SCROLLABLE:
    case SQL_ATTR_QUERY_TIMEOUT:
    case SQL_ATTR_MAX_ROWS:
    case SQL_ATTR_NOSCAN:
    case SQL_ATTR_MAX_LENGTH:
    case SQL_ATTR_ASYNC_ENABLE:
    case SQL_ATTR_CURSOR_TYPE:
    case SQL_ATTR_USE_BOOKMARKS:
    case SQL_ATTR_ROW_NUMBER:
    case SQL_ATTR_ENABLE_AUTO_IPD:
    case SQL_ATTR_METADATA_ID:
        return MakeNewUIntNativeAttributeData(0);
    default:
        ORVANE_THROW(ODBCInternalException(orvane_wstring("ObtainDefaultStmtAttrValueFailed")));
    }
}
const char* StatementAttributesInfo::GetAttributeName(std::int32_t attribute) noexcept
{
    for (const NameEntry& entry : kNames)
    {
        if (entry.attribute == attribute)
        {
            return entry.name;
        }
    }
    return "Unknown Attribute";
}
} // namespace Orvane::ODBC
