/*
 * Converts text between pairs of encodings through tables of function pointers built at compile
 * time, one with 16-byte blocks and one purely scalar. Each kernel reads from the source's begin,
 * appends at the target's end and writes both offsets back when it stops, so a caller can resume
 * with the same spans. Little-endian loops do most of the work: big-endian targets are swapped in
 * place afterwards, and big-endian sources are mostly swapped into a scratch first. Whether SSSE3
 * blocks run is one process-wide atomic, consulted while converting rather than when a kernel is
 * looked up.
 */
#include "support/text/TranscodeKernels.h"

#include "support/text/TranscodeBlocksSsse3.h"

#include <array>
#include <atomic>
#include <memory>
#include <new>
#include <type_traits>

namespace Orvane::Support
{
using namespace Transcode;

std::int32_t TranscodeBuffer::Compact() noexcept
{
    const std::int32_t dropped = begin;
    if (dropped > 0)
    {
        // The two ranges can overlap, hence memmove: with begin 2 and end 10, bytes 2 to 9 move to
        // 0 to 7.
        std::memmove(data, data + begin, static_cast<std::size_t>(end - begin));
        // end is reduced while begin still holds the old offset; clearing begin first would leave
        // end too large.
        end -= begin;
        begin = 0;
    }
    return dropped;
}

namespace
{
// -1 until first asked; then 1 or 0. Constant-initialised, so valid at any point of the load.
constinit std::atomic<int> s_ssse3{-1};
} // namespace

bool Transcode::UseSsse3Blocks() noexcept
{
    // Relaxed order is enough because the flag guards no other data; threads that both find -1 ask
    // the same processor and get the same answer.
    int state = s_ssse3.load(std::memory_order_relaxed);
    if (state < 0)
    {
        __builtin_cpu_init();
        state = __builtin_cpu_supports("ssse3") ? 1 : 0;
        s_ssse3.store(state, std::memory_order_relaxed);
    }
    return state == 1;
}

void EnableSsse3TranscodeBlocks(bool enabled) noexcept
{
    __builtin_cpu_init();
    // The processor is asked even when enabled is true, so a caller cannot switch on instructions
    // it lacks. Storing 0 or 1 also replaces the -1, so UseSsse3Blocks no longer detects by
    // itself.
    s_ssse3.store(enabled && __builtin_cpu_supports("ssse3") ? 1 : 0, std::memory_order_relaxed);
}

namespace
{
// Tries one block step for the pair and tells whether another is worth trying; false sends
// Transcode to its scalar loop. The branch is chosen at compile time and the order matters: byte
// sources are taken first, so the last branch is left with UTF-32.
template <class Dec, class Enc> bool RunBlock(BlockCursor& c)
{
    constexpr bool byteSource = Dec::kUnit == 1;
    // Latin-1 bytes are their code points: every one widens, and narrowing keeps U+0000 to U+00FF.
    constexpr bool latin1Source = std::is_same_v<Dec, Latin1>;
    if constexpr (byteSource && std::is_same_v<Enc, Utf16LE>)
    {
        if (WidenBytes<2>(c, !latin1Source))
        {
            return true;
        }
        if constexpr (std::is_same_v<Dec, Utf8>)
        {
            return UseSsse3Blocks() ? Utf8ToUtf16RunSsse3(c) : Utf8ToUtf16Run(c);
        }
        return AsciiStep8<2>(c);
    }
    else if constexpr (byteSource && std::is_same_v<Enc, Utf32LE>)
    {
        return WidenBytes<4>(c, !latin1Source) || AsciiStep8<4>(c);
    }
    else if constexpr (byteSource)
    {
        // The ASCII-only flag is set even for Latin-1 here, because a byte target may encode the
        // upper half differently: 0xE9 is one byte in Latin-1 but two in UTF-8.
        return WidenBytes<1>(c, true) || AsciiStep8<1>(c);
    }
    else if constexpr (std::is_same_v<Dec, Utf16LE> && std::is_same_v<Enc, Utf16BE>)
    {
        return SwapUnits16<false>(c);
    }
    else if constexpr (std::is_same_v<Dec, Utf16BE> && std::is_same_v<Enc, Utf16LE>)
    {
        return SwapUnits16<true>(c);
    }
    else if constexpr (std::is_same_v<Dec, Utf16LE> && std::is_same_v<Enc, Utf8>)
    {
        return UseSsse3Blocks() ? Utf16ToUtf8RunSsse3(c) : Utf16ToUtf8Run(c);
    }
    else if constexpr (std::is_same_v<Dec, Utf16LE> && std::is_same_v<Enc, Latin1>)
    {
        return NarrowUnits16(c, 0x100);
    }
    else if constexpr (std::is_same_v<Dec, Utf16LE>)
    {
        // Windows-1252 agrees with Unicode on ASCII but not on 0x80 to 0x9F, so the limit is lower
        // than for Latin-1.
        return NarrowUnits16(c, 0x80);
    }
    else
    {
        return NarrowUnits32(c);
    }
}

// After a block fails, this many source bytes go through the scalar loop before blocks are tried
// again, so that text without runs does not pay for a failed block per character.
constexpr std::int32_t kScalarStretch = 16;

// Alternates between runs of blocks and single characters. The offsets live in locals and are
// stored at the one exit, so whatever ends the loop, source.begin and target.end cover exactly the
// characters converted. An empty source returns TRANSCODE_OK with both spans unchanged.
template <class Dec, class Enc, bool Simd>
std::int32_t Transcode(TranscodeBuffer& source, TranscodeBuffer& target)
{
    const Byte* src = source.data;
    std::int32_t in = source.begin;
    const std::int32_t end = source.end;
    Byte* dst = target.data;
    std::int32_t out = target.end;
    const std::int32_t capacity = target.capacity;
    std::int32_t result = TRANSCODE_OK;
    std::int32_t scalarUntil = in;
    while (in < end)
    {
        if constexpr (Simd)
        {
            if (in >= scalarUntil)
            {
                // The cursor works on copies of the offsets, which are taken back even though the
                // last step returned false, since earlier steps may have advanced them.
                BlockCursor cursor{src, in, end, dst, out, capacity};
                while (RunBlock<Dec, Enc>(cursor))
                {
                }
                in = cursor.in;
                out = cursor.out;
                // If the blocks stop at 40, single characters are decoded until in reaches 56 or
                // passes it, and then blocks get another try.
                scalarUntil = in + kScalarStretch;
                if (in >= end)
                {
                    break;
                }
            }
        }
        char32_t cp = 0;
        std::int32_t length = 0;
        result = Dec::Decode(src + in, end - in, cp, length);
        if (result != TRANSCODE_OK)
        {
            break;
        }
        // Checked before writing, so no part of a character reaches the target: with 2 bytes free,
        // a 3-byte character stops here, and in still points at its first byte.
        if (Enc::Size(cp) > capacity - out)
        {
            result = TRANSCODE_TARGET_FULL;
            break;
        }
        out += Enc::Write(cp, dst + out);
        in += length;
    }
    source.begin = in;
    target.end = out;
    return result;
}

// Big-endian targets: the little-endian kernel, then the bytes it wrote are swapped in place.
template <TranscodeKernel Kernel, int Unit>
std::int32_t ToBigEndian(TranscodeBuffer& source, TranscodeBuffer& target)
{
    // Bytes before this offset are earlier output already in its final order; swapping them again
    // would undo it.
    const std::int32_t start = target.end;
    const std::int32_t result = Kernel(source, target);
    const auto written = static_cast<std::size_t>(target.end - start);
    // Runs whatever the result, because characters written before an error or a full target count
    // as output too.
    Unit == 2 ? SwapBytes16(target.data + start, written) : SwapBytes32(target.data + start, written);
    return result;
}

// Runs the kernel on a swapped copy that starts at offset 0, so the bytes consumed there equal the
// bytes consumed in the source. The storage must hold at least source.end - source.begin bytes.
template <TranscodeKernel Kernel, int Unit>
std::int32_t ConvertSwappedScratch(TranscodeBuffer& source, TranscodeBuffer& target, Byte* storage)
{
    TranscodeBuffer scratch{0, 0, source.end - source.begin, storage, true};
    Unit == 2 ? CopySwapped16(source, scratch) : CopySwapped32(source, scratch);
    std::int32_t result = Kernel(scratch, target);
    // If the target fills after 6 of 10 bytes, begin moves by 6 and the other 4 are copied and
    // swapped again on the next call.
    source.begin += scratch.begin;
    // A trailing partial unit was not copied: the source does not end on a whole character.
    if (result == TRANSCODE_OK && source.begin < source.end)
    {
        // Given 5 bytes of UTF-16BE, the kernel sees 4 and reports success; the fifth turns that
        // into TRANSCODE_INCOMPLETE. Any other result of the kernel is kept.
        result = TRANSCODE_INCOMPLETE;
    }
    return result;
}

// Kept out of line so that the large array takes up stack only during this call and not when
// FromBigEndian goes to the heap.
template <TranscodeKernel Kernel, int Unit>
[[gnu::noinline]] std::int32_t ConvertOnStack(TranscodeBuffer& source, TranscodeBuffer& target)
{
    alignas(16) Byte storage[kTranscodeStackScratchLimit];
    return ConvertSwappedScratch<Kernel, Unit>(source, target, storage);
}

// Big-endian sources: the whole units are copied swapped into a scratch, on the stack up to
// 128 KB, and the little-endian kernel converts the scratch.
template <TranscodeKernel Kernel, int Unit>
std::int32_t FromBigEndian(TranscodeBuffer& source, TranscodeBuffer& target)
{
    const std::int32_t n = source.end - source.begin;
    if (n <= kTranscodeStackScratchLimit)
    {
        return ConvertOnStack<Kernel, Unit>(source, target);
    }
    // A failed allocation throws std::bad_alloc while both spans are still unchanged.
    const std::unique_ptr<Byte[]> heap(new Byte[static_cast<std::size_t>(n)]);
    return ConvertSwappedScratch<Kernel, Unit>(source, target, heap.get());
}

using KernelTable = std::array<std::array<TranscodeKernel, 7>, 7>;

// Pairs left unassigned stay null, which is how a missing kernel is reported: equal encodings,
// UTF-16 to or from UTF-32, and UTF-32 to anything but UTF-8.
template <bool Simd> constexpr KernelTable BuildKernelTable()
{
    // These kernels are named because each serves twice, as a table entry and as the template
    // argument of a big-endian wrapper.
    constexpr TranscodeKernel u8ToU16 = &Transcode<Utf8, Utf16LE, Simd>;
    constexpr TranscodeKernel u8ToU32 = &Transcode<Utf8, Utf32LE, Simd>;
    constexpr TranscodeKernel u16ToU8 = &Transcode<Utf16LE, Utf8, Simd>;
    constexpr TranscodeKernel u16ToL1 = &Transcode<Utf16LE, Latin1, Simd>;
    constexpr TranscodeKernel u16ToW = &Transcode<Utf16LE, Windows1252, Simd>;
    constexpr TranscodeKernel u32ToU8 = &Transcode<Utf32LE, Utf8, Simd>;
    constexpr TranscodeKernel l1ToU16 = &Transcode<Latin1, Utf16LE, Simd>;
    constexpr TranscodeKernel l1ToU32 = &Transcode<Latin1, Utf32LE, Simd>;
    constexpr TranscodeKernel wToU16 = &Transcode<Windows1252, Utf16LE, Simd>;

    KernelTable t{};
    // UTF-8
    t[0][1] = u8ToU16;
    t[0][2] = &ToBigEndian<u8ToU16, 2>;
    t[0][3] = u8ToU32;
    t[0][4] = &ToBigEndian<u8ToU32, 4>;
    t[0][5] = &Transcode<Utf8, Latin1, Simd>;
    t[0][6] = &Transcode<Utf8, Windows1252, Simd>;
    // UTF-16LE
    t[1][0] = u16ToU8;
    // The two UTF-16 byte orders convert directly, since the block step itself swaps units; no
    // scratch or second pass is needed.
    t[1][2] = &Transcode<Utf16LE, Utf16BE, Simd>;
    t[1][5] = u16ToL1;
    t[1][6] = u16ToW;
    // UTF-16BE
    t[2][0] = &FromBigEndian<u16ToU8, 2>;
    t[2][1] = &Transcode<Utf16BE, Utf16LE, Simd>;
    t[2][5] = &FromBigEndian<u16ToL1, 2>;
    t[2][6] = &FromBigEndian<u16ToW, 2>;
    // UTF-32
    t[3][0] = u32ToU8;
    t[4][0] = &FromBigEndian<u32ToU8, 4>;
    // ISO-8859-1
    t[5][0] = &Transcode<Latin1, Utf8, Simd>;
    t[5][1] = l1ToU16;
    t[5][2] = &ToBigEndian<l1ToU16, 2>;
    t[5][3] = l1ToU32;
    t[5][4] = &ToBigEndian<l1ToU32, 4>;
    t[5][6] = &Transcode<Latin1, Windows1252, Simd>;
    // Windows-1252
    t[6][0] = &Transcode<Windows1252, Utf8, Simd>;
    t[6][1] = wToU16;
    t[6][2] = &ToBigEndian<wToU16, 2>;
    t[6][5] = &Transcode<Windows1252, Latin1, Simd>;
    return t;
}

constexpr KernelTable kKernels = BuildKernelTable<true>();
constexpr KernelTable kScalarKernels = BuildKernelTable<false>();

// Target bytes per four source bytes, row = source, column = target.
constexpr std::int32_t kBounds[7][7] = {
    {4, 8, 8, 16, 16, 4, 4},  // UTF-8: up to four characters
    {6, 4, 4, 8, 8, 2, 2},    // UTF-16: two units (a pair is 4 bytes of UTF-8)
    {6, 4, 4, 8, 8, 2, 2},    //
    {4, 4, 4, 4, 4, 1, 1},    // UTF-32: one character
    {4, 4, 4, 4, 4, 1, 1},    //
    {8, 8, 8, 16, 16, 4, 4},  // ISO-8859-1: four characters, at most 2 bytes of UTF-8 each
    {12, 8, 8, 16, 16, 4, 4}, // Windows-1252: U+20AC and others take 3 bytes of UTF-8
};

bool IsKernelIndex(std::int32_t index)
{
    return index >= 0 && index < 7;
}
} // namespace

TranscodeKernel GetTranscodeKernel(std::int32_t sourceIndex, std::int32_t targetIndex) noexcept
{
    // The range check must come before the subscript: kKernelIndexNone is 7, one past the last
    // row.
    return IsKernelIndex(sourceIndex) && IsKernelIndex(targetIndex) ? kKernels[sourceIndex][targetIndex]
                                                                    : nullptr;
}

TranscodeKernel GetScalarTranscodeKernel(std::int32_t sourceIndex, std::int32_t targetIndex) noexcept
{
    return IsKernelIndex(sourceIndex) && IsKernelIndex(targetIndex) ? kScalarKernels[sourceIndex][targetIndex]
                                                                    : nullptr;
}

std::int32_t GetTranscodeBound(std::int32_t sourceIndex, std::int32_t targetIndex, std::int32_t n) noexcept
{
    if (!IsKernelIndex(sourceIndex) || !IsKernelIndex(targetIndex))
    {
        return -1;
    }
    // Rates per four bytes keep ratios such as 1.5 whole: 2 bytes of UTF-16 to UTF-8 give 2 * 6 /
    // 4 = 3. The product needs 64 bits: 1,000,000,000 bytes of Windows-1252 to UTF-8 come to
    // 3,000,000,000, which is then clamped to INT32_MAX.
    const std::int64_t bound = std::int64_t(n) * kBounds[sourceIndex][targetIndex] / 4;
    return bound > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(bound);
}

void SwapBytes16(unsigned char* data, std::size_t byteLength) noexcept
{
    std::size_t i = 0;
    for (; i + 16 <= byteLength; i += 16)
    {
        auto* p = reinterpret_cast<__m128i*>(data + i);
        const __m128i v = _mm_loadu_si128(p);
        // In each 16-bit lane one shift moves the low byte up and the other the high byte down:
        // 0x1234 gives 0x3400 | 0x0012 = 0x3412.
        _mm_storeu_si128(p, _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8)));
    }
    // Takes the up to seven units left over; an odd last byte stays as it is.
    for (; i + 2 <= byteLength; i += 2)
    {
        std::swap(data[i], data[i + 1]);
    }
}

