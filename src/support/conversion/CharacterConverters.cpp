#include "support/conversion/CharacterConverters.h"

#include "support/conversion/KernelResults.h"
#include "support/conversion/SqlToCConversionFrame.h"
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
    cache->SetSource(length == 0 ? &kEmpty : source, length);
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

template <std::int32_t N>
std::unique_ptr<ConversionResult> CharToCharIdentEncSqlToCConverter<N>::Convert(SqlData& source, SqlCData& target)
{
    return RunSqlToCConversion(
        source, target,
        [](const void* bytes, SQLLEN n, void* address, SQLLEN capacity, IWarningListener& listener)
        {
            n = std::max<SQLLEN>(n, 0);
            if (address == nullptr)
            {
                return n;
            }
            auto* out = static_cast<unsigned char*>(address);
            SQLLEN copied = n;
            if (capacity < n + N)
            {
                ConversionKernels::PostStringRightTruncation(listener);
                copied = capacity < N ? -1 : (capacity - N) / N * N;
            }
            if (copied >= 0)
            {
                std::memcpy(out, bytes, static_cast<std::size_t>(copied));
                std::memset(out + copied, 0, N);
            }
            return n;
        });
}

template class CharToCharIdentEncSqlToCConverter<1>;
template class CharToCharIdentEncSqlToCConverter<2>;
template class CharToCharIdentEncSqlToCConverter<4>;

CharToFromWCharSqlToCConverter::CharToFromWCharSqlToCConverter(EncodingType source, EncodingType target)
{
    m_functor.SourceEncoding = source;
    m_functor.TargetEncoding = target;
}

std::unique_ptr<ConversionResult> CharToFromWCharSqlToCConverter::Convert(SqlData& source, SqlCData& target)
{
    return RunSqlToCConversion(
        source, target,
        [this](const void* bytes, SQLLEN n, void* address, SQLLEN capacity, IWarningListener& listener)
        {
            SQLLEN produced = 0;
            SQLLEN total = 0;
            ConversionKernels::TranscodeCharData(bytes, Clamp32(n), m_functor.SourceEncoding, address, capacity,
                                                 m_functor.TargetEncoding, produced, &total, true,
                                                 m_functor.Converter, listener);
            return total;
        });
}

void SqlConverterFactory::CreateCharToCharSqlToCConverter(std::unique_ptr<ISqlToCConverter>& out,
                                                          const SqlTypeMetadata& source,
                                                          const SqlCTypeMetadata& target)
{
    const bool wideTarget =
        target.IsWideCharacterType() || (target.GetCType() == SQL_C_DEFAULT && source.IsWideCharacterType());
    const EncodingType targetEncoding =
        wideTarget ? orvane_wstring::GetDriverManagerEncoding() : orvane_wstring::GetAnsiEncoding();
    if (targetEncoding != source.GetEncoding())
    {
        out = std::make_unique<CharToFromWCharSqlToCConverter>(source.GetEncoding(), targetEncoding);
        return;
    }
    switch (EncodingUtils::GetCodeUnitSize(targetEncoding))
    {
    case 2:
        out = std::make_unique<CharToCharIdentEncSqlToCConverter<2>>();
        break;
    case 4:
        out = std::make_unique<CharToCharIdentEncSqlToCConverter<4>>();
        break;
    default:
        out = std::make_unique<CharToCharIdentEncSqlToCConverter<1>>();
        break;
    }
}
} // namespace Orvane::Support
