// Converts character data from one byte encoding into another piece by piece, into successive
// target buffers, keeping its place in the source between calls.
#pragma once

#include "support/text/EncodingType.h"

#include <cstdint>

namespace Orvane::Support
{
class IStreamConverter
{
public:
    virtual ~IStreamConverter() = default;

    // SQL_NTS measures the source to its terminator; returns the length taken.
    virtual std::int32_t SetSource(const void* data, std::int32_t byteLength) = 0;
    // A new target; its length must be given (SQL_NTS cannot describe an output buffer).
    virtual std::int32_t SetTarget(void* buffer, std::int32_t byteLength) = 0;
    virtual bool HasEncodings(EncodingType source, EncodingType target) const = 0;
    // The bytes placed in the current target (never counting the terminator); -1 when the target
    // is not full and returnCount is false.
    virtual std::int32_t Convert(bool returnCount) = 0;
    // The last target did not receive everything.
    virtual bool HasMoreData() const = 0;
    virtual void Reset() = 0;
    // The last source ended inside a character that no further source completed.
    virtual bool HoldsPartialCharacter() const { return false; }

protected:
    virtual void DoConvert() = 0;
    virtual void DoConvertWithNul() = 0;
};
} // namespace Orvane::Support
