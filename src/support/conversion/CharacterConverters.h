// The converters of character data to SQL_C_CHAR and SQL_C_WCHAR: a plain copy of whole code
// units when the column's encoding is the target's, a transcoding through a cached stream
// converter when they differ, and the kernel that runs the stream converter over one value.
#pragma once

#include "support/OdbcTypes.h"
#include "support/conversion/IWarningListener.h"
#include "support/text/EncodingType.h"
#include "support/text/IStreamConverter.h"
#include "support/typed_data/ISqlToCConverter.h"

#include <cstdint>
#include <memory>

namespace Orvane::Support
{
class SqlCData;
class SqlData;

// The pair of encodings of a transcoding converter and its stream converter, made at the first
// conversion and kept (re-made only when the pair changes).
struct CharToFromWCharCvtFunctor
{
    EncodingType SourceEncoding = kEncInvalid;
    EncodingType TargetEncoding = kEncInvalid;
    std::unique_ptr<IStreamConverter> Converter;
};

namespace ConversionKernels
{
// Converts the whole value from its start into the target (null: none), NUL-terminated when
// asked; a value that does not fit posts 01004. 'produced' gets the bytes delivered; 'total',
// when given, the bytes of the whole value in the target encoding (terminator not counted),
// measured through a 1024-byte scratch. Text that is not valid in its encoding (an invalid byte
// sequence, a lone surrogate, a character cut at the end) posts 22018.
void TranscodeCharData(const void* source, std::int32_t sourceLength, EncodingType sourceEncoding, void* target,
                       SQLLEN capacity, EncodingType targetEncoding, SQLLEN& produced, SQLLEN* total,
                       bool nulTerminate, std::unique_ptr<IStreamConverter>& cache, IWarningListener& listener);
} // namespace ConversionKernels

// Character data whose encoding is the target's: the bytes and an N-byte zero terminator, or the
// largest whole-code-unit prefix that fits with it and 01004. The indicator is the full length.
template <std::int32_t N> class CharToCharIdentEncSqlToCConverter : public ISqlToCConverter
{
public:
    std::unique_ptr<ConversionResult> Convert(SqlData& source, SqlCData& target) override;
};

// Character data in another encoding than the target's, transcoded; the indicator is the length
// of the whole value in the target encoding.
class CharToFromWCharSqlToCConverter : public ISqlToCConverter
{
public:
    CharToFromWCharSqlToCConverter(EncodingType source, EncodingType target);
    std::unique_ptr<ConversionResult> Convert(SqlData& source, SqlCData& target) override;

private:
    CharToFromWCharCvtFunctor m_functor;
};
} // namespace Orvane::Support
