/*
 * Keeps a statement's properties and checks requested values against limits that are themselves
 * properties in the same map. FindLimits turns a property id into its two limit values;
 * IsValueSupported tests a value against them, and GetNewSimilarValue supplies the nearer limit
 * for a value outside them. Log and message source come from the connection, which is held as a
 * plain pointer and must outlive its use here.
 */
#include "dsi/DSIStatement.h"

#include "dsi/DSIException.h"
#include "dsi/IConnection.h"
#include "support/exceptions/IMessageSource.h"

namespace Orvane::DSI
{
using namespace Support;

namespace
{
struct StmtPropertyDefault
{
    std::int32_t id;
    std::uintptr_t value;
};

constexpr StmtPropertyDefault kStmtPropertyDefaults[] = {
    {kStmtMaxLength, 0},     {kStmtMaxRows, 0},          {kStmtQueryTimeout, 0},
    {kStmtRetrieveData, 1},  {kStmtRowsetSize, 1},       {kStmtMaxLengthMin, 0},
    {kStmtMaxLengthMax, 0xFFFFFFFF}, {kStmtMaxRowsMin, 0}, {kStmtMaxRowsMax, 0},
    {kStmtQueryTimeoutMax, 0}, {kStmtQueryTimeoutMin, 0},
};
} // namespace

DSIStatement::DSIStatement(IConnection* connection, bool setDefaults) : m_connection(connection)
{
    if (setDefaults)
    {
        for (const StmtPropertyDefault& row : kStmtPropertyDefaults)
        {
            // Inside the constructor this virtual call reaches DSIStatement's own SetProperty, not
            // an override in a derived class.
            SetProperty(row.id, MakeNewUIntNativeAttributeData(row.value));
        }
        SetProperty(kStmtReserved4, MakeNewUInt16AttributeData(0));
    }
}

DSIStatement::~DSIStatement() = default;

std::shared_ptr<IMessageSource> DSIStatement::GetMessageSource()
{
    return m_connection->GetMessageSource();
}

void DSIStatement::CloneProperties(DSIPropertyMap& target) const
{
    // The DSI:: qualifier is needed: inside the class the plain name finds this member, which
    // hides the free function.
    DSI::CloneProperties(m_properties, target);
}

const AttributeData* DSIStatement::GetCustomProperty(std::int32_t key)
{
    ThrowPropertyNotFound("CustomPropNotFound", key);
}

AttributeType DSIStatement::GetCustomPropertyType(std::int32_t key)
{
    ThrowPropertyNotFound("CustomPropNotFound", key);
}

void DSIStatement::SetCustomProperty(std::int32_t key, std::unique_ptr<AttributeData> value)
{
    value.reset();
    ThrowPropertyNotFound("CustomPropNotFound", key);
}

ILogger* DSIStatement::GetLog()
{
    return m_connection->GetLog();
}

const AttributeData* DSIStatement::GetProperty(std::int32_t id) const
{
    const AttributeData* value = FindProperty(m_properties, id);
    if (value == nullptr)
    {
        ThrowPropertyNotFound("DSIStmtPropNotFound", id);
    }
    return value;
}

void DSIStatement::SetProperty(std::int32_t id, std::unique_ptr<AttributeData> value)
{
    // The replaced value is deleted at once, so a pointer obtained earlier from GetProperty for
    // this id must not be used afterwards.
    ReplaceProperty(m_properties, id, std::move(value));
}

DSIStatement::Limits DSIStatement::FindLimits(std::int32_t id) const
{
    const auto& table = GetStatementPropertyLimitTable();
    const auto found = table.find(id);
    if (found == table.end())
    {
        ThrowPropertyNotFound("DSIStmtPropLimitNotFound", id);
    }
    // The table's pair holds the id of the maximum first, then that of the minimum. If a maximum
    // of 0 were kept, a minimum of 0 beside it would look like equal limits and allow 0 alone.
    const AttributeData* maximum = FindProperty(m_properties, found->second.first);
    if (maximum != nullptr && maximum->GetUIntNativeValue() == 0)
    {
        maximum = nullptr;
    }
    return {maximum, FindProperty(m_properties, found->second.second)};
}

bool DSIStatement::IsValueSupported(std::int32_t id, const AttributeData& value)
{
    // Answered before the value is read as a native unsigned integer and before the limit lookup,
    // which throws for an id without limits.
    if (id == kStmtRetrieveData)
    {
        return true;
    }
    const std::uintptr_t requested = value.GetUIntNativeValue();
    const Limits limits = FindLimits(id);
    if (limits.maximum != nullptr)
    {
        const std::uintptr_t maximum = limits.maximum->GetUIntNativeValue();
        if (limits.minimum != nullptr && limits.minimum->GetUIntNativeValue() == maximum)
        {
            return requested == maximum;
        }
        if (maximum < requested)
        {
            return false;
        }
    }
    return limits.minimum == nullptr || requested >= limits.minimum->GetUIntNativeValue();
}

std::unique_ptr<AttributeData> DSIStatement::GetNewSimilarValue(std::int32_t id, const AttributeData& requested)
{
    const Limits limits = FindLimits(id);
    // Equal limits give null even for a value that differs from them, so null does not tell the
    // caller that the requested value is allowed.
    if (limits.maximum != nullptr && limits.minimum != nullptr &&
        limits.maximum->GetUIntNativeValue() == limits.minimum->GetUIntNativeValue())
    {
        return nullptr;
    }
    const std::uintptr_t value = requested.GetUIntNativeValue();
    // With limits 10 and 100, a request of 500 gives a copy of 100, 5 gives a copy of 10, and 50
    // gives null. The caller owns the copy, and the stored limit stays in the map.
    if (limits.maximum != nullptr && limits.maximum->GetUIntNativeValue() < value)
    {
        return limits.maximum->Clone();
    }
    if (limits.minimum != nullptr && limits.minimum->GetUIntNativeValue() > value)
    {
        return limits.minimum->Clone();
    }
    return nullptr;
}
} // namespace Orvane::DSI
