// Converts one column of a block of rows from its SQL type into the application's C type: one
// value and one 32-bit length per row, each row's problems posted to the listener, never thrown.
#pragma once

#include "support/conversion/bulk/SqlToCBulkSource.h"

#include <cstdint>

namespace Orvane::Support
{
class IBulkWarningListener;

class ISqlToCBulkConverter
{
public:
    virtual ~ISqlToCBulkConverter() = default;
    // Writes row i's value at target + i * targetStride (nothing when target is null) and its
    // length at indicators + i * indicatorStride: the produced length, kBulkNullLength for NULL,
    // targetLength for a row that produced nothing. Returns the rows converted. Only a source
    // of no layout it reads (InvalidArgument) or of a custom layout (InvalidOperation) throws.
    virtual std::uint32_t Convert(const SqlToCBulkSource& source, void* target, std::int32_t targetLength,
                                  std::int32_t targetStride, std::int32_t* indicators,
                                  std::int32_t indicatorStride, IBulkWarningListener& listener) = 0;
    // Whether Convert reads sources of the layout (every converter reads the strided and the
    // indexed one).
    virtual bool ReadsLayout(std::int32_t layout) const
    {
        return layout == kBulkLayoutStrided || layout == kBulkLayoutIndexed;
    }
    // A source of a custom layout (0x8000 and above).
    virtual std::uint32_t ConvertCustom(const SqlToCBulkSource& source, void* target,
                                        std::int32_t targetLength, std::int32_t targetStride,
                                        std::int32_t* indicators, std::int32_t indicatorStride,
                                        IBulkWarningListener& listener) = 0;
};
} // namespace Orvane::Support
