// The system's own transcoders for the seven common encodings (UTF-8, UTF-16LE/BE, UTF-32LE/BE,
// ISO-8859-1, Windows-1252): plain functions over two byte spans that report how they stopped,
// so that callers can resume, refill or hand the rest to ICU.
#pragma once

#include "support/text/EncodingType.h"

#include <cstddef>
#include <cstdint>

namespace Orvane::Support
{
// A span a kernel works on. A source is read from begin to end and begin advances as characters
// are consumed; a target is written from end up to capacity and end advances. Offsets in bytes.
struct TranscodeBuffer
{
    std::int32_t begin = 0;
    std::int32_t end = 0;
    std::int32_t capacity = 0;
    unsigned char* data = nullptr;
    bool borrowed = true; // the storage is not owned by the span

    // Moves the bytes between begin and end to the start; returns the bytes dropped.
    std::int32_t Compact() noexcept;
};

// Kernel results. Everything before the source's begin has been written; a kernel never writes
// part of a character.
inline constexpr std::int32_t TRANSCODE_OK = 0;           // the source is consumed to its end
inline constexpr std::int32_t TRANSCODE_INVALID = -1;     // the character at begin is invalid
inline constexpr std::int32_t TRANSCODE_INCOMPLETE = -2;  // the source ends inside a character
inline constexpr std::int32_t TRANSCODE_TARGET_FULL = -3; // the next character does not fit

using TranscodeKernel = std::int32_t (*)(TranscodeBuffer& source, TranscodeBuffer& target);

// Kernel index: 0 to 6 are the encodings of the same numbers, ibm-5348 is Windows-1252, every
// other encoding is 7, which has no kernels.
inline constexpr std::int32_t kKernelIndexNone = 7;
constexpr std::int32_t ToKernelIndex(EncodingType encoding) noexcept
{
    if (encoding >= kEncUtf8 && encoding <= kEncCp1252)
    {
        return encoding;
    }
    return encoding == kEncIbm5348 ? kEncCp1252 : kKernelIndexNone;
}

// The kernel for a pair of kernel indexes, or null. The scalar table gives the same kernels
// without their 16-byte blocks (they must produce exactly the same output).
TranscodeKernel GetTranscodeKernel(std::int32_t sourceIndex, std::int32_t targetIndex) noexcept;
TranscodeKernel GetScalarTranscodeKernel(std::int32_t sourceIndex, std::int32_t targetIndex) noexcept;

// The blocks that need SSSE3 run where the processor has it; turning them off leaves the SSE2
// blocks, so that tests check those on any processor.
void EnableSsse3TranscodeBlocks(bool enabled) noexcept;

// The most target bytes n source bytes can produce; -1 for an index above 6.
std::int32_t GetTranscodeBound(std::int32_t sourceIndex, std::int32_t targetIndex, std::int32_t n) noexcept;

// Byte-order swaps of every whole 16- or 32-bit unit, in place.
void SwapBytes16(unsigned char* data, std::size_t byteLength) noexcept;
void SwapBytes32(unsigned char* data, std::size_t byteLength) noexcept;
// Copies whole units with swapped bytes from the source's begin to the scratch's end, as many as
// both allow, and advances the scratch's end.
void CopySwapped16(const TranscodeBuffer& source, TranscodeBuffer& scratch) noexcept;
void CopySwapped32(const TranscodeBuffer& source, TranscodeBuffer& scratch) noexcept;

// Above this many bytes the byte-swap pre-pass of big-endian sources takes its scratch from the
// heap instead of the stack.
inline constexpr std::int32_t kTranscodeStackScratchLimit = 131072;
} // namespace Orvane::Support
