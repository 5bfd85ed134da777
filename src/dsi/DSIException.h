// The data store interface's exception: a general error of component 2 with a message key.
#pragma once

#include "support/exceptions/ErrorException.h"

namespace Orvane::DSI
{
class DSIException : public Support::ErrorException
{
public:
    explicit DSIException(const Support::orvane_wstring& messageKey);
    DSIException(const Support::orvane_wstring& messageKey, const Support::MessageParameters& msgParams);
};
} // namespace Orvane::DSI
