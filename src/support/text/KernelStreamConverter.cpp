/*
 * Feeds a source to a transcoding kernel and fills successive targets, keeping what falls between
 * two calls. Two small buffers hold that state: m_partial has the input bytes of a character cut
 * by the end of a source, and m_pending has output that was converted but found no room. Each
 * conversion places pending output first, then completes the carried character, then goes on with
 * the source itself; any other order would mix up the text.
 */
#include "support/text/KernelStreamConverter.h"

#include "support/utilities/MemUtils.h"
#include "support/text/TextErrors.h"

#include <algorithm>

namespace Orvane::Support
{
KernelStreamConverter::KernelStreamConverter(TranscodeKernel kernel, EncodingType source, EncodingType target,
                                             bool nulTerminate)
    : StreamConverterBase(source, target, nulTerminate), m_kernel(kernel)
{
}

// Drops the carried input and the waiting output, which would otherwise turn up at the start of
// the next text.
void KernelStreamConverter::Reset()
{
    m_outputPending = false;
    m_partial.begin = m_partial.end = 0;
    m_pending.begin = m_pending.end = 0;
    m_sourceExhausted = true;
}

void KernelStreamConverter::DoConvert()
{
    RecordStop(ConvertUntil(TargetEnd()));
}

void KernelStreamConverter::DoConvertWithNul()
{
    if (LacksRoomForTerminator())
    {
        return;
    }
    // The limit leaves room for the terminator. Only whole characters are placed in this mode, so
    // m_pending stays unused.
    ConvertWhole(TargetEnd() - m_terminatorSize);
    WriteTerminator();
}

// Fills the target up to the limit, splitting a character if need be; returns true when it stopped
// with something left to place. If 1 byte is free for a 3-byte character, that byte is placed and
// m_pending keeps the range 1 to 3 for the next target.
bool KernelStreamConverter::ConvertUntil(unsigned char* limit)
{
    if (m_pending.end > m_pending.begin)
    {
        const std::int32_t n = std::min<std::int32_t>(m_pending.end - m_pending.begin,
                                                      static_cast<std::int32_t>(limit - m_targetCurrent));
        MemCopy(m_targetCurrent, static_cast<std::size_t>(limit - m_targetCurrent),
                m_pending.data + m_pending.begin, static_cast<std::size_t>(n));
        m_targetCurrent += n;
        m_bytesWritten += n;
        m_pending.begin += n;
        const bool stillPending = m_pending.end > m_pending.begin;
        if (!stillPending)
        {
            m_pending.begin = m_pending.end = 0;
        }
        if (m_targetCurrent == limit)
        {
            m_targetFull = true;
            return stillPending;
        }
    }
    if (!ConvertWhole(limit))
    {
        return false;
    }
    const std::int32_t room = static_cast<std::int32_t>(limit - m_targetCurrent);
    if (room == 0)
    {
        return true;
    }
    // The next character does not fit whole: convert it aside and place what fits.
    m_pending.begin = m_pending.end = 0;
    // The kernel is offered all 16 bytes here, so it can convert more than the one character. The
    // surplus waits in order in m_pending, and the source position has already moved past it.
    DoKernelConvert(m_pending);
    const std::int32_t n = std::min(room, m_pending.end);
    MemCopy(m_targetCurrent, static_cast<std::size_t>(room), m_pending.data, static_cast<std::size_t>(n));
    m_targetCurrent += n;
    m_bytesWritten += n;
    m_pending.begin = n;
    m_targetFull = true;
    m_outputPending = m_pending.end > m_pending.begin;
    return m_outputPending;
}

bool KernelStreamConverter::ConvertWhole(unsigned char* limit)
{
    // This buffer starts at the current position, so its end afterwards is the number of bytes
    // written.
    TranscodeBuffer target{0, 0, static_cast<std::int32_t>(limit - m_targetCurrent), m_targetCurrent, true};
    const bool stoppedForRoom = DoKernelConvert(target);
    m_targetCurrent += target.end;
    m_bytesWritten += target.end;
    // A target filled exactly counts as full even if the kernel did not run out of room.
    m_targetFull = stoppedForRoom || m_targetCurrent == limit;
    return stoppedForRoom;
}

// The character the last source ended inside is completed with the first bytes of this source;
// returns true when the target is full. Source bytes the kernel did not use stay in the source.
bool KernelStreamConverter::ConvertCarriedCharacter(TranscodeBuffer& target)
{
    const std::int32_t carried = m_partial.end;
    const std::int32_t take = std::min<std::int32_t>(
        m_partial.capacity - carried, static_cast<std::int32_t>(SourceEnd() - m_sourceCurrent));
    // Tops up the carried bytes as far as the 4-byte buffer allows, which may take in bytes of the
    // following characters. With E2 82 carried and a source of AC 41 42, the kernel sees E2 82 AC
    // 41.
    std::copy_n(m_sourceCurrent, take, m_partial.data + carried);
    m_partial.begin = 0;
    m_partial.end = carried + take;
    const std::int32_t result = m_kernel(m_partial, target);
    if (result == TRANSCODE_INVALID)
    {
        ThrowInvalidText();
    }
    const std::int32_t consumed = m_partial.begin;
    if (consumed == 0)
    {
        if (result == TRANSCODE_TARGET_FULL)
        {
            m_partial.end = carried; // it did not fit: the taken bytes go back to the source
            return true;
        }
        m_sourceCurrent += take; // still cut: every byte stays carried
        return false;
    }
    // The carried bytes came from the previous source and do not count here. In the example, if 3
    // bytes are used the source advances by 3 - 2 = 1, and 41 is read again from the source.
    m_sourceCurrent += consumed - carried;
    m_partial.begin = m_partial.end = 0;
    if (result == TRANSCODE_TARGET_FULL)
    {
        m_sourceExhausted = m_sourceCurrent == SourceEnd();
        return true;
    }
    return false;
}

bool KernelStreamConverter::DoKernelConvert(TranscodeBuffer& target)
{
    if (m_partial.end > 0 && ConvertCarriedCharacter(target))
    {
        return true;
    }
    if (m_sourceCurrent == SourceEnd())
    {
        m_sourceExhausted = true;
        return false;
    }
    // Offsets are relative to the start of the source, so source.begin can be turned back into a
    // position once the kernel has moved it.
    TranscodeBuffer source{static_cast<std::int32_t>(m_sourceCurrent - m_sourceStart), m_sourceLength,
                           m_sourceLength, const_cast<unsigned char*>(m_sourceStart), true};
    const std::int32_t result = m_kernel(source, target);
    if (result == TRANSCODE_INVALID)
    {
        ThrowInvalidText();
    }
    if (result == TRANSCODE_TARGET_FULL)
    {
        m_sourceCurrent = m_sourceStart + source.begin;
        return true;
    }
    if (result == TRANSCODE_INCOMPLETE)
    {
        const std::int32_t cut = source.end - source.begin;
        // The cut tail is copied because the next source is a different buffer. The source then
        // counts as used up, although this character has not been written yet.
        std::copy_n(m_sourceStart + source.begin, cut, m_partial.data);
        m_partial.begin = 0;
        m_partial.end = cut;
    }
    m_sourceCurrent = SourceEnd();
    m_sourceExhausted = true;
    return false;
}
} // namespace Orvane::Support
