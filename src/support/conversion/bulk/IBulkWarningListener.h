// The listener of a bulk conversion: it receives each row's conversion results and carries the
// current row number (1 for the first row of a fetch), which the converter steps row by row.
#pragma once

#include "support/conversion/IWarningListener.h"

#include <cstdint>

namespace Orvane::Support
{
class IBulkWarningListener : public IWarningListener
{
public:
    // Valid for the whole Convert call.
    virtual std::int32_t* GetRowNumber() = 0;
    virtual void SetRowNumber(const std::int32_t& row) = 0;
};
} // namespace Orvane::Support
