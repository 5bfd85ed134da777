#include "dsi/DSIException.h"

namespace Orvane::DSI
{
DSIException::DSIException(const Support::orvane_wstring& messageKey)
    : Support::ErrorException(Support::DIAG_GENERAL_ERROR, Support::DSI_ERROR, messageKey)
{
}

DSIException::DSIException(const Support::orvane_wstring& messageKey,
                           const Support::MessageParameters& msgParams)
    : Support::ErrorException(Support::DIAG_GENERAL_ERROR, Support::DSI_ERROR, messageKey, msgParams)
{
}
} // namespace Orvane::DSI
