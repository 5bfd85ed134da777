// The names of the settings the shared setup code knows by name: the DSN's name, its driver and
// description, and the four driver-wide logging values; the longest name and description the
// dialogs' edits take.
#pragma once

#include "support/text/orvane_wstring.h"

namespace Orvane::DriverSupport
{
inline const Support::orvane_wstring kDsnKey(u"DSN");
inline const Support::orvane_wstring kDriverKey(u"Driver");
inline const Support::orvane_wstring kDescriptionKey(u"DESCRIPTION");
inline const Support::orvane_wstring kLogLevelKey(u"LogLevel");
inline const Support::orvane_wstring kLogPathKey(u"LogPath");
inline const Support::orvane_wstring kLogFileCountKey(u"LogFileCount");
inline const Support::orvane_wstring kLogFileSizeKey(u"LogFileSize");

inline constexpr int kLongestDsnName = 32;
inline constexpr int kLongestDescription = 260;
} // namespace Orvane::DriverSupport
