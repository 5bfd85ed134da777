// Moving kernel text between its narrow form and a target encoding: the formatting kernels write
// ASCII and widen it one byte per code unit; the parsing kernels narrow wide text to one byte per
// code unit before they read it.
#pragma once

#include "support/OdbcTypes.h"
#include "support/conversion/IWarningListener.h"
#include "support/text/EncodingType.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace Orvane::Support
{
class TDWExactNumericType;

// The narrow copy of wide text: Size bytes with the terminator, null after a failed narrowing.
struct OwnedCharArray
{
    std::size_t Size = 0;
    std::unique_ptr<char[]> Data;

    // The characters before the terminator.
    std::size_t Length() const { return Size == 0 ? 0 : Size - 1; }
};

namespace ConversionKernels
{
// Writes the n narrow characters and a zero code unit in the encoding into the target. The
// length holds the capacity in bytes on entry and n times the code-unit width on return. Returns
// true when they did not fit; the whole capacity is then zero-filled. A null target only sets
// the length.
bool ConvertCharToWCharBuffer(const char* text, std::size_t n, void* target, SQLLEN& length, EncodingType encoding);

// The low byte of every whole code unit of the text, NUL-terminated; a code unit above 255
// leaves the array empty (the caller then posts 22018). A trailing partial unit is not read.
void ConvertWCharToCharBuffer(OwnedCharArray& out, const void* source, std::size_t byteLength,
                              EncodingType encoding);

// A fixed word ("NaN", "INFINITY") into a narrow or wide target: whole or, when it does not fit
// with its terminator, not at all with 22003 (info 2). The length becomes the word's length.
void CopyStringToCharBuffer(std::string_view text, char* target, SQLLEN& length, IWarningListener& listener);
void CopyWStringToWCharBuffer(std::string_view text, void* target, SQLLEN& length, EncodingType encoding,
                              IWarningListener& listener);

// 01S07 by sign when the value has non-zero digits after the point.
void PostFractionalTruncIfFraction(const TDWExactNumericType& value, IWarningListener& listener);

// The last step of a single-field interval other than SECOND, whose source fraction is dropped
// without a result; returns 0.
std::int32_t FinishIntegralIntervalField();
} // namespace ConversionKernels
} // namespace Orvane::Support
