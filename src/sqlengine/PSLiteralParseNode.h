// A literal as written in the statement (a character string keeps its quotes).
#pragma once

#include "sqlengine/PSParseNode.h"

#include <cstdint>
#include <string_view>

namespace Orvane::SQLEngine
{
class PSLiteralParseNode final : public PSParseNode
{
public:
    PSLiteralParseNode(const Support::orvane_wstring& text, PSLiteralType type);
    // The text as code units that outlive the node (the parse's node store holds them), so that
    // the node needs no wide string of its own unless one is asked for.
    PSLiteralParseNode(std::u16string_view storedText, PSLiteralType type);

    PSDataType GetDataType() const override { return PS_DT_LITERAL; }
    void Accept(IParseTreeVisitor& visitor) override;
    PSLiteralType GetLiteralType() const override { return m_type; }
    const Support::orvane_wstring& GetStringValue() const override { return GetBaseTextOf(StoredValue()); }
    std::u16string_view GetStringView() const override;
    Support::orvane_wstring ToString() const override;
    PSParseNode* CloneNode(PSNodeStore& store) const override;

private:
    std::u16string_view StoredValue() const { return {m_units, m_length}; }

    PSLiteralType m_type;
    std::uint32_t m_length = 0;
    const char16_t* m_units = nullptr;
};
} // namespace Orvane::SQLEngine
