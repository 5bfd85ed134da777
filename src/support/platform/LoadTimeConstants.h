// Texts and values of the Support layer that every layer shares, built once at load in one fixed
// order instead of as globals whose initialisers run in an order no one controls.
#pragma once

#include <bit>
#include <cstdint>
#include <string_view>

namespace Orvane::Support
{
class orvane_wstring;

class LoadTimeConstants
{
public:
    // The words a Variant reads as false besides 0.
    static const orvane_wstring& FalseWord(); // "false"
    static const orvane_wstring& NoWord();    // "no"
    // Message keys of the argument and operation errors.
    static const orvane_wstring& InvalidArgumentKey();  // "InvalidArgument"
    static const orvane_wstring& InvalidOperationKey(); // "InvalidOperation"
    // The words a double or real value takes as wide text.
    static const orvane_wstring& PositiveInfinityText(); // "INFINITY"
    static const orvane_wstring& NegativeInfinityText(); // "-INFINITY"
    static const orvane_wstring& NotANumberText();       // "NaN"
    // Literal prefixes and suffixes of the standard SQL type metadata; the empty text is empty,
    // not null.
    static const orvane_wstring& EmptyText();     // ""
    static const orvane_wstring& QuoteText();     // "'"
    static const orvane_wstring& HexPrefixText(); // "0x"

    // The quiet NaNs text-to-number conversions return; constants, so no load order applies.
    static constexpr float kFloatQuietNan = std::bit_cast<float>(std::uint32_t{0x7FC00000});
    static constexpr double kDoubleQuietNan = std::bit_cast<double>(std::uint64_t{0x7FF8000000000000});

    // Builds every Support global that is built at load, in its order: the texts above, then
    // the encoding-name map. Later calls find them built.
    static void Build();
};
} // namespace Orvane::Support
