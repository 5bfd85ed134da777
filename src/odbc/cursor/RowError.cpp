/*
 * Posts a value's failure with a row and column, taking from the caller only what the error leaves
 * negative.
 */
#include "odbc/cursor/RowError.h"

#include "odbc/diagnostics/DiagManager.h"
#include "support/exceptions/ErrorException.h"
#include "support/utilities/SaturateToInt32.h"

namespace Orvane::ODBC
{
void PostRowError(DiagManager& diagnostics, Support::ErrorException& error, std::int64_t row,
                  std::uint16_t column)
{
    if (error.GetRowNumber() >= 0 && error.GetColumnNumber() >= 0)
    {
        diagnostics.PostError(error);
        return;
    }
    // An error with row -1 and column 3, raised for row 7 and column 5, is posted for row 7,
    // column 3. A row number too large for 32 bits is saturated.
    Support::ErrorException located(error.GetDiagState(), error.GetComponentId(), error.GetMessageKeyOrText(),
                                    error.GetMessageParameters(),
                                    error.GetRowNumber() < 0 ? Support::SaturateToInt32(row)
                                                             : error.GetRowNumber(),
                                    error.GetColumnNumber() < 0 ? column : error.GetColumnNumber());
    diagnostics.PostError(located);
}
} // namespace Orvane::ODBC
