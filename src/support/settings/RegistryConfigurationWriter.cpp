/*
 * Stores one name=value line in the ini file of a registry root. The value is first encoded and
 * the name checked, then the file is located and its folder made, and last the file's lines are
 * edited in a callback of the locked rewrite. Names and sections are compared in upper case, so an
 * existing entry is found whatever its case.
 */
#include "support/settings/RegistryConfigurationWriter.h"

#include "support/exceptions/ProductException.h"
#include "support/files/FileSystemUtils.h"
#include "support/files/LockedFileRewrite.h"
#include "support/text/NarrowStringUtils.h"

#include <cerrno>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Orvane::Support
{
namespace
{
// The right side must already be in upper case; the caller converts it once rather than for each
// line.
bool SameName(std::string_view left, const std::string& upperRight)
{
    return ToUpperCase(orvane_wstring::FromUTF8(std::string(left))).GetAsUTF8() == upperRight;
}

// The section name of a header line, or none.
std::optional<std::string_view> SectionOf(std::string_view line)
{
    const std::string_view text = StringTrim(line);
    if (text.size() < 2 || text.front() != '[' || text.back() != ']')
    {
        return std::nullopt;
    }
    return text.substr(1, text.size() - 2);
}

// The value as the reader reads it back: quoted when white space at its ends or a leading quote
// would otherwise change it.
std::optional<std::string> Encoded(const std::string& value)
{
    if (value.find_first_of("\n\r#;") != std::string::npos)
    {
        return std::nullopt;
    }
    // Inner white space and inner quotes need no quoting; only the ends of the value matter. An
    // empty value is plain too and gives "name=".
    const bool plain =
        StringTrim(value) == value && (value.empty() || (value.front() != '"' && value.front() != '\''));
    if (plain)
    {
        return value;
    }
    for (const char quote : {'"', '\''})
    {
        // The quote character must not occur in the value, so a value that has a double quote and
        // a trailing space goes into single quotes. One that needs quoting and holds both kinds
        // cannot be stored, which SetValue reports as EINVAL.
        if (value.find(quote) == std::string::npos)
        {
            return quote + value + quote;
        }
    }
    return std::nullopt;
}

// Replaces the entry in the first section of that name, or adds it there, or appends a new section
// at the end of the file. A later section with the same name is not searched.
void Place(std::vector<std::string>& lines, const std::string& section, const std::string& name,
           const std::string& entry)
{
    const std::string upperSection = ToUpperCase(orvane_wstring::FromUTF8(section)).GetAsUTF8();
    const std::string upperName = ToUpperCase(orvane_wstring::FromUTF8(name)).GetAsUTF8();
    bool inSection = false;
    std::optional<std::size_t> lastOfSection;
    for (std::size_t i = 0; i < lines.size(); ++i)
    {
        if (const auto header = SectionOf(lines[i]))
        {
            if (inSection)
            {
                break;
            }
            inSection = SameName(*header, upperSection);
            if (inSection)
            {
                lastOfSection = i;
            }
            continue;
        }
        if (!inSection || StringTrim(lines[i]).empty())
        {
            continue;
        }
        // Blank lines are not counted, so a new entry goes before the gap that separates two
        // sections. With the last entry at index 5 and a blank line at 6, it is inserted at 6.
        lastOfSection = i;
        const std::string_view text = lines[i];
        const std::size_t equals = text.find('=');
        if (equals != std::string_view::npos && SameName(StringTrim(text.substr(0, equals)), upperName))
        {
            // The whole line is replaced, so the name takes the caller's spelling.
            lines[i] = entry;
            return;
        }
    }
    if (lastOfSection)
    {
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(*lastOfSection + 1), entry);
        return;
    }
    if (!lines.empty() && !StringTrim(lines.back()).empty())
    {
        lines.emplace_back();
    }
    lines.push_back("[" + section + "]");
    lines.push_back(entry);
}

} // namespace

int RegistryConfigurationWriter::SetValue(RegistryRoot root, const orvane_wstring& keyPath,
                                          const orvane_wstring& name, const orvane_wstring& value)
{
    const std::optional<std::string> encoded = Encoded(value.GetAsUTF8());
    const std::string key = name.GetAsUTF8();
    // These characters would change how the line is read back: a name "[a" with the value "b]"
    // would give "[a=b]", which SectionOf takes for a header. The check comes before any file
    // work, so a refused value creates no folder.
    if (!encoded || key.empty() || key.find_first_of("=[]#;\n\r") != std::string::npos)
    {
        return EINVAL;
    }
    const orvane_wstring file = GetRegistryFilePath(root);
    if (file.IsEmpty())
    {
        return ENOENT;
    }
    try
    {
        FileSystemUtils::CreateFileDirectory(file);
    }
    catch (const ProductException&)
    {
        // Zero would mean success to the caller, so EACCES takes its place when errno is not set.
        return errno != 0 ? errno : EACCES;
    }
    return RewriteFileLocked(file.GetAsUTF8(),
                             [&](std::vector<std::string>& lines)
                             {
                                 Place(lines, keyPath.GetAsUTF8(), key, key + "=" + *encoded);
                                 return 0;
                             });
}
} // namespace Orvane::Support
