/*
 * Builds and runs the conversion of application text into a character column.
 * CreateCharacterConverter settles the text's encoding when the converter is built and stores
 * either a byte copy or a transcoding step, both carrying the column's limit in bytes. Room gives
 * the size a value may need, and the call operator fills a target and returns the bytes written,
 * posting to the listener when text is cut.
 */
#include "support/conversion/c_to_sql/CharacterSteps.h"

#include "support/conversion/CharacterConverters.h"
#include "support/conversion/KernelResults.h"
#include "support/conversion/c_to_sql/CToSqlConverter.h"
#include "support/text/EncodingUtils.h"
#include "support/text/orvane_wstring.h"
#include "support/typed_data/SqlCTypeMetadata.h"
#include "support/typed_data/SqlTypeMetadata.h"

#include <algorithm>
#include <cstring>

namespace Orvane::Support::CToSqlSteps
{
namespace
{
constexpr std::int16_t kCDefault = 99;
} // namespace

std::int64_t CharacterColumnLimit(const SqlTypeMetadata& target)
{
    const std::int64_t size = target.GetLengthOrIntervalPrecision();
    if (size == 0)
    {
        // A negative result stands for no limit; CharacterRoom would take 0 as a column without
        // any room.
        return -1;
    }
    const EncodingType encoding = target.GetEncoding();
    return size * EncodingUtils::GetCodeUnitSize(encoding) * EncodingUtils::GetMaxCodeUnitsPerChar(encoding);
}

void PostCharacterCut(IWarningListener& listener)
{
    ConversionKernels::PostStringRightTruncation(listener);
}

std::int32_t CharacterTranscode::Room(const SourceBytes& source) const
{
    // A code unit of the source never needs more than the target's longest character.
    const std::int64_t units = source.Length / EncodingUtils::GetCodeUnitSize(SourceEncoding) + 1;
    // The division rounds down, so the 1 added to units covers a trailing partial unit: 5 bytes of
    // 2-byte units count as 5 / 2 + 1 = 3. It also keeps this product above zero for empty text.
    const std::int64_t most = units * EncodingUtils::GetCodeUnitSize(TargetEncoding) *
                              EncodingUtils::GetMaxCodeUnitsPerChar(TargetEncoding);
    return CharacterRoom(Limit, most);
}

std::int64_t CharacterTranscode::operator()(const SourceBytes& source, SqlTarget target,
                                            IWarningListener& listener) const
{
    SQLLEN written = 0;
    SQLLEN total = 0;
    // Nothing can be written without a buffer, so text that is not empty counts as cut, while
    // empty text passes silently.
    if (target.Address == nullptr)
    {
        if (source.Length > 0)
        {
            ConversionKernels::PostStringRightTruncation(listener);
        }
        return 0;
    }
    ConversionKernels::TranscodeCharData(source.Data, ClampLength(source.Length), SourceEncoding, target.Address,
                                         target.Room, TargetEncoding, written, &total, false, Transcoder, listener);
    return written;
}

void CreateCharacterConverter(std::unique_ptr<ICToSqlConverter>& out, const SqlCTypeMetadata& source,
                              const SqlTypeMetadata& target)
{
    // SQL_C_DEFAULT does not say whether the text is wide, so the column decides: default text for
    // a wide column is taken as wide.
    const bool wide = source.IsWideCharacterType() || (source.GetCType() == kCDefault && target.IsWideCharacterType());
    const EncodingType encoding =
        wide ? orvane_wstring::GetDriverManagerEncoding() : orvane_wstring::GetAnsiEncoding();
    const std::int64_t limit = CharacterColumnLimit(target);
    if (encoding == target.GetEncoding())
    {
        // The unit size is a template argument because it sets the terminator's length and where a
        // cut may fall: CharacterCopy<2> with a limit of 7 keeps 7 / 2 * 2 = 6 bytes.
        switch (EncodingUtils::GetCodeUnitSize(encoding))
        {
        case 2:
            out = std::make_unique<CToSqlConverter<CharacterCopy<2>>>(CharacterCopy<2>{limit});
            return;
        case 4:
            out = std::make_unique<CToSqlConverter<CharacterCopy<4>>>(CharacterCopy<4>{limit});
            return;
        default:
            out = std::make_unique<CToSqlConverter<CharacterCopy<1>>>(CharacterCopy<1>{limit});
            return;
        }
    }
    CharacterTranscode step;
    // SQL_C_DEFAULT text is in the process encoding the choice was made by.
    step.SourceEncoding = source.GetCType() == kCDefault ? encoding : source.GetEncoding();
    step.TargetEncoding = target.GetEncoding();
    step.Limit = limit;
    // The step has to be moved, since it owns its stream converter through a unique_ptr and cannot
    // be copied.
    out = std::make_unique<CToSqlConverter<CharacterTranscode>>(std::move(step));
}
} // namespace Orvane::Support::CToSqlSteps
