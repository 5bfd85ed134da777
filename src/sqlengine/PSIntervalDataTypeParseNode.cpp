/*
 * Builds the SQL text of an interval type from its enum value and two precisions. The constructor
 * does this once through a table of leading and trailing fields, and the text then serves as the
 * node's string value.
 */
#include "sqlengine/PSIntervalDataTypeParseNode.h"

#include "sqlengine/IParseTreeVisitor.h"
#include "sqlengine/PSNodeNames.h"
#include "sqlengine/PSNodeStore.h"
#include "support/numbers/NumberConverter.h"

namespace Orvane::SQLEngine
{
using Support::orvane_wstring;

namespace
{
// One row of the field table. The trailing text brings its own " TO ", so it is appended directly
// after the leading field's parenthesis.
struct IntervalFields
{
    const char16_t* leading;
    const char16_t* trailing; // null: no trailing field
    bool trailingHasPrecision;
};

// Indexed by PSIntervalType.
constexpr IntervalFields kFields[] = {
    {u"YEAR", nullptr, false},      {u"YEAR", u" TO MONTH", false}, {u"MONTH", nullptr, false},
    {u"DAY", nullptr, false},       {u"DAY", u" TO HOUR", false},   {u"DAY", u" TO MINUTE", false},
    {u"DAY", u" TO SECOND", true},  {u"HOUR", nullptr, false},      {u"HOUR", u" TO MINUTE", false},
    {u"HOUR", u" TO SECOND", true}, {u"MINUTE", nullptr, false},    {u"MINUTE", u" TO SECOND", true},
    {u"SECOND", nullptr, false},
};

orvane_wstring Parenthesised(std::uint32_t value)
{
    return orvane_wstring(u"(") + Support::NumberConverter::ConvertUInt32ToWString(value) +
           orvane_wstring(u")");
}

// For the DAY TO SECOND row with precisions 3 and 6 the result is "INTERVAL DAY(3) TO SECOND(6)";
// HOUR TO MINUTE with 2 and 6 gives "INTERVAL HOUR(2) TO MINUTE", without the 6.
orvane_wstring BuildSqlText(PSIntervalType type, std::uint32_t leading, std::uint32_t fractional)
{
    orvane_wstring text(u"INTERVAL ");
    const auto index = static_cast<std::size_t>(type);
    // A value beyond the table yields just "INTERVAL " and no exception. A negative value becomes
    // a huge index in the cast and ends here too.
    if (index >= std::size(kFields))
    {
        return text;
    }
    const IntervalFields& fields = kFields[index];
    text += orvane_wstring(fields.leading);
    // The single SECOND field carries only the fractional-seconds precision.
    text += Parenthesised(type == PS_INTERVAL_SECOND ? fractional : leading);
    if (fields.trailing != nullptr)
    {
        text += orvane_wstring(fields.trailing);
        if (fields.trailingHasPrecision)
        {
            text += Parenthesised(fractional);
        }
    }
    return text;
}
} // namespace

PSIntervalDataTypeParseNode::PSIntervalDataTypeParseNode(PSIntervalType type, std::uint32_t leadingPrecision,
                                                         std::uint32_t fractionalPrecision)
    : m_type(type), m_leadingPrecision(leadingPrecision), m_fractionalPrecision(fractionalPrecision)
{
    // Built once, as the three fields do not change after construction.
    SetStringValue(BuildSqlText(type, leadingPrecision, fractionalPrecision));
}

void PSIntervalDataTypeParseNode::Accept(IParseTreeVisitor& visitor)
{
    visitor.VisitIntervalDataTypeParseNode(this);
}

orvane_wstring PSIntervalDataTypeParseNode::ToString() const
{
    return GetDataTypeName(PS_DT_INTERVAL_DATATYPE) + orvane_wstring(u": ") + GetStringValue() +
           orvane_wstring(u"; ");
}

PSParseNode* PSIntervalDataTypeParseNode::CloneNode(PSNodeStore& store) const
{
    // The clone's constructor builds the text again from the same three values.
    return store.Make<PSIntervalDataTypeParseNode>(m_type, m_leadingPrecision, m_fractionalPrecision);
}
} // namespace Orvane::SQLEngine
