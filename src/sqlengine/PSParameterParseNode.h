// A "?" marker, numbered from 1 in the order of the text, or the -1 marker of an omitted
// procedure argument.
#pragma once

#include "sqlengine/PSParseNode.h"

namespace Orvane::SQLEngine
{
class PSParameterParseNode final : public PSParseNode
{
public:
    PSParameterParseNode(std::int16_t number, bool isDefault);

    PSDataType GetDataType() const override { return PS_DT_PARAMETER; }
    void Accept(IParseTreeVisitor& visitor) override;
    Support::orvane_wstring ToString() const override;
    // "?".
    const Support::orvane_wstring& GetStringValue() const override;
    PSParseNode* CloneNode(PSNodeStore& store) const override;

    std::int16_t GetParameterNumber() const { return m_number; }
    bool IsDefaultParameter() const { return m_isDefault; }

private:
    std::int16_t m_number;
    bool m_isDefault;
};
} // namespace Orvane::SQLEngine
