/*
 * Constructors that fix the diagnostic state and the ODBC component for each exception type, so a
 * throw site supplies just a message key and, where accepted, parameters. The OdbcError functions
 * leave the state to the caller.
 */
#include "odbc/exceptions/ODBCExceptions.h"

namespace Orvane::ODBC
{
using Support::DIAG_GENERAL_ERROR;
using Support::ODBC_ERROR;

ODBCInternalException::ODBCInternalException(const Support::orvane_wstring& messageKey)
    : ErrorException(DIAG_GENERAL_ERROR, ODBC_ERROR, messageKey)
{
}

ODBCInternalException::ODBCInternalException(const Support::orvane_wstring& messageKey,
                                             const Support::MessageParameters& msgParams)
    : ErrorException(DIAG_GENERAL_ERROR, ODBC_ERROR, messageKey, msgParams)
{
}

// The base class needs a state, so this carries the general error one; handlers must catch the
// type to tell absent data from a failure.
NoDataException::NoDataException(const Support::orvane_wstring& messageKey)
    : ErrorException(DIAG_GENERAL_ERROR, ODBC_ERROR, messageKey)
{
}

InvalidTypeException::InvalidTypeException(const Support::orvane_wstring& messageKey)
    : ErrorException(Support::DIAG_INCONSISTENT_DSCPTR_INFO, ODBC_ERROR, messageKey)
{
}

// Builds the exception and returns it by value; nothing is raised until the caller throws the
// result.
Support::ErrorException OdbcError(Support::DiagState state, const char* messageKey)
{
    return Support::ErrorException(state, ODBC_ERROR, Support::orvane_wstring(messageKey));
}

Support::ErrorException OdbcError(Support::DiagState state, const char* messageKey,
                                  const Support::MessageParameters& msgParams)
{
    return Support::ErrorException(state, ODBC_ERROR, Support::orvane_wstring(messageKey), msgParams);
}
} // namespace Orvane::ODBC
