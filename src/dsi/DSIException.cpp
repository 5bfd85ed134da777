/*
 * Constructors that choose what the ErrorException base receives: a diagnostic state, a component,
 * a message key, and either message parameters or a row and column. The DSIException family fixes
 * the component to DSI_ERROR. CallbackException and InvalidCatalogException take it from the
 * caller and derive from ErrorException directly, so a handler for DSIException does not catch
 * them.
 */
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

// For errors that need a particular diagnostic state; the other DSIException constructors fix it
// to the general error.
DSIException::DSIException(Support::DiagState diagState, const Support::orvane_wstring& messageKey,
                           const Support::MessageParameters& msgParams)
    : Support::ErrorException(diagState, Support::DSI_ERROR, messageKey, msgParams)
{
}

// Protected, so a position can be given only through a derived class, as BadDefaultParamException
// does.
DSIException::DSIException(const Support::orvane_wstring& messageKey, std::int32_t rowNumber,
                           std::int32_t columnNumber)
    : Support::ErrorException(Support::DIAG_GENERAL_ERROR, Support::DSI_ERROR, messageKey, rowNumber, columnNumber)
{
}

BadColumnException::BadColumnException(const Support::orvane_wstring& messageKey,
                                       const Support::MessageParameters& msgParams)
    : DSIException(messageKey, msgParams)
{
}

BadDefaultParamException::BadDefaultParamException(const Support::orvane_wstring& messageKey, std::int32_t rowNumber,
                                                   std::int32_t columnNumber)
    : DSIException(messageKey, rowNumber, columnNumber)
{
}

CallbackException::CallbackException(std::int32_t componentId, const Support::orvane_wstring& messageKey)
    : Support::ErrorException(Support::DIAG_GENERAL_ERROR, componentId, messageKey)
{
}

CallbackException::CallbackException(Support::DiagState diagState, std::int32_t componentId,
                                     const Support::orvane_wstring& keyOrText, std::int32_t rowNumber,
                                     std::int32_t columnNumber)
    : Support::ErrorException(diagState, componentId, keyOrText, rowNumber, columnNumber)
{
}

// The state is fixed, so the error reports an invalid catalog name whichever component raises it.
InvalidCatalogException::InvalidCatalogException(std::int32_t componentId, const Support::orvane_wstring& messageKey,
                                                 const Support::MessageParameters& msgParams)
    : Support::ErrorException(Support::DIAG_INVALID_CATALOG_NAME, componentId, messageKey, msgParams)
{
}
} // namespace Orvane::DSI
