/*
 * Builds the exceptions a failed parse throws, giving each the SQLENGINE_ERROR code and handing
 * the diagnostic state and message key to the SESqlEngineException base. The two PSParserException
 * forms differ only in message parameters, and both copy the error record into the object, so a
 * handler reads it from the exception itself.
 */
#include "sqlengine/PSParserException.h"

namespace Orvane::SQLEngine
{
PSParserException::PSParserException(Support::DiagState diagState, const Support::orvane_wstring& messageKey,
                                     const Support::MessageParameters& msgParams,
                                     const PSErrorRecord& errorRecord)
    : SESqlEngineException(diagState, Support::SQLENGINE_ERROR, messageKey, msgParams),
      m_errorRecord(errorRecord)
{
}

PSParserException::PSParserException(Support::DiagState diagState, const Support::orvane_wstring& messageKey,
                                     const PSErrorRecord& errorRecord)
    : SESqlEngineException(diagState, Support::SQLENGINE_ERROR, messageKey), m_errorRecord(errorRecord)
{
}

// State and key are fixed here, so the scanner throws it without arguments.
PSZeroByteException::PSZeroByteException()
    : SESqlEngineException(Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, Support::SQLENGINE_ERROR,
                           Support::orvane_wstring("ZeroByteInStatement"))
{
}

PSParserLogicException::PSParserLogicException(Support::DiagState diagState,
                                               const Support::orvane_wstring& messageKey)
    : SESqlEngineException(diagState, Support::SQLENGINE_ERROR, messageKey)
{
}
} // namespace Orvane::SQLEngine
