// One entry of the map of settings a connection still needs (for SQLBrowseConnect and prompts).
#pragma once

#include "support/attributes/Variant.h"

#include <vector>

namespace Orvane::DSI
{
struct ConnectionSettingEntry
{
    // 0 optional, 1 required, 2 a value the data source worked out itself.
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
    // A key that is present satisfies the entry even when its value is empty.
    bool m_flag = true;
};
} // namespace Orvane::DSI
