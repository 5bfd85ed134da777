// Programming errors: an argument or an operation that is not valid here.
#pragma once

#include "support/exceptions/ErrorException.h"
#include "support/exceptions/SupportError.h"

namespace Orvane::Support
{
// Selects the constructors that report the error under the data store interface's component.
struct DsiComponentTag
{
};
inline constexpr DsiComponentTag kDsiComponent{};

class InvalidArgumentException : public ErrorException
{
public:
    explicit InvalidArgumentException(const SupportError& error);
    InvalidArgumentException(const SupportError& error, const MessageParameters& msgParams);
    InvalidArgumentException(DsiComponentTag, const SupportError& error, const MessageParameters& msgParams);
    InvalidArgumentException(const orvane_wstring& messageKey, const MessageParameters& msgParams);
};

class InvalidOperationException : public ErrorException
{
public:
    InvalidOperationException(const SupportError& error, const MessageParameters& msgParams);
    InvalidOperationException(DsiComponentTag, const SupportError& error, const MessageParameters& msgParams);
    explicit InvalidOperationException(const MessageParameters& msgParams);
};
} // namespace Orvane::Support
