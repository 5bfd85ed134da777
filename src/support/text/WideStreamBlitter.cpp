/*
 * Copies as many bytes as fit from source to target unchanged and records in the flags why it
 * stopped; the terminated variant holds back room for the terminator first.
 */
#include "support/text/WideStreamBlitter.h"

#include "support/utilities/MemUtils.h"
#include "support/text/TextErrors.h"

namespace Orvane::Support
{
void WideStreamBlitter::DoConvert()
{
    Copy(TargetEnd() - m_targetCurrent);
}

void WideStreamBlitter::DoConvertWithNul()
{
    const std::int64_t room = TargetEnd() - m_targetCurrent;
    if (room < 0)
    {
        ThrowTextError("InvalidBuffPos");
    }
    if (LacksRoomForTerminator())
    {
        return;
    }
    // With 10 bytes of room and a 2-byte terminator, at most 8 are copied, so the terminator still
    // fits.
    Copy(room - m_terminatorSize);
    WriteTerminator();
}

void WideStreamBlitter::Copy(std::int64_t room)
{
    const std::int64_t remaining = SourceEnd() - m_sourceCurrent;
    if (room < 0 || remaining < 0)
    {
        ThrowTextError("InvalidBuffPos");
    }
    std::int64_t n = remaining;
    if (remaining > room)
    {
        n = room;
        m_sourceExhausted = false;
        m_targetFull = true;
        m_outputPending = true;
    }
    else
    {
        m_outputPending = false;
        m_sourceExhausted = true;
        // An exact fit sets both flags: the source is used up and the target is full.
        m_targetFull = remaining == room;
    }
    MemCopy(m_targetCurrent, static_cast<std::size_t>(room), m_sourceCurrent, static_cast<std::size_t>(n));
    m_targetCurrent += n;
    m_sourceCurrent += n;
    m_bytesWritten += static_cast<std::int32_t>(n);
}
} // namespace Orvane::Support
