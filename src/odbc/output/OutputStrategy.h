// How one character or binary value reaches an application buffer in parts: how much fits, where
// the next part starts, the length and indicator reported, the terminator, and whether data is
// left over (truncation). One strategy per target C type; see ColumnOutput.
#pragma once

#include "support/OdbcTypes.h"
#include "support/text/EncodingType.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Orvane::Support
{
class IDiagnosticSink;
class IStreamConverter;
class ISqlToCConverter;
class SqlCData;
class SqlData;
} // namespace Orvane::Support

namespace Orvane::ODBC
{
class ColumnOutput;
class DataAdaptor;
struct OutputSettings;

class OutputStrategy
{
public:
    OutputStrategy(ColumnOutput& owner, DataAdaptor& adaptor, std::int16_t cType, bool totalLength);
    virtual ~OutputStrategy() = default;

    // Writes the next part of the value into the target; true when data is left over.
    virtual bool Convert(SQLLEN* lengthPtr, SQLLEN* indicatorPtr) = 0;
    virtual void Reset() {}

    void SetTarget(Support::SqlCData& target) { m_target = &target; }
    std::int16_t GetCType() const { return m_cType; }
    bool HasMoreData() const { return m_moreData; }
    // Back to the start of the value.
    void Restart();

protected:
    // A NULL value: an error after part of it was delivered, else SQL_NULL_DATA (22002 without an
    // indicator). Returns false: nothing is left.
    bool ApplyNullRule(SQLLEN* indicatorPtr);
    // Source bytes of the value past the consumed offset, read once more without moving it.
    std::int64_t LengthOfTheRest();

    ColumnOutput& m_owner;
    DataAdaptor& m_adaptor;
    Support::SqlCData* m_target = nullptr;
    std::int16_t m_cType;
    std::int64_t m_consumed = 0;
    bool m_moreData = true;
    bool m_totalLength;
};

// Character bytes copied unchanged (the source and target encodings are the same); N is the
// target's code-unit size.
template <int N> class OutputDataCopyStrategy : public OutputStrategy
{
public:
    OutputDataCopyStrategy(ColumnOutput& owner, DataAdaptor& adaptor, std::int16_t cType, bool totalLength)
        : OutputStrategy(owner, adaptor, cType, totalLength)
    {
    }
    bool Convert(SQLLEN* lengthPtr, SQLLEN* indicatorPtr) override;

private:
    void ReportLengths(SQLLEN* lengthPtr, SQLLEN* indicatorPtr, std::int64_t copied, std::int64_t available);
};

// Binary data (or the raw bytes of character data) through a single-value converter, a part per
// call: hexadecimal text for character targets.
class OutputDataAnsiBinaryStrategy : public OutputStrategy
{
public:
    OutputDataAnsiBinaryStrategy(ColumnOutput& owner, DataAdaptor& adaptor, std::int16_t cType,
                                 bool totalLength, Support::IDiagnosticSink& diagnostics,
                                 std::int32_t wideUnitSize);
    ~OutputDataAnsiBinaryStrategy() override;
    bool Convert(SQLLEN* lengthPtr, SQLLEN* indicatorPtr) override;
    void Reset() override { m_lastProduced = 0; }

private:
    // Source bytes one call can deliver into the buffer.
    std::int64_t SourceBytesPerCall(SQLLEN bufferLength) const;

    std::unique_ptr<Support::ISqlToCConverter> m_converter;
    std::unique_ptr<Support::SqlCData> m_scratch;
    SQLLEN m_converterElementLength = -1;
    Support::IDiagnosticSink& m_diagnostics;
    std::int32_t m_wideUnitSize;
    SQLLEN m_lastProduced = 0;
};

// Character data transcoded into the target's encoding, pulled from the source in chunks.
class OutputDataWStreamStrategy : public OutputStrategy
{
public:
    OutputDataWStreamStrategy(ColumnOutput& owner, DataAdaptor& adaptor, std::int16_t cType, bool totalLength,
                              Support::EncodingType source, Support::EncodingType target,
                              const OutputSettings& settings);
    ~OutputDataWStreamStrategy() override;
    bool Convert(SQLLEN* lengthPtr, SQLLEN* indicatorPtr) override;
    void Reset() override;

private:
    // The output length of the rest of the value added to lengthSoFar, or SQL_NO_TOTAL when the
    // rest is longer than the scan limit. Uses up what the transcoder holds.
    SQLLEN CalculateLengthToEnd(std::int32_t lengthSoFar);
    // Fills the room a character too long for the end of the buffer left, with its first units;
    // the rest waits in the carry. Returns the bytes placed.
    std::int32_t FillCutCharacter(unsigned char* target, SQLLEN room, std::int32_t written);
    void WriteTerminator(unsigned char* target, SQLLEN room, std::int32_t written) const;
    // The next chunk of the source into the transcoder; false when the value is NULL.
    bool PullChunk();

    std::unique_ptr<Support::IStreamConverter> m_transcoder;
    Support::EncodingType m_sourceEncoding;
    Support::EncodingType m_targetEncoding;
    std::int32_t m_chunkSize;
    std::int32_t m_scanLimit;
    std::int32_t m_unitSize;
    std::int32_t m_terminatorSize;
    std::string m_carry; // converted units of a character the last part cut
};

// The copy strategy for SQL_C_CHAR (units of 1) or SQL_C_WCHAR (the driver-manager encoding's).
std::unique_ptr<OutputStrategy> CreateNewOutputDataCopyStrategy(ColumnOutput& owner, DataAdaptor& adaptor,
                                                                std::int16_t cType, bool totalLength,
                                                                const OutputSettings& settings);
} // namespace Orvane::ODBC
