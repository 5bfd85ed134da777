/*
 * Keeps the positions and flags that let one source be converted across several targets. After
 * SetSource and SetTarget, Convert passes the work to DoConvert or DoConvertWithNul. Once a target
 * is full, SetTarget supplies the next and Convert goes on from the kept source position, for as
 * long as HasMoreData is true.
 */
#include "support/text/StreamConverterBase.h"

#include "support/text/EncodingUtils.h"
#include "support/utilities/MemUtils.h"
#include "support/text/TextErrors.h"

namespace Orvane::Support
{
namespace
{
constexpr std::int32_t kNts = -3; // SQL_NTS
} // namespace

StreamConverterBase::StreamConverterBase(EncodingType source, EncodingType target, bool nulTerminate)
    : m_sourceEncoding(source), m_targetEncoding(target), m_nulTerminate(nulTerminate),
      m_terminatorSize(EncodingUtils::GetCodeUnitSize(target)),
      m_maxBytesPerChar(EncodingUtils::GetCodeUnitSize(target) *
                        EncodingUtils::GetMaxCodeUnitsPerChar(target))
{
}

std::int32_t StreamConverterBase::SetSource(const void* data, std::int32_t byteLength)
{
    // Resolved before the range check, which would reject kNts as a negative length.
    if (byteLength == kNts)
    {
        byteLength = EncodingUtils::GetNulTerminatedLength(data, m_sourceEncoding);
    }
    if (byteLength < 0 || (data == nullptr && byteLength > 0))
    {
        ThrowInvalidArgument("StreamConverterBase::SetSource", __FILE__, __LINE__);
    }
    m_sourceStart = static_cast<const unsigned char*>(data);
    m_sourceCurrent = m_sourceStart;
    m_sourceLength = byteLength;
    // Set even for an empty source, so the next Convert with room still runs the conversion once.
    m_sourceExhausted = false;
    return byteLength;
}

std::int32_t StreamConverterBase::SetTarget(void* buffer, std::int32_t byteLength)
{
    // An output buffer has a length: SQL_NTS would measure whatever the buffer happens to hold.
    if (byteLength < 0 || (buffer == nullptr && byteLength > 0))
    {
        ThrowInvalidArgument("StreamConverterBase::SetTarget", __FILE__, __LINE__);
    }
    m_targetStart = static_cast<unsigned char*>(buffer);
    m_targetCurrent = m_targetStart;
    m_targetLength = byteLength;
    m_bytesWritten = 0;
    // Lets Convert run again. m_outputPending is left as it is, so output held back by the last
    // target still goes into this one.
    m_targetFull = false;
    return byteLength;
}

bool StreamConverterBase::HasEncodings(EncodingType source, EncodingType target) const
{
    return source == m_sourceEncoding && target == m_targetEncoding;
}

std::int32_t StreamConverterBase::Convert(bool returnCount)
{
    // A full target is not written to again; repeated calls just return its count.
    if (m_targetFull)
    {
        return m_bytesWritten;
    }
    if (!m_sourceExhausted || m_outputPending)
    {
        m_nulTerminate ? DoConvertWithNul() : DoConvert();
    }
    // -1 says the target still has room. With 10 bytes written into a 16-byte target the result is
    // -1, or 10 when returnCount is set.
    return !m_targetFull && !returnCount ? -1 : m_bytesWritten;
}

bool StreamConverterBase::HasMoreData() const
{
    return !m_sourceExhausted || m_outputPending;
}

void StreamConverterBase::Reset()
{
    // Drops only the pending mark; the source and target positions stay.
    m_outputPending = false;
}

void StreamConverterBase::WriteTerminator() noexcept
{
    // Does no bounds check, so room must be established first. The position does not advance, so
    // later output overwrites the terminator.
    MemFill(m_targetCurrent, 0, static_cast<std::size_t>(m_terminatorSize));
}

void StreamConverterBase::RecordStop(bool outOfRoom) noexcept
{
    m_outputPending = outOfRoom;
    m_targetFull = outOfRoom || m_targetCurrent == TargetEnd();
}

bool StreamConverterBase::LacksRoomForTerminator() noexcept
{
    // With a 2-byte unit and 1 byte left, the target counts as full although that byte is unused.
    if (TargetEnd() - m_targetCurrent >= m_terminatorSize)
    {
        return false;
    }
    m_targetFull = true;
    m_outputPending = true;
    return true;
}
} // namespace Orvane::Support
