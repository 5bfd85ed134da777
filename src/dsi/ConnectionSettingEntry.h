// One entry of the map of settings a connection still needs (for SQLBrowseConnect and prompts).
#pragma once

#include "support/attributes/Variant.h"

#include <vector>

namespace Orvane::DSI
{
struct ConnectionSettingEntry
{
    // 0 optional, 1 required, 2 has a value.
    enum Kind : int
    {
        kOptionalSetting = 0,
        kRequiredSetting = 1,
        kSettingWithValue = 2,
    };

    ConnectionSettingEntry() = default;
    // The flag is left for the caller to set.
    explicit ConnectionSettingEntry(int kind) : m_kind(kind) {}

    Support::orvane_wstring m_label;
    std::vector<Support::Variant> m_values;
    int m_kind = kOptionalSetting;
    bool m_flag = true;
};
} // namespace Orvane::DSI
