// The ODBC layer's own exceptions. ODBCInternalException reports a condition an application cannot
// cause (HY000); NoDataException an absent value, which a handle method answers with SQL_NO_DATA
// and no diagnostic record.
#pragma once

#include "support/exceptions/ErrorException.h"

namespace Orvane::ODBC
{
class ODBCInternalException : public Support::ErrorException
{
public:
    explicit ODBCInternalException(const Support::orvane_wstring& messageKey);
    ODBCInternalException(const Support::orvane_wstring& messageKey, const Support::MessageParameters& msgParams);
};

class NoDataException : public Support::ErrorException
{
public:
    explicit NoDataException(const Support::orvane_wstring& messageKey);
};

// A C or SQL type a descriptor record does not accept: HY003 in SQLBindCol, HY021 in the
// descriptor calls, which re-raise it with their own state.
class InvalidTypeException : public Support::ErrorException
{
public:
    explicit InvalidTypeException(const Support::orvane_wstring& messageKey);
};

class InvalidCTypeException : public InvalidTypeException
{
public:
    using InvalidTypeException::InvalidTypeException;
};

class InvalidSQLTypeException : public InvalidTypeException
{
public:
    using InvalidTypeException::InvalidTypeException;
};

// An error of the ODBC component: a diagnostic state, a key and optional parameters.
Support::ErrorException OdbcError(Support::DiagState state, const char* messageKey);
Support::ErrorException OdbcError(Support::DiagState state, const char* messageKey,
                                  const Support::MessageParameters& msgParams);
} // namespace Orvane::ODBC
