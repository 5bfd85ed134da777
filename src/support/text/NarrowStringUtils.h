// Small helpers on narrow std::string values (ASCII case, trimming, NUL escaping).
#pragma once

#include <string>
#include <string_view>

namespace Orvane::Support
{
// False when the text is shorter than the prefix; else its first bytes equal the prefix ignoring
// ASCII case.
bool StringStartsWithNoCase(const std::string& text, const std::string& prefix);
bool StringEqualsNoCase(const std::string& a, const std::string& b);
void StringRemoveAll(std::string& text, char character);
// Every NUL byte becomes the two characters backslash and 0.
std::string StringEscapeNulls(const std::string& text);
void StringToLower(std::string& text);
void StringToUpper(std::string& text);
// Removes trailing space, vertical tab, newline, tab, carriage return and form feed.
void StringTrimRight(std::string& text);
// The text without the same white space at either end.
std::string_view StringTrim(std::string_view text);
// The value of a hexadecimal digit (either case), -1 for any other character.
int HexDigitValue(char c);
} // namespace Orvane::Support
