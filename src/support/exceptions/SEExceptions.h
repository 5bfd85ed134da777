// Exceptions of the SQL engine.
#pragma once

#include "support/exceptions/ErrorException.h"
#include "support/exceptions/InvalidArgumentException.h"
#include "support/exceptions/SEError.h"

namespace Orvane::SQLEngine
{
// Splits the engine's failures over two bases: errors in a statement derive from
// SESqlEngineException, while wrong arguments and wrong operations derive from the matching
// Support classes. A handler for SESqlEngineException therefore does not catch those two; the base
// they all share is ErrorException.
class SESqlEngineException : public Support::ErrorException
{
public:
    using Support::ErrorException::ErrorException;
};

// An error in the SQL text or its meaning (component 4).
class SESqlErrorException : public SESqlEngineException
{
public:
    explicit SESqlErrorException(const SEError& error);
    SESqlErrorException(const SEError& error, const Support::MessageParameters& msgParams);
};

class SEInvalidArgumentException : public Support::InvalidArgumentException
{
public:
    // Takes the message key itself, not an SEError, and leaves the diagnostic state to the base
    // constructor for keys.
    SEInvalidArgumentException(const Support::orvane_wstring& messageKey, const Support::MessageParameters& msgParams)
        : Support::InvalidArgumentException(messageKey, msgParams)
    {
    }
};

class SEInvalidOperationException : public Support::InvalidOperationException
{
public:
    explicit SEInvalidOperationException(const Support::MessageParameters& msgParams)
        : Support::InvalidOperationException(msgParams)
    {
    }
};
} // namespace Orvane::SQLEngine
