#include "odbc/descriptor/ExactNumericSize.h"

#include "odbc/exceptions/ODBCExceptions.h"
#include "support/numbers/NumberConverter.h"
#include "support/trace/TraceMacros.h"

namespace Orvane::ODBC
{
using Support::NumberConverter;

void CheckExactNumericSize(std::uint64_t precision, std::int64_t scale, std::uint64_t largestPrecision)
{
    // A scale outside 0 to the precision describes no exact number.
    if (scale < 0 || static_cast<std::uint64_t>(scale) > precision)
    {
        ORVANE_THROW(OdbcError(Support::DIAG_INVALID_PRECISION_OR_SCALE, "DecimalDigitsAboveColumnSize",
                               {NumberConverter::ConvertInt64ToWString(scale),
                                NumberConverter::ConvertUInt64ToWString(precision)}));
    }
    if (largestPrecision != 0 && precision > largestPrecision)
    {
        ORVANE_THROW(OdbcError(Support::DIAG_INVALID_PRECISION_OR_SCALE, "ColumnSizeAboveLargestPrecision",
                               {NumberConverter::ConvertUInt64ToWString(precision),
                                NumberConverter::ConvertUInt64ToWString(largestPrecision)}));
    }
}
} // namespace Orvane::ODBC
