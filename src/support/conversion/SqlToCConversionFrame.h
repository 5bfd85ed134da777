// The part every single-value SQL-to-C converter shares: a null source only sets the target's
// null flag (22002 when the application gave no indicator to tell it by); otherwise the value goes to the target's address (none when it has no buffer) within
// the target's buffer length, the produced length becomes the indicator, and the most severe
// result posted is handed to the caller.
#pragma once

#include "support/OdbcTypes.h"
#include "support/conversion/SimpleWarningListener.h"
#include "support/typed_data/SqlCData.h"
#include "support/typed_data/SqlData.h"

#include <memory>

namespace Orvane::Support
{
// step(sourceBytes, sourceLength, targetAddress or null, capacity, listener) returns the length to
// report as the indicator.
template <typename Step>
std::unique_ptr<ConversionResult> RunSqlToCConversion(SqlData& source, SqlCData& target, Step&& step)
{
    if (source.IsNull())
    {
        target.SetNull(true);
        return target.HasIndicator()
                   ? nullptr
                   : std::make_unique<ConversionResult>(ConversionResult::NULL_IND_PTR_NOT_SUPPLIED());
    }
    target.SetNull(false);
    SimpleWarningListener listener;
    void* address = target.GetTargetAddress();
    // The buffer as it is now: an application may bind a shorter one between calls.
    const SQLLEN capacity = address != nullptr ? target.GetBufferLength() : 0;
    const SQLLEN length = step(static_cast<const void*>(source.GetBuffer()), source.GetLength(), address, capacity,
                               static_cast<IWarningListener&>(listener));
    target.SetLengthOrIndicator(length);
    return listener.TakeResult();
}
} // namespace Orvane::Support
