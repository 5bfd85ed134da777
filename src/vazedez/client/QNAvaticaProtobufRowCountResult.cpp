/*
 * Refuses column access on a result that carries only a row count: both methods throw
 * "InvalidColumnNum" with the index they were given, whatever it is, and leave the target
 * untouched, so callers should ask GetResultKind before reading columns.
 */
#include "vazedez/client/QNAvaticaProtobufRowCountResult.h"

#include "dsi/DSIException.h"
#include "support/numbers/NumberConverter.h"
#include "support/trace/TraceMacros.h"

namespace Orvane::Vazedez
{
void QNAvaticaProtobufRowCountResult::SetColumnNeeded(std::uint16_t column, bool)
{
    ORVANE_THROW(DSI::BadColumnException(Support::orvane_wstring("InvalidColumnNum"),
                                         {Support::NumberConverter::ConvertUInt16ToWString(column)}));
}

bool QNAvaticaProtobufRowCountResult::RetrieveData(std::uint16_t column, Support::SqlData&, std::int64_t, std::int64_t)
{
    ORVANE_THROW(DSI::BadColumnException(Support::orvane_wstring("InvalidColumnNum"),
                                         {Support::NumberConverter::ConvertUInt16ToWString(column)}));
}
} // namespace Orvane::Vazedez
