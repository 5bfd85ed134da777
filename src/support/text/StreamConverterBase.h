// The state every stream converter shares: the pair of encodings, the current source and target
// with their positions, and whether output is still pending.
#pragma once

#include "support/text/IStreamConverter.h"

namespace Orvane::Support
{
class StreamConverterBase : public IStreamConverter
{
public:
    std::int32_t SetSource(const void* data, std::int32_t byteLength) override;
    std::int32_t SetTarget(void* buffer, std::int32_t byteLength) override;
    bool HasEncodings(EncodingType source, EncodingType target) const override;
    std::int32_t Convert(bool returnCount) override;
    bool HasMoreData() const override;
    void Reset() override;

protected:
    StreamConverterBase(EncodingType source, EncodingType target, bool nulTerminate);

    const unsigned char* SourceEnd() const noexcept { return m_sourceStart + m_sourceLength; }
    unsigned char* TargetEnd() const noexcept { return m_targetStart + m_targetLength; }
    // Writes the terminator at the current target position (not counted as written).
    void WriteTerminator() noexcept;
    // How a conversion into the target ended: stopped for lack of room, so output remains, or
    // with all input converted, the target then full only when filled exactly.
    void RecordStop(bool outOfRoom) noexcept;
    // True, with the target full and output pending, when the rest of the target cannot hold a
    // terminator.
    bool LacksRoomForTerminator() noexcept;

    const EncodingType m_sourceEncoding;
    const EncodingType m_targetEncoding;
    const bool m_nulTerminate;
    bool m_sourceExhausted = true;
    bool m_targetFull = false;
    bool m_outputPending = false;
    const unsigned char* m_sourceStart = nullptr;
    const unsigned char* m_sourceCurrent = nullptr;
    std::int32_t m_sourceLength = 0;
    unsigned char* m_targetStart = nullptr;
    unsigned char* m_targetCurrent = nullptr;
    std::int32_t m_targetLength = 0;
    std::int32_t m_bytesWritten = 0;
    const std::int32_t m_terminatorSize;
    const std::int32_t m_maxBytesPerChar;
};
} // namespace Orvane::Support
