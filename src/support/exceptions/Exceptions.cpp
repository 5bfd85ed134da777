// Constructors of the exception subclasses.
#include "support/exceptions/InvalidArgumentException.h"
#include "support/exceptions/ProductException.h"
#include "support/exceptions/SEExceptions.h"
#include "support/exceptions/SupportException.h"

namespace Orvane::Support
{
SupportException::SupportException(const SupportError& error)
    : ErrorException(error.m_diagState, SUPPORT_ERROR, error.m_msgKey, error.m_rowNumber, error.m_columnNumber)
{
}

// Passing parameters, even an empty list, marks the exception as having them. LoadMessage then
// uses the source's parameter overload and may append the list to the text.
SupportException::SupportException(const SupportError& error, const MessageParameters& msgParams)
    : ErrorException(error.m_diagState, SUPPORT_ERROR, error.m_msgKey, msgParams, error.m_rowNumber,
                     error.m_columnNumber)
{
}

// There is no error table entry behind this one: the caller gives the key, the state is always
// DIAG_GENERAL_ERROR, and row and column stay at -1.
ProductException::ProductException(const orvane_wstring& messageKey)
    : ErrorException(DIAG_GENERAL_ERROR, SUPPORT_ERROR, messageKey)
{
}

ProductException::ProductException(const orvane_wstring& messageKey, const MessageParameters& msgParams)
    : ErrorException(DIAG_GENERAL_ERROR, SUPPORT_ERROR, messageKey, msgParams)
{
}

// The argument takes the path of a message key, so the message is not marked as built and
// GetMessageText still asks the source for it.
StartupInitException::StartupInitException(const orvane_wstring& text) : ProductException(text) {}

InvalidArgumentException::InvalidArgumentException(const SupportError& error)
    : ErrorException(error.m_diagState, SUPPORT_ERROR, error.m_msgKey, error.m_rowNumber, error.m_columnNumber)
{
}

InvalidArgumentException::InvalidArgumentException(const SupportError& error, const MessageParameters& msgParams)
    : ErrorException(error.m_diagState, SUPPORT_ERROR, error.m_msgKey, msgParams, error.m_rowNumber,
                     error.m_columnNumber)
{
}

// The tag only selects this overload. The key is looked up under DSI_ERROR instead of
// SUPPORT_ERROR, and the error's own diagnostic state gives way to DIAG_GENERAL_ERROR; its row and
// column are kept.
InvalidArgumentException::InvalidArgumentException(DsiComponentTag, const SupportError& error,
                                                   const MessageParameters& msgParams)
    : ErrorException(DIAG_GENERAL_ERROR, DSI_ERROR, error.m_msgKey, msgParams, error.m_rowNumber,
                     error.m_columnNumber)
{
}

InvalidArgumentException::InvalidArgumentException(const orvane_wstring& messageKey,
                                                   const MessageParameters& msgParams)
    : ErrorException(DIAG_GENERAL_ERROR, SUPPORT_ERROR, messageKey, msgParams)
{
}

InvalidOperationException::InvalidOperationException(const SupportError& error, const MessageParameters& msgParams)
    : ErrorException(error.m_diagState, SUPPORT_ERROR, error.m_msgKey, msgParams, error.m_rowNumber,
                     error.m_columnNumber)
{
}

// As with the tagged InvalidArgumentException, only the key and position come from the error, not
// its diagnostic state.
InvalidOperationException::InvalidOperationException(DsiComponentTag, const SupportError& error,
                                                     const MessageParameters& msgParams)
    : ErrorException(DIAG_GENERAL_ERROR, DSI_ERROR, error.m_msgKey, msgParams, error.m_rowNumber,
                     error.m_columnNumber)
{
}

// The key is fixed, so the parameters alone tell one such error from another.
InvalidOperationException::InvalidOperationException(const MessageParameters& msgParams)
    : ErrorException(DIAG_GENERAL_ERROR, SUPPORT_ERROR, orvane_wstring("InvalidOperation"), msgParams)
{
}
} // namespace Orvane::Support

namespace Orvane::SQLEngine
{
// SQLENGINE_ERROR has to go with keys from the SQL-engine table, since the message source receives
// the component together with the key.
SESqlErrorException::SESqlErrorException(const SEError& error)
    : SESqlEngineException(error.m_diagState, Support::SQLENGINE_ERROR, error.m_msgKey, error.m_rowNumber,
                           error.m_columnNumber)
{
}

SESqlErrorException::SESqlErrorException(const SEError& error, const Support::MessageParameters& msgParams)
    : SESqlEngineException(error.m_diagState, Support::SQLENGINE_ERROR, error.m_msgKey, msgParams,
                           error.m_rowNumber, error.m_columnNumber)
{
}
} // namespace Orvane::SQLEngine
