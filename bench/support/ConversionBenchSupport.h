// What the converter benchmarks share: the typed-data globals and the text encodings they run
// under, installed once per process, and the random values of their columns.
#pragma once

#include "support/text/orvane_wstring.h"
#include "support/typed_data/TDWTimestamp.h"
#include "support/typed_data/TypedDataGlobals.h"
#include "support/typed_data/TypedDataObjectFactory.h"

#include <cstdint>
#include <random>

namespace OrvaneBench
{
// UTF-16LE wide text for the driver manager, UTF-8 for narrow text.
inline void InstallConversionGlobals()
{
    static const bool installed = []
    {
        Orvane::Support::TypedDataObjectFactory factory;
        Orvane::Support::TypedDataGlobals::Install(factory);
        Orvane::Support::orvane_wstring::SetDriverManagerEncoding(Orvane::Support::kEncUtf16Le);
        Orvane::Support::orvane_wstring::InitializeAnsiEncoding(Orvane::Support::kEncUtf8);
        return true;
    }();
    (void)installed;
}

// A timestamp of 1900 to 2099 with microseconds.
inline Orvane::Support::TDWTimestamp RandomTimestamp(std::mt19937_64& rng)
{
    Orvane::Support::TDWTimestamp ts;
    ts.Year = static_cast<std::int16_t>(1900 + rng() % 200);
    ts.Month = static_cast<std::uint16_t>(1 + rng() % 12);
    ts.Day = static_cast<std::uint16_t>(1 + rng() % 28);
    ts.Hour = static_cast<std::uint16_t>(rng() % 24);
    ts.Minute = static_cast<std::uint16_t>(rng() % 60);
    ts.Second = static_cast<std::uint16_t>(rng() % 60);
    ts.Fraction = static_cast<std::uint32_t>(rng() % 1'000'000) * 1000;
    return ts;
}
} // namespace OrvaneBench
