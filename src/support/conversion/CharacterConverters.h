// The converters of character data to SQL_C_CHAR and SQL_C_WCHAR: a plain copy of whole code
// units when the column's encoding is the target's, a transcoding through a cached stream
// converter when they differ, and the kernel that runs the stream converter over one value.
#pragma once

#include "support/OdbcTypes.h"
#include "support/conversion/IWarningListener.h"
#include "support/text/EncodingType.h"
#include "support/text/IStreamConverter.h"
#include "support/conversion/sql_to_c/SqlToCStep.h"
#include "support/text/EncodingUtils.h"
#include "support/typed_data/SqlCTypeMetadata.h"
#include "support/typed_data/SqlTypeMetadata.h"

#include <cstdint>
#include <memory>

namespace Orvane::Support
{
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

namespace SqlToCSteps
{
// Character data whose encoding is the target's: the bytes and an N-byte zero terminator, or the
// largest whole-code-unit prefix that fits with it and 01004. The indicator is the full length.
template <std::int32_t N> struct CharToCharIdentEncCvtFunctor
{
    using Source = SourceBytes;
    SQLLEN operator()(const SourceBytes& source, CTarget target, IWarningListener& listener) const;
};

// Character data in another encoding than the target's, transcoded; the indicator is the length
// of the whole value in the target encoding. The stream converter is made at the first conversion
// and kept, so one step serves one column at a time.
struct CharToFromWCharCvtFunctor
{
    CharToFromWCharCvtFunctor(EncodingType source, EncodingType target) : SourceEncoding(source), TargetEncoding(target)
    {
    }
    using Source = SourceBytes;
    SQLLEN operator()(const SourceBytes& source, CTarget target, IWarningListener& listener) const;

    EncodingType SourceEncoding;
    EncodingType TargetEncoding;
    mutable std::unique_ptr<IStreamConverter> Converter;
};

// The encoding character data of the source goes into for the target: the driver manager's for
// SQL_C_WCHAR (and SQL_C_DEFAULT of a wide column), the application's ANSI one otherwise.
EncodingType CharacterTargetEncoding(const SqlTypeMetadata& source, const SqlCTypeMetadata& target);

// Hands make() the step of a character pair: a copy of whole code units when the column's
// encoding is the target's, else the transcoding.
template <typename Make> void WithCharacterStep(const SqlTypeMetadata& source, const SqlCTypeMetadata& target, Make&& make)
{
    const EncodingType targetEncoding = CharacterTargetEncoding(source, target);
    if (targetEncoding != source.GetEncoding())
    {
        make(CharToFromWCharCvtFunctor(source.GetEncoding(), targetEncoding));
        return;
    }
    switch (EncodingUtils::GetCodeUnitSize(targetEncoding))
    {
    case 2:
        make(CharToCharIdentEncCvtFunctor<2>{});
        break;
    case 4:
        make(CharToCharIdentEncCvtFunctor<4>{});
        break;
    default:
        make(CharToCharIdentEncCvtFunctor<1>{});
        break;
    }
}
} // namespace SqlToCSteps
} // namespace Orvane::Support
