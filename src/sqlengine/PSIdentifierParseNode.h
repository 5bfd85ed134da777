// A name: a column, table, schema, alias or type name, marked when it was written in quotes.
#pragma once

#include "sqlengine/PSParseNode.h"

#include <cstdint>
#include <string_view>

namespace Orvane::SQLEngine
{
class PSIdentifierParseNode final : public PSParseNode
{
public:
    PSIdentifierParseNode(const Support::orvane_wstring& identifier, bool isQuoted);
    // The name as code units that outlive the node (the parse's node store holds them), so that
    // the node needs no wide string of its own unless one is asked for.
    PSIdentifierParseNode(std::u16string_view storedIdentifier, bool isQuoted);

    PSDataType GetDataType() const override { return PS_DT_IDENTIFIER; }
    void Accept(IParseTreeVisitor& visitor) override;
    const Support::orvane_wstring& GetStringValue() const override { return GetBaseTextOf(StoredValue()); }
    std::u16string_view GetStringView() const override;
    Support::orvane_wstring ToString() const override;
    PSParseNode* CloneNode(PSNodeStore& store) const override;

    bool IsQuoted() const { return m_isQuoted; }

private:
    std::u16string_view StoredValue() const { return {m_units, m_length}; }

    bool m_isQuoted;
    std::uint32_t m_length = 0;
    const char16_t* m_units = nullptr;
};
} // namespace Orvane::SQLEngine
