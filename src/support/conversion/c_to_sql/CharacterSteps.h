// Application text into the six character types: the bytes copied as they are when the text and
// the column share one encoding, else transcoded through a stream converter the step keeps.
#pragma once

#include "support/conversion/c_to_sql/CToSqlStep.h"
#include "support/text/EncodingType.h"
#include "support/text/IStreamConverter.h"
#include "support/typed_data/ISqlToCConverter.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

namespace Orvane::Support::CToSqlSteps
{
// The bytes a character column may take: its size in characters times the bytes one character
// can need in its encoding, in 64 bits; a size of 0 (unknown) sets no limit.
std::int64_t CharacterColumnLimit(const SqlTypeMetadata& target);

// The room of a text value: the smaller of the column's limit (negative: none) and what the
// source can produce.
inline std::int32_t CharacterRoom(std::int64_t limit, std::int64_t sourceMost)
{
    return ClampLength(limit < 0 || sourceMost < limit ? sourceMost : limit);
}

void PostCharacterCut(IWarningListener& listener);

// Same encoding: the bytes and an N-byte zero terminator that the column's limit does not count;
// a text beyond the limit keeps its largest prefix of whole code units and posts 01004.
template <std::int32_t N> struct CharacterCopy
{
    using Source = SourceBytes;
    std::int64_t Limit = 0;

    // The bytes kept of a text of that length.
    std::int64_t Kept(std::int64_t length) const { return Limit < 0 || length <= Limit ? length : Limit / N * N; }
    std::int32_t Room(const SourceBytes& source) const { return ClampLength(Kept(source.Length) + N); }
    std::int64_t operator()(const SourceBytes& source, SqlTarget target, IWarningListener& listener) const
    {
        auto* out = target.As<std::uint8_t>();
        const std::int64_t kept = std::min<std::int64_t>(Kept(source.Length), target.Room - N);
        if (kept < source.Length)
        {
            PostCharacterCut(listener);
        }
        if (out == nullptr || kept < 0)
        {
            return 0;
        }
        if (kept > 0)
        {
            std::memcpy(out, source.Data, static_cast<std::size_t>(kept));
        }
        std::memset(out + kept, 0, N);
        return kept;
    }
};

// Another encoding: transcoded into the room, 01004 when the text does not fit; no terminator.
struct CharacterTranscode
{
    using Source = SourceBytes;
    EncodingType SourceEncoding = kEncInvalid;
    EncodingType TargetEncoding = kEncInvalid;
    std::int64_t Limit = 0;
    // Made at the first conversion and kept for the next ones.
    mutable std::unique_ptr<IStreamConverter> Transcoder;

    std::int32_t Room(const SourceBytes& source) const;
    std::int64_t operator()(const SourceBytes& source, SqlTarget target, IWarningListener& listener) const;
};

// The creator of the twelve cells: the encoding of the application text (the driver manager's for
// wide text, the ANSI one for narrow text) decides between copying and transcoding.
void CreateCharacterConverter(std::unique_ptr<ICToSqlConverter>& out, const SqlCTypeMetadata& source,
                              const SqlTypeMetadata& target);
} // namespace Orvane::Support::CToSqlSteps
