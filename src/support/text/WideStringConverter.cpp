/*
 * Turns encoded bytes into UTF-16 wide strings and back by trying the cheapest route first: a byte
 * copy, then a kernel, then ICU. A kernel result counts only when it is TRANSCODE_OK; with another
 * answer ICU converts the whole text again from its start. ICU converters are borrowed through
 * AutoPoolConverter, whose destructor puts them back even when an exception leaves the scope, so
 * the failure paths reset a converter before they throw. Callers size a target with one of the
 * length methods and then convert into it, learning through a flag whether the text fitted.
 */
#include "support/text/WideStringConverter.h"

#include "support/text/EncodingUtils.h"
#include "support/utilities/MemUtils.h"
#include "support/text/TextErrors.h"
#include "support/text/TranscodeKernels.h"
#include "support/text/orvane_wstring.h"

#include <algorithm>
#include <cstdint>
#include <emmintrin.h>
#include <unicode/ucnv.h>
#include <unicode/unistr.h>

namespace Orvane::Support
{
namespace
{
constexpr std::int32_t kNts = -3; // SQL_NTS

// Returns normally for every other status, so callers follow it with their own handling. It has to
// come before a general conversion error, or exhausted memory would be reported as bad text.
void ThrowOnAllocationFailure(UErrorCode status)
{
    if (status == U_MEMORY_ALLOCATION_ERROR)
    {
        ThrowOutOfMemory();
    }
}

// The byte length that needs no measuring: none for a null text, the code units themselves for
// UTF-16LE.
bool DirectByteLength(const char16_t* text, std::int32_t length, EncodingType encoding, std::int32_t& bytes)
{
    if (text == nullptr || encoding == kEncUtf16Le)
    {
        bytes = text == nullptr ? 0 : 2 * length;
        return true;
    }
    return false;
}

// The UTF-8 length of UTF-16 text, or -1 when it holds an unpaired surrogate (whose substitute
// the converter chooses). Every unit is one byte, one more from U+0080 and one more from U+0800;
// a surrogate counts two, so that a pair makes four. Eight units at a time while no surrogate
// is among them.
std::int64_t Utf8LengthOf(const char16_t* text, std::int32_t length)
{
    const __m128i zero = _mm_setzero_si128();
    // A unit ANDed with 0xFF80 is zero exactly when it is below U+0080, and with 0xF800 when it is
    // below U+0800. The comparison yields -1 in such lanes, and subtracting that from zero makes
    // it a 1 that can be summed.
    const auto below = [zero](__m128i v, short mask)
    {
        // 1 in each lane below the limit the mask tests.
        return _mm_sub_epi16(zero, _mm_cmpeq_epi16(_mm_and_si128(v, _mm_set1_epi16(mask)), zero));
    };
    std::int64_t bytes = 0;
    std::int32_t i = 0;
    while (i < length)
    {
        if (i + 8 <= length)
        {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
            const __m128i top = _mm_and_si128(v, _mm_set1_epi16(static_cast<short>(0xF800)));
            // Surrogates are the units whose top five bits equal those of 0xD800. A block holding
            // one falls through to the single-unit code below, which also handles a tail shorter
            // than eight units.
            if (_mm_movemask_epi8(_mm_cmpeq_epi16(top, _mm_set1_epi16(static_cast<short>(0xD800)))) == 0)
            {
                // The lanes below U+0080 and below U+0800 each save a byte of the three.
                const __m128i saved = _mm_sad_epu8(
                    _mm_add_epi16(below(v, static_cast<short>(0xFF80)), below(v, static_cast<short>(0xF800))), zero);
                // Starts from three bytes for each of the eight lanes and subtracts the savings,
                // which the sum left in two 64-bit halves. Eight ASCII units save two each, giving
                // 24 - 16 = 8; eight units of U+00E9 save one each, giving 24 - 8 = 16.
                bytes += 24 - _mm_cvtsi128_si32(saved) - _mm_cvtsi128_si32(_mm_srli_si128(saved, 8));
                i += 8;
                continue;
            }
        }
        const char16_t unit = text[i];
        if (unit < 0x80)
        {
            bytes += 1;
        }
        else if (unit < 0x800)
        {
            bytes += 2;
        }
        else if (unit < 0xD800 || unit > 0xDFFF)
        {
            bytes += 3;
        }
        else if (unit <= 0xDBFF && i + 1 < length && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
        {
            bytes += 4;
            // Steps over the low half as well, so that the next round does not meet it alone and
            // report it as unpaired.
            ++i;
        }
        else
        {
            return -1;
        }
        ++i;
    }
    return bytes;
}
} // namespace

UConverter* OpenIcuConverter(EncodingType encoding)
{
    // A null name must not reach ucnv_open, which would open ICU's default converter for it. It
    // leaves the converter null instead and ends in the error below, with an empty name.
    const char* name = GetCanonicalEncodingName(encoding);
    UErrorCode status = U_ZERO_ERROR;
    UConverter* converter = name != nullptr ? ucnv_open(name, &status) : nullptr;
    // Warnings other than an ambiguous alias are refused too, so a converter can be open on this
    // path and has to be closed before the throw.
    if (converter == nullptr || (status != U_ZERO_ERROR && status != U_AMBIGUOUS_ALIAS_WARNING))
    {
        if (converter != nullptr)
        {
            ucnv_close(converter);
        }
        ThrowOnAllocationFailure(status);
        ThrowTextError("ICUCreateUConverterErr", orvane_wstring(name != nullptr ? name : ""));
    }
    return converter;
}

// The pool is held by reference, so the owner must outlive this object. The lock covers only the
// look into the idle list; opening a converter happens after it is released, so other threads need
// not wait for ICU. If opening throws, the destructor does not run and nothing enters the pool.
AutoPoolConverter::AutoPoolConverter(WideStringConverter& owner, EncodingType encoding)
    : m_pool(owner.m_pools.at(static_cast<std::size_t>(encoding)))
{
    {
        const std::lock_guard<std::mutex> guard(m_pool.lock);
        if (!m_pool.idle.empty())
        {
            m_converter = m_pool.idle.back();
            m_pool.idle.pop_back();
        }
    }
    if (m_converter == nullptr)
    {
        m_converter = OpenIcuConverter(encoding);
    }
}

AutoPoolConverter::~AutoPoolConverter()
{
    const std::lock_guard<std::mutex> guard(m_pool.lock);
    try
    {
        // Growing the list can throw, and an exception leaving a destructor would end the process.
        // The converter goes back in whatever state it is in, which is why a user whose conversion
        // failed calls Reset first.
        m_pool.idle.push_back(m_converter);
    }
    catch (...)
    {
        ucnv_close(m_converter); // no room to keep it idle
    }
}

void AutoPoolConverter::Reset() noexcept
{
    ucnv_reset(m_converter);
}

WideStringConverter::~WideStringConverter()
{
    // Closes idle converters only and takes no lock: each borrowed converter must have been
    // returned before this runs, since its return touches the pool.
    for (ConverterPool& pool : m_pools)
    {
        for (UConverter* converter : pool.idle)
        {
            ucnv_close(converter);
        }
    }
}

std::size_t WideStringConverter::GetIdleConverterCount(EncodingType encoding)
{
    // Converters on loan are not counted, and the number may be out of date as soon as the lock is
    // released.
    ConverterPool& pool = m_pools.at(static_cast<std::size_t>(encoding));
    const std::lock_guard<std::mutex> guard(pool.lock);
    return pool.idle.size();
}

void WideStringConverter::ConvertToWString(const void* source, std::int32_t byteLength, EncodingType encoding,
                                           orvane_wstring& out)
{
    if (source == nullptr)
    {
        out.Clear();
        return;
    }
    if (byteLength == kNts)
    {
        byteLength = GetNulTerminatedStringLength(source, encoding);
    }
    if (byteLength < 0)
    {
        ThrowInvalidArgument("WideStringConverter::ConvertToWString", __FILE__, __LINE__);
    }
    // An empty source gives an empty string, not a null one: acquiring the buffer creates the text
    // if there was none, and releasing it sets the length to zero.
    if (byteLength == 0)
    {
        out.AcquireBuffer(0);
        out.ReleaseBuffer(0);
        return;
    }
    if (encoding == kEncUtf16Le)
    {
        char16_t* buffer = out.AcquireBuffer(byteLength);
        // An odd last byte is half a code unit and is dropped: of 7 bytes, 6 are copied and the
        // release sets a length of 3 units.
        MemCopy(buffer, static_cast<std::size_t>(byteLength), source,
                static_cast<std::size_t>(byteLength & ~1));
        out.ReleaseBuffer(byteLength);
        return;
    }
    const std::int32_t index = ToKernelIndex(encoding);
    if (TranscodeKernel kernel = GetTranscodeKernel(index, kEncUtf16Le))
    {
        // The bound is in bytes, as AcquireBuffer expects, and to.end later gives the bytes
        // written, which ReleaseBuffer halves into units.
        const std::int32_t bound = GetTranscodeBound(index, kEncUtf16Le, byteLength);
        TranscodeBuffer from{0, byteLength, byteLength,
                             static_cast<unsigned char*>(const_cast<void*>(source)), true};
        TranscodeBuffer to{0, 0, bound, reinterpret_cast<unsigned char*>(out.AcquireBuffer(bound)), true};
        if (kernel(from, to) == TRANSCODE_OK)
        {
            out.ReleaseBuffer(to.end);
            return;
        }
        out.ReleaseBuffer(0); // invalid or cut text: ICU substitutes
    }
    AutoPoolConverter converter(*this, encoding);
    UErrorCode status = U_ZERO_ERROR;
    auto* text =
        new icu::UnicodeString(static_cast<const char*>(source), byteLength, converter.Get(), status);
    if (text == nullptr)
    {
        converter.Reset();
        ThrowOutOfMemory();
    }
    // A bogus text with no error status is treated as a failed allocation. The text is freed and
    // the converter reset before any throw, because unwinding hands the converter straight back to
    // the pool.
    if (status != U_ZERO_ERROR || text->isBogus())
    {
        delete text;
        converter.Reset();
        ThrowOnAllocationFailure(status);
        if (status == U_ZERO_ERROR)
        {
            ThrowOutOfMemory();
        }
        ThrowTextError("ICUConvErr");
    }
    // Ownership of the heap text passes to the wide string, which frees the one it held.
    out.SetUnicodeString(text);
}

std::int32_t WideStringConverter::GetMaxEncodedLength(const char16_t* text, std::int32_t length,
                                                      EncodingType encoding)
{
    std::int32_t bytes = 0;
    if (DirectByteLength(text, length, encoding, bytes))
    {
        return bytes;
    }
    const std::int32_t index = ToKernelIndex(encoding);
    if (index != kKernelIndexNone)
    {
        // The bound comes from the source size alone, 2 bytes a unit, without reading the text.
        // Encodings without a kernel have no such bound and pay for an exact count through ICU.
        return GetTranscodeBound(kEncUtf16Le, index, 2 * length);
    }
    return GetEncodedLength(text, length, encoding);
}

std::int32_t WideStringConverter::GetMaxEncodedLength(const orvane_wstring& text, EncodingType encoding)
{
    return GetMaxEncodedLength(text.GetBuffer(), text.GetLength(), encoding);
}

std::int32_t WideStringConverter::GetEncodedLength(const char16_t* text, std::int32_t length,
                                                   EncodingType encoding)
{
    std::int32_t bytes = 0;
    if (DirectByteLength(text, length, encoding, bytes))
    {
        return bytes;
    }
    if (encoding == kEncUtf8)
    {
        const std::int64_t utf8 = Utf8LengthOf(text, length);
        // A count of -1, or one too large for the return type, goes on to ICU.
        if (utf8 >= 0 && utf8 <= INT32_MAX)
        {
            return static_cast<std::int32_t>(utf8);
        }
    }
    AutoPoolConverter converter(*this, encoding);
    UErrorCode status = U_ZERO_ERROR;
    // With no target ICU only measures, and for text that needs any bytes it reports a buffer
    // overflow. That status is therefore expected here, and only an allocation failure is raised.
    bytes = ucnv_fromUChars(converter.Get(), nullptr, 0, text, length, &status);
    if (status != U_ZERO_ERROR)
    {
        converter.Reset();
        ThrowOnAllocationFailure(status);
    }
    return bytes;
}

std::int32_t WideStringConverter::GetEncodedLength(const orvane_wstring& text, EncodingType encoding)
{
    return GetEncodedLength(text.GetBuffer(), text.GetLength(), encoding);
}

std::int32_t WideStringConverter::ConvertFromWString(const char16_t* text, std::int32_t length, void* target,
                                                     std::int32_t capacity, EncodingType encoding,
                                                     bool& truncated)
{
    // On truncation the return value depends on the route: UTF-16LE gives the bytes copied, ICU
    // the bytes the whole text needs, which can exceed the capacity.
    truncated = false;
    if (text == nullptr)
    {
        return 0;
    }
    if (encoding == kEncUtf16Le)
    {
        const std::int32_t whole = 2 * length;
        // Rounds down to whole units: with 3 units (6 bytes) and a capacity of 5, 4 bytes are
        // copied and truncated is set.
        const std::int32_t copied = capacity < whole ? capacity & ~1 : whole;
        MemCopy(target, static_cast<std::size_t>(capacity), text, static_cast<std::size_t>(copied));
        truncated = copied < whole;
        return copied;
    }
    // The kernel runs whenever one exists; a target it cannot fill completely, or text it rejects
    // (an unpaired surrogate), goes to ICU, which starts again from the front of the target and
    // reports the length the whole text needs.
    const std::int32_t index = ToKernelIndex(encoding);
    if (TranscodeKernel kernel = GetTranscodeKernel(kEncUtf16Le, index))
    {
        TranscodeBuffer from{0, 2 * length, 2 * length,
                             reinterpret_cast<unsigned char*>(const_cast<char16_t*>(text)), true};
        TranscodeBuffer to{0, 0, capacity, static_cast<unsigned char*>(target), true};
        if (kernel(from, to) == TRANSCODE_OK)
        {
            return to.end;
        }
    }
    AutoPoolConverter converter(*this, encoding);
    UErrorCode status = U_ZERO_ERROR;
    const std::int32_t bytes =
        ucnv_fromUChars(converter.Get(), static_cast<char*>(target), capacity, text, length, &status);
    if (status != U_ZERO_ERROR)
    {
        converter.Reset();
    }
    // ICU adds a NUL when there is room after the text. The not-terminated warning means the bytes
    // filled the target exactly, which is a full success because the result is used by its length.
    if (status == U_BUFFER_OVERFLOW_ERROR)
    {
        truncated = true;
    }
    else if (status != U_ZERO_ERROR && status != U_STRING_NOT_TERMINATED_WARNING)
    {
        ThrowOnAllocationFailure(status);
        ThrowTextError("ICUConvErrNotRecog");
    }
    return bytes;
}

std::int32_t WideStringConverter::ConvertFromWString(const orvane_wstring& text, void* target,
                                                     std::int32_t capacity, EncodingType encoding,
                                                     bool& truncated)
{
    return ConvertFromWString(text.GetBuffer(), text.GetLength(), target, capacity, encoding, truncated);
}

std::int32_t WideStringConverter::GetNulTerminatedStringLength(const void* text, EncodingType encoding)
{
    // A NUL is one whole zero code unit in every encoding, whatever its byte order.
    return EncodingUtils::GetNulTerminatedLength(text, encoding);
}

bool WideStringConverter::ConvertASCIIToEncoding(const char* text, std::int32_t length, void* target,
                                                 std::int32_t capacity, EncodingType encoding, bool addNul)
{
    return EncodingUtils::ConvertASCIIToEncoding(text, length, target, capacity, encoding, addNul);
}

bool WideStringConverter::ConvertEncodingToASCII(const void* text, std::int32_t byteLength,
                                                 EncodingType encoding, char* target, std::int32_t capacity)
{
    return EncodingUtils::ConvertEncodingToASCII(text, byteLength, encoding, target, capacity);
}
} // namespace Orvane::Support
