// What the configuration readers share: the map they fill (names ordered case-insensitively)
// and whether names keep their case (otherwise they are upper-cased).
#pragma once

#include "support/attributes/Variant.h"
#include "support/text/orvane_wstring.h"

#include <map>

namespace Orvane::Support
{
struct WStringCaseInsensitiveLess
{
    bool operator()(const orvane_wstring& left, const orvane_wstring& right) const;
};

using ConfigurationMap = std::map<orvane_wstring, Variant, WStringCaseInsensitiveLess>;

// The text upper-cased (a null text stays null).
orvane_wstring ToUpperCase(const orvane_wstring& text);

class ConfigurationReader
{
public:
    virtual ~ConfigurationReader() = default;

    void SetKeepNameCase(bool keepNameCase) { m_keepNameCase = keepNameCase; }
    bool GetKeepNameCase() const { return m_keepNameCase; }

private:
    bool m_keepNameCase = false;
};
} // namespace Orvane::Support
