// An interval data type of a column definition; its string value is the type's SQL text.
#pragma once

#include "sqlengine/PSParseNode.h"

namespace Orvane::SQLEngine
{
// Keeps an interval type with both precisions as numbers beside the text that the constructor
// makes of them. The numbers are returned as given, even where the text has no place for one of
// them.
class PSIntervalDataTypeParseNode final : public PSParseNode
{
public:
    PSIntervalDataTypeParseNode(PSIntervalType type, std::uint32_t leadingPrecision,
                                std::uint32_t fractionalPrecision);

    PSDataType GetDataType() const override { return PS_DT_INTERVAL_DATATYPE; }
    void Accept(IParseTreeVisitor& visitor) override;
    PSIntervalType GetIntervalDataType() const override { return m_type; }
    Support::orvane_wstring ToString() const override;
    PSParseNode* CloneNode(PSNodeStore& store) const override;

    // Not part of the text for PS_INTERVAL_SECOND, which shows the fractional precision instead.
    std::uint32_t GetLeadingPrecision() const { return m_leadingPrecision; }
    // Appears in the text only where the last field is SECOND.
    std::uint32_t GetFractionalSecondsPrecision() const { return m_fractionalPrecision; }

private:
    PSIntervalType m_type;
    std::uint32_t m_leadingPrecision;
    std::uint32_t m_fractionalPrecision;
};
} // namespace Orvane::SQLEngine
