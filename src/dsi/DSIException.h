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

// Failures the ODBC layer's parameter objects raise to a data engine that uses them out of turn:
// a general error of the given component and key.
class CallbackException : public Support::ErrorException
{
public:
    CallbackException(std::int32_t componentId, const Support::orvane_wstring& messageKey);
    CallbackException(Support::DiagState diagState, std::int32_t componentId, const Support::orvane_wstring& keyOrText,
                      std::int32_t rowNumber, std::int32_t columnNumber);
};

#define ORVANE_DSI_STATE_EXCEPTION(Name)                                                                     \
    class Name : public Support::ErrorException                                                              \
    {                                                                                                        \
    public:                                                                                                  \
        Name(std::int32_t componentId, const Support::orvane_wstring& messageKey)                            \
            : Support::ErrorException(Support::DIAG_GENERAL_ERROR, componentId, messageKey)                  \
        {                                                                                                    \
        }                                                                                                    \
    };
ORVANE_DSI_STATE_EXCEPTION(BadStateException)
ORVANE_DSI_STATE_EXCEPTION(ReadFromOutputParamException)
ORVANE_DSI_STATE_EXCEPTION(NoDataInputParamException)
ORVANE_DSI_STATE_EXCEPTION(WriteToInputParamException)
ORVANE_DSI_STATE_EXCEPTION(WriteToDefaultParamException)
#undef ORVANE_DSI_STATE_EXCEPTION

// A cancelled operation: HY008.
class OperationCanceledException : public Support::ErrorException
{
public:
    OperationCanceledException(std::int32_t componentId, const Support::orvane_wstring& messageKey)
        : Support::ErrorException(Support::DIAG_OPERATION_CANCELED, componentId, messageKey)
    {
    }
};

// SQLSTATE 3D000.
class InvalidCatalogException : public Support::ErrorException
{
public:
    InvalidCatalogException(std::int32_t componentId, const Support::orvane_wstring& messageKey,
                            const Support::MessageParameters& msgParams);
};
} // namespace Orvane::DSI
