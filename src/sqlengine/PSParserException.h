// The failures of a parse: a reported error in the statement (with a copy of the error record),
// a zero byte in the statement, and a parse that failed for another reason.
#pragma once

#include "sqlengine/PSParseTreeBuilder.h"
#include "support/exceptions/SEExceptions.h"

namespace Orvane::SQLEngine
{
class PSParserException : public SESqlEngineException
{
public:
    PSParserException(Support::DiagState diagState, const Support::orvane_wstring& messageKey,
                      const Support::MessageParameters& msgParams, const PSErrorRecord& errorRecord);
    PSParserException(Support::DiagState diagState, const Support::orvane_wstring& messageKey,
                      const PSErrorRecord& errorRecord);

    const PSErrorRecord& GetErrorRecord() const { return m_errorRecord; }

private:
    PSErrorRecord m_errorRecord;
};

// A zero byte outside every literal: no SQL text can hold one, so the statement is refused (42000,
// "ZeroByteInStatement") where any other parse failure may still leave it to the server.
class PSZeroByteException : public SESqlEngineException
{
public:
    PSZeroByteException();
};

class PSParserLogicException : public SESqlEngineException
{
public:
    PSParserLogicException(Support::DiagState diagState, const Support::orvane_wstring& messageKey);
};
} // namespace Orvane::SQLEngine
