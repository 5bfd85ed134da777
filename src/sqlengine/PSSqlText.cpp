#include "sqlengine/PSSqlText.h"

namespace Orvane::SQLEngine
{
void PSSqlText::AppendQuoted(std::u16string_view text, char16_t quote)
{
    m_text.push_back(quote);
    for (const char16_t c : text)
    {
        m_text.push_back(c);
        if (c == quote)
        {
            m_text.push_back(quote);
        }
    }
    m_text.push_back(quote);
}
} // namespace Orvane::SQLEngine