void SwapBytes32(unsigned char* data, std::size_t byteLength) noexcept
{
    std::size_t i = 0;
    for (; i + 16 <= byteLength; i += 16)
    {
        auto* p = reinterpret_cast<__m128i*>(data + i);
        __m128i v = _mm_loadu_si128(p);
        v = _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8)); // bytes within halves
        // 0xB1 exchanges neighbouring 16-bit words: 0x11223344 is 0x22114433 after the line above
        // and 0x44332211 after this one.
        v = _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, 0xB1), 0xB1);  // the two halves
        _mm_storeu_si128(p, v);
    }
    for (; i + 4 <= byteLength; i += 4)
    {
        std::swap(data[i], data[i + 3]);
        std::swap(data[i + 1], data[i + 2]);
    }
}

namespace
{
template <int Unit> void CopySwapped(const TranscodeBuffer& source, TranscodeBuffer& scratch) noexcept
{
    // Each division drops a partial unit: 7 source bytes with Unit 4 give one unit, and the other
    // 3 bytes are left for the caller to notice.
    const std::int32_t units =
        std::min((source.end - source.begin) / Unit, (scratch.capacity - scratch.end) / Unit);
    if (units <= 0)
    {
        return; // also keeps an empty span's null data away from memcpy
    }
    const std::size_t bytes = static_cast<std::size_t>(units) * Unit;
    unsigned char* out = scratch.data + scratch.end;
    std::memcpy(out, source.data + source.begin, bytes);
    Unit == 2 ? SwapBytes16(out, bytes) : SwapBytes32(out, bytes);
    scratch.end += static_cast<std::int32_t>(bytes);
}
} // namespace

void CopySwapped16(const TranscodeBuffer& source, TranscodeBuffer& scratch) noexcept
{
    CopySwapped<2>(source, scratch);
}

void CopySwapped32(const TranscodeBuffer& source, TranscodeBuffer& scratch) noexcept
{
    CopySwapped<4>(source, scratch);
}
} // namespace Orvane::Support
