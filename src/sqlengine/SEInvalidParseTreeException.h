// A parse tree that lacks a child the SQL generator needs: general error of the SQL engine.
#pragma once

#include "support/exceptions/SEExceptions.h"

namespace Orvane::SQLEngine
{
class SEInvalidParseTreeException : public SESqlEngineException
{
public:
    explicit SEInvalidParseTreeException(const Support::MessageParameters& msgParams);
};
} // namespace Orvane::SQLEngine
