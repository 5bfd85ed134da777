/*
 * Turns the encrypted product-information file into a map of property names and values. An unset
 * key, an unreadable file or a failed decryption each give an empty map; otherwise the plain text
 * goes through expat. The expat callbacks share one ParseState: a start tag sets the name,
 * character data gathers in the text, and an end tag stores the pair and clears both. A child's
 * start tag overwrites its parent's name, so the parent finds no name at its own end and is not
 * stored.
 */
#include "driver_support/DSProductFile.h"

#include "support/exceptions/ErrorException.h"
#include "support/files/BinaryFile.h"
#include "support/trace/TraceMacros.h"

#include <climits>
#include <optional>
#include <expat.h>
#include <memory>

namespace Orvane::DriverSupport
{
namespace
{
struct ParserDeleter
{
    void operator()(XML_ParserStruct* parser) const { XML_ParserFree(parser); }
};

struct ParseState
{
    DSProductProperties properties;
    std::string name; // the element being read; empty once it ended
    std::string text; // its character data so far, UTF-8
};

// The callbacks are noexcept and catch everything, because an exception must not unwind through
// expat's C code.
void XMLCALL OnStart(void* data, const XML_Char* name, const XML_Char**) noexcept
{
    auto& state = *static_cast<ParseState*>(data);
    try
    {
        state.name = name;
    }
    catch (...)
    {
        // A name left over from the enclosing element would otherwise receive this element's text.
        state.name.clear();
    }
}

void XMLCALL OnText(void* data, const XML_Char* text, int length) noexcept
{
    auto& state = *static_cast<ParseState*>(data);
    // Line breaks between elements come as chunks of their own.
    if (length <= 0 || text[0] == '\n')
    {
        return;
    }
    try
    {
        // Expat may deliver one element's text in several calls and does not end it with a null,
        // hence appending by length.
        state.text.append(text, static_cast<std::size_t>(length));
    }
    catch (...)
    {
    }
}

void XMLCALL OnEnd(void* data, const XML_Char*) noexcept
{
    auto& state = *static_cast<ParseState*>(data);
    try
    {
        if (!state.name.empty())
        {
            Support::orvane_wstring value = Support::orvane_wstring::FromUTF8(state.text);
            value.Trim();
            state.properties[Support::orvane_wstring::FromUTF8(state.name)] = value;
        }
    }
    catch (...)
    {
    }
    // Done outside the try, so that a failed store also leaves nothing behind for the next
    // element.
    state.name.clear();
    state.text.clear();
}

// The whole file, or none when it cannot be read.
std::optional<std::string> ReadWholeFile(const Support::orvane_wstring& path)
{
    try
    {
        Support::BinaryFile file(path, Support::kOpenRead);
        std::string content;
        char buffer[8192];
        for (;;)
        {
            const std::uint64_t count = file.Read(buffer, sizeof buffer);
            if (count == 0)
            {
                break;
            }
            content.append(buffer, static_cast<std::size_t>(count));
        }
        return content;
    }
    catch (const Support::ErrorException& e)
    {
        // A read that fails halfway also drops the chunks gathered so far, as a partial file is of
        // no use to the decryption.
        ORVANE_TRACE_CAUGHT(e);
        return std::nullopt;
    }
}
} // namespace

DSProductProperties ParseProductXml(std::string_view text)
{
    // Declared before the parser, which keeps a pointer to it, and so destroyed after it.
    ParseState state;
    const std::unique_ptr<XML_ParserStruct, ParserDeleter> parser(XML_ParserCreate("UTF-8"));
    // XML_Parse takes the length as an int, so a longer text could not be passed in one call.
    if (parser == nullptr || text.size() > static_cast<std::size_t>(INT_MAX))
    {
        return {};
    }
    XML_SetUserData(parser.get(), &state);
    XML_SetElementHandler(parser.get(), OnStart, OnEnd);
    XML_SetCharacterDataHandler(parser.get(), OnText);
    XML_Parse(parser.get(), text.data(), static_cast<int>(text.size()), 1);
    return std::move(state.properties);
}

DSProductProperties ReadProductFile(const Support::orvane_wstring& path, const DSCipherKey& key)
{
    if (!key.IsSet())
    {
        return {};
    }
    const std::optional<std::string> content = ReadWholeFile(path);
    if (!content)
    {
        return {};
    }
    const std::optional<std::string> plainText = DecryptAes256Cbc(*content, key, kProductKeyIterations);
    if (!plainText)
    {
        ORVANE_TRACE_ERROR("the product-information file does not decrypt with the product key");
        return {};
    }
    return ParseProductXml(*plainText);
}
} // namespace Orvane::DriverSupport
