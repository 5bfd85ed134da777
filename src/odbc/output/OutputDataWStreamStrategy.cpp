/*
 * Transcodes a value from its source encoding to the target encoding chunk by chunk, so a long
 * value needs no full copy. PullChunk hands source bytes to the transcoder, and Convert drains the
 * transcoder into the application's buffer until that is full or the value ends. Between calls the
 * remainder sits in up to three places: unread bytes in the adaptor, unconverted bytes in the
 * transcoder, and converted bytes of a cut character in m_carry. The next call must write the
 * carry first to keep the order, and Reset clears transcoder and carry before another value.
 */
#include "odbc/output/OutputStrategy.h"

#include "odbc/exceptions/ODBCExceptions.h"
#include "odbc/output/DataAdaptor.h"
#include "odbc/output/OutputSettings.h"
#include "odbc/output/OutputValue.h"

#include "support/text/EncodingUtils.h"
#include "support/text/IStreamConverter.h"
#include "support/text/Platform.h"
#include "support/text/StreamConverterFactory.h"
#include "support/typed_data/SqlCData.h"
#include "support/typed_data/SqlData.h"
#include "support/utilities/SaturateToInt32.h"

#include <algorithm>
#include <cstring>

namespace Orvane::ODBC
{
// A chunk size or scan limit of zero or less falls back to the default of OutputSettings. Only
// SQL_C_CHAR and SQL_C_WCHAR get a terminator; for other C types its size is 0, which also turns
// off WriteTerminator and FillCutCharacter.
OutputDataWStreamStrategy::OutputDataWStreamStrategy(ColumnOutput& owner, DataAdaptor& adaptor, std::int16_t cType,
                                                     bool totalLength, Support::EncodingType source,
                                                     Support::EncodingType target, const OutputSettings& settings)
    : OutputStrategy(owner, adaptor, cType, totalLength),
      m_transcoder(Support::Platform::Get().GetStreamConverterFactory().CreateConverter(
          source, target, cType == SQL_C_CHAR || cType == SQL_C_WCHAR)),
      m_sourceEncoding(source),
      m_targetEncoding(target),
      m_chunkSize(settings.chunkSize > 0 ? settings.chunkSize : OutputSettings{}.chunkSize),
      m_scanLimit(settings.lengthScanLimit > 0 ? settings.lengthScanLimit : OutputSettings{}.lengthScanLimit),
      m_unitSize(Support::EncodingUtils::GetCodeUnitSize(target)),
      m_terminatorSize(cType == SQL_C_CHAR || cType == SQL_C_WCHAR ? Support::EncodingUtils::GetCodeUnitSize(target) : 0)
{
}

OutputDataWStreamStrategy::~OutputDataWStreamStrategy() = default;

void OutputDataWStreamStrategy::Reset()
{
    m_transcoder->Reset();
    // A source left over from the last value must not be converted into this one.
    m_transcoder->SetSource(nullptr, 0);
    // Bytes kept from a cut character would otherwise open the next value.
    m_carry.clear();
}

// Writes nothing when the terminator does not fit behind the written bytes, so a buffer that is
// too small is never overrun.
void OutputDataWStreamStrategy::WriteTerminator(unsigned char* target, SQLLEN room, std::int32_t written) const
{
    if (target != nullptr && m_terminatorSize > 0 && written + m_terminatorSize <= room)
    {
        std::memset(target + written, 0, static_cast<std::size_t>(m_terminatorSize));
    }
}

// Fills the gap that the transcoder left because the next character was too long for it. The
// character is converted into scratch, the units that fit are copied, and the others wait in
// m_carry. With UTF-8, room 10, a 1-byte terminator and 7 bytes written, the gap is 2: a 3-byte
// character puts 2 bytes in the buffer and 1 in the carry, and the terminator lands at offset 9.
std::int32_t OutputDataWStreamStrategy::FillCutCharacter(unsigned char* target, SQLLEN room, std::int32_t written)
{
    const SQLLEN gap = room - m_terminatorSize - written;
    if (target == nullptr || m_terminatorSize == 0 || gap < m_unitSize || !m_transcoder->HasMoreData())
    {
        return 0;
    }
    // Room for the longest character of any target encoding and its terminator.
    unsigned char scratch[8];
    m_transcoder->SetTarget(scratch, 4 + m_terminatorSize);
    std::int32_t got = m_transcoder->Convert(false);
    // -1 means the source ran out before the scratch was full; the call with true then returns the
    // count of what was converted.
    if (got == -1)
    {
        got = m_transcoder->Convert(true);
    }
    const auto take = static_cast<std::int32_t>(std::min<SQLLEN>(gap - gap % m_unitSize, got));
    std::memcpy(target + written, scratch, static_cast<std::size_t>(take));
    // The scratch can take more than one short character, so the carry keeps everything that was
    // converted and not copied, not just the rest of one character.
    m_carry.assign(reinterpret_cast<const char*>(scratch) + take, static_cast<std::size_t>(got - take));
    WriteTerminator(target, room, written + take);
    return take;
}

bool OutputDataWStreamStrategy::Convert(SQLLEN* lengthPtr, SQLLEN* indicatorPtr)
{
    // Whole code units only: a part never ends inside a unit. Every part but the last fills its
    // buffer up to the terminator, cutting a character into its units where it must, as
    // applications take a truncated part to be that long.
    auto* target = static_cast<unsigned char*>(m_target->GetTargetAddress());
    SQLLEN room = target == nullptr ? 0 : m_target->GetBufferLength();
    room -= room % m_unitSize;
    // Set before the value is looked at. ApplyNullRule replaces it for a NULL, and if both
    // pointers are the same, the length written later replaces it.
    if (indicatorPtr != nullptr)
    {
        WriteOutputValue<SQLLEN>(indicatorPtr, 0);
    }
    std::int32_t offset = 0;
    if (!m_carry.empty())
    {
        // Negative when the buffer cannot hold even the terminator; the clamp then copies nothing.
        const SQLLEN usable = room - m_terminatorSize;
        const auto k = static_cast<std::size_t>(std::clamp<SQLLEN>(usable, 0, static_cast<SQLLEN>(m_carry.size())));
        if (k > 0)
        {
            std::memcpy(target, m_carry.data(), k);
        }
        m_carry.erase(0, k);
        offset = static_cast<std::int32_t>(k);
        // The buffer was too small for the carry alone. With 3 bytes carried and a 3-byte buffer
        // with a 1-byte terminator, 2 go out and 1 waits, and the transcoder is not touched in
        // this call.
        if (!m_carry.empty())
        {
            WriteTerminator(target, room, offset);
            if (lengthPtr != nullptr)
            {
                WriteOutputValue<SQLLEN>(lengthPtr, m_totalLength ? CalculateLengthToEnd(offset + static_cast<std::int32_t>(
                                                                                             m_carry.size()))
                                                                  : SQL_NO_TOTAL);
            }
            return true;
        }
    }
    // The first chunk is read before anything is converted: a NULL leaves the buffer untouched.
    if (m_consumed == 0 && m_carry.empty() && m_adaptor.HasMoreData() && !PullChunk())
    {
        return ApplyNullRule(indicatorPtr);
    }
    // Output continues behind the carried bytes, and the remaining room is capped to what a 32-bit
    // length can hold.
    m_transcoder->SetTarget(target == nullptr ? nullptr : target + offset, Support::SaturateToInt32(room - offset));
    for (;;)
    {
        if (m_transcoder->HasMoreData())
        {
            const std::int32_t n = m_transcoder->Convert(false);
            // The source chunk is used up and the target still has room: the next round reads
            // another chunk or finishes the value.
            if (n == -1)
            {
                continue;
            }
            // Any other count ends this part. It is a cut if the adaptor or the transcoder still
            // holds input; otherwise the value ended here.
            if (m_adaptor.HasMoreData() || m_transcoder->HasMoreData())
            {
                const std::int32_t written = offset + n + FillCutCharacter(target, room, offset + n);
                if (lengthPtr != nullptr)
                {
                    // The carried bytes have already left the transcoder, so they are added by
                    // hand. With 9 bytes written, 1 carried and 20 still to come, the total is 30.
                    WriteOutputValue<SQLLEN>(lengthPtr,
                                             m_totalLength ? CalculateLengthToEnd(
                                                                 written + static_cast<std::int32_t>(m_carry.size()))
                                                           : SQL_NO_TOTAL);
                }
                return true;
            }
            m_moreData = false;
            WriteTerminator(target, room, offset + n);
            if (lengthPtr != nullptr)
            {
                WriteOutputValue<SQLLEN>(lengthPtr, offset + n);
            }
            return false;
        }
        if (m_adaptor.HasMoreData())
        {
            if (!PullChunk())
            {
                // A NULL after earlier chunks were consumed makes ApplyNullRule throw.
                return ApplyNullRule(indicatorPtr);
            }
            continue;
        }
        // Neither side has input left, so the conversion is closed and returns what it put into
        // the target over all chunks of this call.
        const std::int32_t n = m_transcoder->Convert(true);
        WriteTerminator(target, room, offset + n);
        if (lengthPtr != nullptr)
        {
            WriteOutputValue<SQLLEN>(lengthPtr, offset + n);
        }
        m_moreData = false;
        return false;
    }
}

bool OutputDataWStreamStrategy::PullChunk()
{
    Support::SqlData& data = m_adaptor.GetData(m_consumed, m_chunkSize);
    if (data.IsNull())
    {
        return false;
    }
    // The offset moves when the chunk is handed over, not when it is converted, so the transcoder
    // has to be drained before the next pull. The loop in Convert asks for that first.
    m_consumed += data.GetLength();
    m_transcoder->SetSource(data.GetBuffer(), data.GetLength());
    return true;
}

// Counts the rest by converting it into a scratch buffer that is thrown away, then adds it to
// lengthSoFar. This uses up the transcoder's input, while m_consumed stays where it was.
SQLLEN OutputDataWStreamStrategy::CalculateLengthToEnd(std::int32_t lengthSoFar)
{
    unsigned char scratch[1024];
    std::int64_t sum = 0;
    std::int64_t read = 0;
    for (;;)
    {
        if (m_transcoder->HasMoreData())
        {
            m_transcoder->SetTarget(scratch, sizeof(scratch));
            const std::int32_t n = m_transcoder->Convert(false);
            // Input used up: what this scratch received is counted, and the next chunk is read.
            sum += n != -1 ? n : m_transcoder->Convert(true);
            continue;
        }
        if (!m_adaptor.HasMoreData())
        {
            return lengthSoFar + sum;
        }
        // Past the scan limit the total is not known.
        if (read >= m_scanLimit)
        {
            return SQL_NO_TOTAL;
        }
        // The limit is checked before each read, so the last chunk may pass it: with a limit of
        // 10000 and full chunks of 4096, reading stops at 12288.
        Support::SqlData& data = m_adaptor.GetData(m_consumed + read, m_chunkSize);
        if (data.IsNull())
        {
            // Earlier parts of this value were not NULL, so a NULL here is a contradiction in the
            // source.
            throw ODBCInternalException(Support::orvane_wstring("InvalidSrcData"));
        }
        read += data.GetLength();
        m_transcoder->SetSource(data.GetBuffer(), data.GetLength());
    }
}
} // namespace Orvane::ODBC
