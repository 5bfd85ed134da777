/*
 * Converts a byte stream between two encodings with ICU, by way of a UTF-16 pivot buffer kept in
 * the object. FromPivot drains the pivot into the target and ConvertSourceToIntermediate refills
 * it once it is empty, so a stop halfway resumes at m_pivotRead. The converters are not flushed
 * and carry state from call to call until Reset. With a terminator, output bytes cut off by the
 * limit are taken back into m_held, and the next call writes them first.
 */
#include "support/text/WideStreamConverter.h"

#include "support/utilities/MemUtils.h"
#include "support/text/TextErrors.h"
#include "support/text/WideStringConverter.h"

#include <algorithm>
#include <unicode/ucnv.h>

namespace Orvane::Support
{
WideStreamConverter::WideStreamConverter(EncodingType source, EncodingType target, bool nulTerminate)
    : StreamConverterBase(source, target, nulTerminate), m_sourceConverter(OpenIcuConverter(source))
{
    try
    {
        m_targetConverter = OpenIcuConverter(target);
    }
    catch (...)
    {
        // The destructor does not run when a constructor throws, so the converter already opened
        // has to be closed here.
        ucnv_close(m_sourceConverter);
        throw;
    }
}

WideStreamConverter::~WideStreamConverter()
{
    ucnv_close(m_sourceConverter);
    ucnv_close(m_targetConverter);
}

void WideStreamConverter::Reset()
{
    m_outputPending = false;
    m_heldCount = 0;
    ucnv_reset(m_sourceConverter);
    ucnv_reset(m_targetConverter);
    m_pivotRead = m_pivotEnd = m_pivot;
}

// Without flushing, so that ICU keeps a character cut by the end of the source for the next one.
void WideStreamConverter::ConvertSourceToIntermediate()
{
    char16_t* write = m_pivot;
    const char* source = reinterpret_cast<const char*>(m_sourceCurrent);
    UErrorCode status = U_ZERO_ERROR;
    ucnv_toUnicode(m_sourceConverter, &write, m_pivot + kPivotUnits, &source,
                   reinterpret_cast<const char*>(SourceEnd()), nullptr, false, &status);
    // ICU has moved the pointer past the bytes it took, also on overflow, so the next refill
    // starts at the first unread byte.
    m_sourceCurrent = reinterpret_cast<const unsigned char*>(source);
    m_pivotRead = m_pivot;
    m_pivotEnd = write;
    m_outputPending = true;
    if (U_SUCCESS(status))
    {
        m_sourceExhausted = true;
    }
    else if (status != U_BUFFER_OVERFLOW_ERROR)
    {
        ThrowTextError("ICUConvErrNotRecog");
    }
}

// Hands ICU the pivot units up to pivotLimit; a limit equal to m_pivotRead adds no input and only
// lets out bytes ICU still holds. Position and count are updated before the status is returned, so
// they are right on overflow too.
UErrorCode WideStreamConverter::FromPivot(unsigned char* limit, const char16_t* pivotLimit)
{
    char* out = reinterpret_cast<char*>(m_targetCurrent);
    UErrorCode status = U_ZERO_ERROR;
    ucnv_fromUnicode(m_targetConverter, &out, reinterpret_cast<char*>(limit), &m_pivotRead, pivotLimit,
                     nullptr, false, &status);
    m_bytesWritten += static_cast<std::int32_t>(reinterpret_cast<unsigned char*>(out) - m_targetCurrent);
    m_targetCurrent = reinterpret_cast<unsigned char*>(out);
    return status;
}

// Returns true if the target filled up first, false once source and pivot are both used up.
// Draining comes before refilling because the pivot may still hold units from an earlier call.
bool WideStreamConverter::DoRegularConvert(unsigned char* limit)
{
    for (;;)
    {
        const UErrorCode status = FromPivot(limit, m_pivotEnd);
        if (status == U_BUFFER_OVERFLOW_ERROR)
        {
            return true;
        }
        if (U_FAILURE(status))
        {
            ThrowTextError("ICUConvErrNotRecog");
        }
        if (m_sourceExhausted)
        {
            return false;
        }
        ConvertSourceToIntermediate();
    }
}

void WideStreamConverter::DoConvert()
{
    RecordStop(DoRegularConvert(TargetEnd()));
}

void WideStreamConverter::DoConvertWithNul()
{
    if (LacksRoomForTerminator())
    {
        return;
    }
    unsigned char* const limit = TargetEnd() - m_terminatorSize;
    if (ConvertWholeCodePointWithPartials(limit))
    {
        // A bulk step that keeps room for one more character, then whole characters one by one.
        const std::int64_t bulk = limit - m_targetCurrent - m_maxBytesPerChar;
        // With 20 bytes up to the limit and m_maxBytesPerChar 4, the bulk step may fill 16. If it
        // overflows, the spare 4 leave room for the character it cut.
        if (bulk < 1 || DoRegularConvert(m_targetCurrent + bulk))
        {
            FinishConvertForNulTerminated(limit);
        }
        else
        {
            m_targetFull = false;
            m_outputPending = false;
        }
    }
    WriteTerminator();
}

// Moves the bytes written since from into m_held and clears them in the target, so that no cut
// character stands before the terminator. If 2 bytes of a 3-byte character fitted, both are held
// and ICU keeps the third.
void WideStreamConverter::TakeBack(unsigned char* from)
{
    const std::int32_t n = static_cast<std::int32_t>(m_targetCurrent - from);
    if (m_heldCount + n > std::min(kHeldCapacity, m_maxBytesPerChar))
    {
        ThrowTextError("InvalidNumCodePtInBuffer");
    }
    std::copy_n(from, n, m_held + m_heldCount);
    m_heldCount += n;
    MemFill(from, 0, static_cast<std::size_t>(n));
    m_bytesWritten -= n;
    m_targetCurrent = from;
    m_targetFull = true;
    m_outputPending = true;
}

// Completes the character held back by the previous call; true means the caller may go on
// converting. If the held bytes do not even fit, they stay held and nothing is written.
bool WideStreamConverter::ConvertWholeCodePointWithPartials(unsigned char* limit)
{
    if (m_heldCount == 0)
    {
        return true;
    }
    if (limit - m_targetCurrent < m_heldCount)
    {
        m_targetFull = true;
        m_outputPending = true;
        return false;
    }
    unsigned char* const start = m_targetCurrent;
    MemCopy(m_targetCurrent, static_cast<std::size_t>(limit - m_targetCurrent), m_held,
            static_cast<std::size_t>(m_heldCount));
    m_targetCurrent += m_heldCount;
    m_bytesWritten += m_heldCount;
    m_heldCount = 0;
    const UErrorCode status = FromPivot(limit, m_pivotRead); // what ICU still holds
    if (status == U_BUFFER_OVERFLOW_ERROR)
    {
        // start lies before the held bytes, so they return to m_held together with whatever ICU
        // added to them.
        TakeBack(start);
        return false;
    }
    if (U_FAILURE(status))
    {
        ThrowTextError("ICUConvErrNotRecog");
    }
    return true;
}

// Feeds one pivot unit per pass, so an overflow takes back only what that pass wrote. The first
// pass feeds none and just collects what ICU kept from the bulk step.
void WideStreamConverter::FinishConvertForNulTerminated(unsigned char* limit)
{
    bool first = true;
    for (;;)
    {
        unsigned char* const before = m_targetCurrent;
        const char16_t* pivotLimit = first || m_pivotRead == m_pivotEnd ? m_pivotRead : m_pivotRead + 1;
        first = false;
        const UErrorCode status = FromPivot(limit, pivotLimit);
        if (status == U_BUFFER_OVERFLOW_ERROR)
        {
            TakeBack(before);
            return;
        }
        if (U_FAILURE(status))
        {
            ThrowTextError("ICUConvErrNotRecog");
        }
        if (m_pivotRead == m_pivotEnd)
        {
            if (m_sourceExhausted)
            {
                m_outputPending = false;
                m_targetFull = m_targetCurrent == limit;
                return;
            }
            ConvertSourceToIntermediate();
        }
    }
}
} // namespace Orvane::Support
