// The data store interface's exceptions: errors of component 2 (DSI) with a message key, a general
// error unless a diagnostic state is given; InvalidCatalogException for a refused current catalog.
#pragma once

#include "support/exceptions/ErrorException.h"

namespace Orvane::DSI
{
class DSIException : public Support::ErrorException
{
public:
    explicit DSIException(const Support::orvane_wstring& messageKey);
    DSIException(const Support::orvane_wstring& messageKey, const Support::MessageParameters& msgParams);
    DSIException(Support::DiagState diagState, const Support::orvane_wstring& messageKey,
                 const Support::MessageParameters& msgParams);

protected:
    DSIException(const Support::orvane_wstring& messageKey, std::int32_t rowNumber, std::int32_t columnNumber);
};

// A column number or name a result does not have.
class BadColumnException : public DSIException
{
public:
    BadColumnException(const Support::orvane_wstring& messageKey, const Support::MessageParameters& msgParams);
};

// A default parameter value where none is allowed; carries the row and the parameter number.
class BadDefaultParamException : public DSIException
{
public:
    BadDefaultParamException(const Support::orvane_wstring& messageKey, std::int32_t rowNumber,
                             std::int32_t columnNumber);
};

// SQLSTATE 3D000.
class InvalidCatalogException : public Support::ErrorException
{
public:
    InvalidCatalogException(std::int32_t componentId, const Support::orvane_wstring& messageKey,
                            const Support::MessageParameters& msgParams);
};
} // namespace Orvane::DSI
