/*
 * Turns an ini file into name and value pairs, line by line. LoadConfiguration settles the path
 * and hands over to LoadSection, which opens the file, follows the section headers and collects
 * the wanted pairs. A file that cannot be opened gives false, so the caller can try another
 * source, while a malformed line ends the whole read with an exception.
 */
#include "support/settings/IniFileConfigurationReader.h"

#include "support/exceptions/ProductException.h"
#include "support/files/TextFile.h"
#include "support/platform/ModuleDirectory.h"
#include "support/text/NarrowStringUtils.h"
#include "support/trace/TraceMacros.h"

#include <optional>
#include <string>
#include <string_view>

namespace Orvane::Support
{
namespace
{
// The value without its quotes; nothing when the quoting is broken.
std::optional<std::string_view> Unquote(std::string_view value)
{
    if (value.size() < 2 || (value.front() != '"' && value.front() != '\''))
    {
        return value;
    }
    // The next quote of the same kind must be the last character: "a"b" and "abc are both
    // rejected, while "it's" gives it's.
    const std::size_t close = value.find(value.front(), 1);
    if (close != value.size() - 1)
    {
        return std::nullopt;
    }
    return value.substr(1, value.size() - 2);
}

[[noreturn]] void ThrowParseError(const TextFile& file, int lineNumber)
{
    const MessageParameters msgParams{file.GetFileName(), orvane_wstring(std::to_string(lineNumber))};
    ORVANE_THROW(ProductException("IniParseError", msgParams));
}
} // namespace

bool IniFileConfigurationReader::LoadConfiguration(ConfigurationMap& map, const orvane_wstring& fileName,
                                                   const orvane_wstring* section)
{
    if (fileName.IsEmpty())
    {
        return false;
    }
    orvane_wstring path = fileName;
    // Without a module handle, or when its directory comes back empty, the name is used as given.
    if (IsRelativePath(fileName) && m_moduleHandle != nullptr)
    {
        const orvane_wstring& directory = GetModuleDirectory(m_moduleHandle);
        if (!directory.IsEmpty())
        {
            path = directory + fileName;
        }
    }
    bool sectionFound = false;
    return LoadSection(map, path, section, GetKeepNameCase(), sectionFound);
}

bool IniFileConfigurationReader::LoadSection(ConfigurationMap& map, const orvane_wstring& path,
                                             const orvane_wstring* section, bool keepNameCase,
                                             bool& sectionFound)
{
    // Opened in its own try block, so a failed open yields false while a ProductException during
    // reading still reaches the caller.
    std::optional<TextFile> file;
    try
    {
        file.emplace(path, kOpenRead);
    }
    catch (const ProductException&)
    {
        return false;
    }
    const std::optional<std::string> wanted =
        section != nullptr ? std::optional<std::string>(ToUpperCase(*section).GetAsUTF8()) : std::nullopt;
    sectionFound = !wanted.has_value();
    std::string current;
    // Filled aside and moved into map only at the end, so a parse error leaves the caller's map as
    // it was.
    ConfigurationMap pairs;
    std::string line;
    int lineNumber = 0;
    try
    {
        while (file->ReadLine(line))
        {
            ++lineNumber;
            std::string_view text = line;
            // A # or ; cuts the line wherever it stands, also inside quotes; without one, npos
            // makes substr keep the whole line.
            text = StringTrim(text.substr(0, text.find_first_of("#;")));
            if (text.empty())
            {
                continue;
            }
            if (text.front() == '[' && text.back() == ']')
            {
                current =
                    ToUpperCase(orvane_wstring(std::string(text.substr(1, text.size() - 2)))).GetAsUTF8();
                // With a null section sectionFound is already true, so the empty optional is never
                // dereferenced.
                sectionFound = sectionFound || current == *wanted;
                continue;
            }
            const std::size_t equals = text.find('=');
            if (equals == std::string_view::npos || equals == 0)
            {
                ThrowParseError(*file, lineNumber);
            }
            const std::string_view key = StringTrim(text.substr(0, equals));
            const std::optional<std::string_view> value = Unquote(StringTrim(text.substr(equals + 1)));
            if (key.empty() || !value.has_value())
            {
                ThrowParseError(*file, lineNumber);
            }
            // Tested after the syntax checks, so a malformed line stops the read even in a section
            // nobody asked for.
            if (wanted.has_value() && current != *wanted)
            {
                continue;
            }
            orvane_wstring name{std::string(key)};
            if (!keepNameCase)
            {
                name = ToUpperCase(name);
            }
            // A repeated name takes the last value; with a null section that holds across sections
            // too.
            pairs.insert_or_assign(std::move(name), Variant(std::string(*value)));
        }
    }
    catch (const ProductException&)
    {
        // Keeps a parse error thrown above, with its line number, from being replaced below.
        throw;
    }
    catch (...)
    {
        ThrowParseError(*file, lineNumber);
    }
    map = std::move(pairs);
    return true;
}
} // namespace Orvane::Support
