// What the converter benchmarks share: the typed-data globals and the text encodings they run
// under, installed once per process.
#pragma once

#include "support/text/orvane_wstring.h"
#include "support/typed_data/TypedDataGlobals.h"
#include "support/typed_data/TypedDataObjectFactory.h"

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
} // namespace OrvaneBench
