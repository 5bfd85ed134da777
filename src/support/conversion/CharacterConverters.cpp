/*
 * Delivers character data to C buffers, either by copying when source and target share an encoding
 * or by running a stream converter between two encodings. Both functors report the length of the
 * whole text even when the target receives only part of it, and post a truncation in that case.
 * The transcoding path fills the target first, then runs the remainder through a scratch buffer
 * just to count it. Its converter is kept between calls and reset for the next value, so a functor
 * object carries state and must not serve two threads at once.
 */
#include "support/conversion/CharacterConverters.h"

#include "support/conversion/KernelResults.h"
#include "support/conversion/sql_to_c/SqlToCConverter.h"
#include "support/exceptions/ErrorException.h"
#include "support/text/EncodingUtils.h"
#include "support/text/Platform.h"
#include "support/text/StreamConverterFactory.h"
#include "support/text/orvane_wstring.h"
#include "support/typed_data/SqlConverterFactory.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace Orvane::Support
{
namespace
{
constexpr SQLLEN kScratchBytes = 1024;

// The stream converter takes 32-bit sizes: a negative capacity becomes 0 and one above 2147483647
// is lowered to that.
std::int32_t Clamp32(SQLLEN length)
{
    return static_cast<std::int32_t>(std::clamp<SQLLEN>(length, 0, std::numeric_limits<std::int32_t>::max()));
}
} // namespace

namespace ConversionKernels
{
namespace
{
// Converts into the target and measures the rest; throws "InvalidCharacterInText" for text that
// is not valid in its encoding.
void ConvertAndMeasure(IStreamConverter& converter, void* target, SQLLEN capacity, SQLLEN& produced,
                       SQLLEN* total, IWarningListener& listener)
{
    // Without a target this pass is skipped and produced keeps the caller's 0, so the whole text
    // is measured by the loop below.
    if (target != nullptr)
    {
        converter.SetTarget(target, Clamp32(capacity));
        produced = converter.Convert(true);
        if (converter.HasMoreData())
        {
            PostStringRightTruncation(listener);
        }
    }
    if (total == nullptr)
    {
        return;
    }
    *total = produced;
    if (target != nullptr && !converter.HasMoreData())
    {
        return;
    }
    // The converter goes on from where the target pass stopped, so each round adds only bytes not
    // yet counted. The contents of the scratch buffer are discarded.
    char scratch[kScratchBytes];
    for (;;)
    {
        converter.SetTarget(scratch, sizeof(scratch));
        const std::int32_t written = converter.Convert(true);
        *total += written;
        // A converter that makes no progress ends the measurement instead of looping.
        if (!converter.HasMoreData() || written <= 0)
        {
            return;
        }
    }
}
} // namespace

void TranscodeCharData(const void* source, std::int32_t sourceLength, EncodingType sourceEncoding,
                       void* target, SQLLEN capacity, EncodingType targetEncoding, SQLLEN& produced,
                       SQLLEN* total, bool nulTerminate, std::unique_ptr<IStreamConverter>& cache,
                       IWarningListener& listener)
{
    // Only the two encodings decide whether the cached converter is reused; nulTerminate takes
    // effect when a converter is created.
    if (cache && cache->HasEncodings(sourceEncoding, targetEncoding))
    {
        cache->Reset();
    }
    else
    {
        cache = Platform::Get().GetStreamConverterFactory().CreateConverter(sourceEncoding, targetEncoding,
                                                                            nulTerminate);
    }
    static const char kEmpty = 0;
    const std::int32_t length = std::max(sourceLength, 0);
    // A negative length counts as empty, and empty text is given a valid address whatever the
    // source pointer is.
    cache->SetSource(length == 0 ? &kEmpty : source, length);
    // Cleared before the conversion because the measurement starts from it, and so that it is
    // defined when the first pass throws.
    produced = 0;
    try
    {
        ConvertAndMeasure(*cache, target, capacity, produced, total, listener);
    }
    catch (const ErrorException& e)
    {
        // Bad data is a conversion result, as for every other conversion; other failures leave.
        if (e.GetDiagState() != DIAG_INVALID_CHAR_VAL_FOR_CAST)
        {
            throw;
        }
        PostInvalidCharacterValue(listener);
        return;
    }
    // A value is whole characters: one cut at its end is not dropped in silence.
    if (!cache->HasMoreData() && cache->HoldsPartialCharacter())
    {
        PostInvalidCharacterValue(listener);
    }
}
} // namespace ConversionKernels

namespace SqlToCSteps
{
// Copies text whose encoding does not change, where N is the code unit size and the sizes are in
// bytes. The full source length is returned in every case, so the caller can see how much a cut
// left out.
template <std::int32_t N>
SQLLEN CharToCharIdentEncCvtFunctor<N>::operator()(const SourceBytes& source, CTarget target,
                                                   IWarningListener& listener) const
{
    const SQLLEN n = source.Length;
    if (target.Address == nullptr)
    {
        return n;
    }
    auto* out = target.As<unsigned char>();
    SQLLEN copied = n;
    if (target.Capacity < n + N)
    {
        ConversionKernels::PostStringRightTruncation(listener);
        // With N = 2, 10 source bytes and a capacity of 9, (9 - 2) / 2 * 2 keeps 6 bytes, and the
        // terminator brings the total to 8. A capacity below N has no room even for the
        // terminator, and -1 then stops any write.
        copied = target.Capacity < N ? -1 : (target.Capacity - N) / N * N;
    }
    if (copied >= 0)
    {
        // Calling memcpy with a null pointer is undefined even for zero bytes, so an empty source
        // skips it and gets just the terminator.
        if (copied > 0)
        {
            std::memcpy(out, source.Data, static_cast<std::size_t>(copied));
        }
        std::memset(out + copied, 0, N);
    }
    return n;
}

template struct CharToCharIdentEncCvtFunctor<1>;
template struct CharToCharIdentEncCvtFunctor<2>;
template struct CharToCharIdentEncCvtFunctor<4>;

SQLLEN CharToFromWCharCvtFunctor::operator()(const SourceBytes& source, CTarget target,
                                             IWarningListener& listener) const
{
    SQLLEN produced = 0;
    SQLLEN total = 0;
    ConversionKernels::TranscodeCharData(source.Data, source.Length, SourceEncoding, target.Address, target.Capacity,
                                         TargetEncoding, produced, &total, true, Converter, listener);
    // Stays 0 when invalid text stops the first pass, since total is filled in only after that
    // pass returns.
    return total;
}

EncodingType CharacterTargetEncoding(const SqlTypeMetadata& source, const SqlCTypeMetadata& target)
{
    // SQL_C_DEFAULT names no width of its own, so the source column decides; an explicit narrow C
    // type stays narrow even for a wide column.
    const bool wideTarget =
        target.IsWideCharacterType() || (target.GetCType() == SQL_C_DEFAULT && source.IsWideCharacterType());
    return wideTarget ? orvane_wstring::GetDriverManagerEncoding() : orvane_wstring::GetAnsiEncoding();
}
} // namespace SqlToCSteps

void SqlConverterFactory::CreateCharToCharSqlToCConverter(std::unique_ptr<ISqlToCConverter>& out,
                                                          const SqlTypeMetadata& source,
                                                          const SqlCTypeMetadata& target)
{
    // The lambda is generic because each step type makes a different SqlToCConverter. The step is
    // moved into the converter, which then owns any state it holds.
    SqlToCSteps::WithCharacterStep(source, target, [&out]<typename Step>(Step step)
                                   { out = std::make_unique<SqlToCConverter<Step>>(std::move(step), SqlToCTargetRoom{}); });
}
} // namespace Orvane::Support
