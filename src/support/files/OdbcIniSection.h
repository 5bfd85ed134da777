// One section of an odbc.ini file's lines, found as the ODBC installer finds it: a header is a line
// whose first character is "[", its name runs to the next "]", and names are compared without
// regard to ASCII letter case; a section runs to the next header.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Orvane::Support
{
// Puts the section in place of the first one of that name: its header ("[" + name + "]") and then
// the body's entries ("name=value" lines), followed by one empty line. The old section's empty
// lines and comments stay where they stood, and so does each of its entries that the body holds
// again (the line as it was written when its value is the same); its other entries go, and the
// body's new ones follow its last entry. Every further section of that name is removed; a section
// that is not there is added at the end, the body in its order. Lines of other sections stay as
// they are, and so do the empty lines and comments that end a replaced section.
void ReplaceOdbcIniSection(std::vector<std::string>& lines, std::string_view name,
                           const std::vector<std::string>& body);

// Removes every section of that name. True when there was one.
bool RemoveOdbcIniSection(std::vector<std::string>& lines, std::string_view name);
} // namespace Orvane::Support
