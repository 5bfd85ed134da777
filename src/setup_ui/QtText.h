// Texts between the driver (UTF-16 orvane_wstring) and Qt (QString, UTF-16 too).
#pragma once

#include "support/text/orvane_wstring.h"

#include <QString>

namespace Orvane::SetupUi
{
inline QString ToQString(const Support::orvane_wstring& text)
{
    return QString::fromStdU16String(text.GetAsWString());
}

inline Support::orvane_wstring ToOrvane(const QString& text)
{
    return Support::orvane_wstring(text.toStdU16String());
}
} // namespace Orvane::SetupUi
