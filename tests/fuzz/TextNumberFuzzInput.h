// One fuzz input through the text and number conversions, checking properties that must hold for
// any bytes: the 16-byte kernel blocks write what the scalar kernels write, a stream converter's
// pieces join to its output in one piece, exact numeric text reads back to the same value, and
// the text parsers agree with the C library where their syntax is the same. A property that does
// not hold throws FuzzFinding; a diagnostic (ErrorException) is an accepted outcome.
#pragma once

#include "support/exceptions/ErrorException.h"
#include "support/numbers/FloatingPointConverter.h"
#include "support/numbers/NumberConverter.h"
#include "support/text/StreamConverterFactory.h"
#include "support/text/TranscodeKernels.h"
#include "support/typed_data/TDWExactNumericType.h"
#include "support/typed_data/TDWGuid.h"
#include "support/typed_data/TDWTimestamp.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace Orvane::Support::Fuzzing
{
// Runs one input through four groups of checks, each reporting a broken property through Require,
// which throws this type. It does not derive from ErrorException, so the handlers that accept a
// diagnostic let it pass, even where Require runs inside their try block, as in StreamThrough.
// CheckKernels and CheckStreams read their parameters from the leading bytes, while
// CheckExactNumeric and CheckTextParsers take the whole input as text. The groups share no state,
// but a finding in one ends the run before the later ones.
struct FuzzFinding : std::logic_error
{
    using std::logic_error::logic_error;
};

inline void Require(bool holds, const std::string& what)
{
    if (!holds)
    {
        throw FuzzFinding(what);
    }
}

// The first byte picks the pair and the second the target capacity; the rest is the source.
inline void CheckKernels(const std::uint8_t* data, std::size_t size)
{
    // Exactly two bytes are enough: the source is then empty, which tests the kernels on a null
    // pointer with length 0.
    if (size < 2)
    {
        return;
    }
    // One byte covers all 49 pairs: 23 gives from = 23 % 7 = 2 and to = 23 / 7 = 3.
    const std::int32_t from = data[0] % 7;
    const std::int32_t to = (data[0] / 7) % 7;
    TranscodeKernel blocks = GetTranscodeKernel(from, to);
    TranscodeKernel scalar = GetScalarTranscodeKernel(from, to);
    if (blocks == nullptr)
    {
        return;
    }
    const std::vector<unsigned char> input(data + 2, data + size);
    const auto length = static_cast<std::int32_t>(input.size());
    // A zero byte asks for the full bound; others give 0 to twice the length, so that the target
    // can run out midway. With 5 source bytes and data[1] = 13 the capacity is 13 % 11 = 2. The +
    // 1 keeps the divisor above zero for an empty source.
    const std::int32_t capacity =
        data[1] == 0 ? GetTranscodeBound(from, to, length) : data[1] % (length * 2 + 1);
    struct Outcome
    {
        std::int32_t result;
        std::int32_t consumed;
        std::vector<unsigned char> output;
    };
    // Each kernel gets its own copy of the source and a new target, so neither run can see what
    // the other wrote.
    auto run = [&](TranscodeKernel kernel) {
        std::vector<unsigned char> source(input);
        std::vector<unsigned char> target(static_cast<std::size_t>(capacity));
        TranscodeBuffer in{0, length, length, source.empty() ? nullptr : source.data(), true};
        TranscodeBuffer out{0, 0, capacity, target.empty() ? nullptr : target.data(), true};
        const std::int32_t result = kernel(in, out);
        // Cut to the bytes the kernel reports as written; what it leaves behind that point is not
        // output and must not count as a difference.
        target.resize(static_cast<std::size_t>(out.end));
        return Outcome{result, in.begin, target};
    };
    const Outcome a = run(blocks);
    const Outcome b = run(scalar);
    Require(a.result == b.result && a.consumed == b.consumed && a.output == b.output,
            "kernel blocks and scalar kernel differ, " + std::to_string(from) + "->" + std::to_string(to));
}

// The whole source through targets of one size, fed as two sources cut at 'split'; empty when
// the converter raised a diagnostic.
inline std::optional<std::string> StreamThrough(EncodingType from, EncodingType to, bool nul,
                                                const std::string& source, std::size_t split,
                                                std::int32_t targetSize)
{
    // One converter serves both parts, so a character cut by 'split' has to be carried from the
    // first source to the second. With split equal to the size, the second part is empty but still
    // goes through.
    const auto converter = StreamConverterFactory().CreateConverter(from, to, nul);
    std::string joined;
    try
    {
        for (const std::string& part : {source.substr(0, split), source.substr(split)})
        {
            converter->SetSource(part.data(), static_cast<std::int32_t>(part.size()));
            // Every target of at least 12 bytes takes at least one character.
            for (std::size_t round = 0;; ++round)
            {
                // Bounds the loop: a 3-byte part may take rounds 0 to 4, and a further one is a
                // finding instead of a hang.
                Require(round <= part.size() + 1, "stream converter makes no progress");
                std::string target(static_cast<std::size_t>(targetSize), '#');
                converter->SetTarget(target.data(), targetSize);
                const std::int32_t n = converter->Convert(true);
                Require(n >= 0 && n <= targetSize, "stream converter count outside its target");
                joined.append(target, 0, static_cast<std::size_t>(n));
                if (!converter->HasMoreData())
                {
                    break;
                }
            }
        }
    }
    catch (const ErrorException&)
    {
        // The joined output so far is dropped; callers compare just the fact that a diagnostic
        // came, not how far the conversion got.
        return std::nullopt;
    }
    return joined;
}

inline void CheckStreams(const std::uint8_t* data, std::size_t size)
{
    static const EncodingType kEncodings[] = {kEncUtf8,     kEncUtf16Le,   kEncUtf16Be,
                                              kEncUtf32Le, kEncUtf32Be,   kEncIso8859_1,
                                              kEncCp1252,   kEncUsAscii,   static_cast<EncodingType>(17),
                                              static_cast<EncodingType>(19)};
    constexpr std::size_t kCount = sizeof(kEncodings) / sizeof(kEncodings[0]);
    if (size < 4)
    {
        return;
    }
    const EncodingType from = kEncodings[data[0] % kCount];
    const EncodingType to = kEncodings[data[1] % kCount];
    const bool nul = (data[2] & 1) != 0;
    // Bit 0 of the byte is 'nul' and the other seven give a size from 12 to 51: 47 means nul =
    // true and 12 + 23 % 40 = 35. Going below 12 would break the progress rule in StreamThrough.
    const std::int32_t targetSize = 12 + (data[2] >> 1) % 40;
    const std::string source(reinterpret_cast<const char*>(data + 4), size - 4);
    const std::size_t split = data[3] % (source.size() + 1);
    // Four target bytes for each source byte plus 16, so 10 bytes get a target of 56.
    const auto whole = StreamThrough(from, to, nul, source, source.size(),
                                     static_cast<std::int32_t>(source.size()) * 4 + 16);
    const auto pieces = StreamThrough(from, to, nul, source, source.size(), targetSize);
    Require(whole.has_value() == pieces.has_value() && whole == pieces,
            "stream pieces differ from the whole, " + std::to_string(from) + "->" + std::to_string(to));
    if (whole.has_value())
    {
        const auto cut = StreamThrough(from, to, nul, source, split, targetSize);
        Require(cut == whole, "a source cut in two converts differently");
    }
}

inline void CheckExactNumeric(const std::string& text)
{
    TDWExactNumericType value;
    try
    {
        value.SetFromText(text.data(), text.size(), false);
    }
    catch (const ErrorException&)
    {
        return;
    }
    if (value.IsInvalid())
    {
        return;
    }
    const std::string written = value.ToString(false);
    TDWExactNumericType reread;
    // Outside a try block on purpose of the check: the type's own text has to parse, so a
    // diagnostic here escapes instead of being accepted.
    reread.SetFromText(written, false);
    Require(!reread.IsInvalid() && reread.Compare(value) == 0 && reread.ToString(false) == written,
            "exact numeric text does not read back: " + written);
    bool overflow = false;
    const double asDouble = value.GetDouble(overflow);
    if (!overflow)
    {
        Require(asDouble == std::strtod(value.ToString(true).c_str(), nullptr),
                "exact numeric to double is not the nearest double: " + written);
    }
    for (const std::int32_t scale : {0, 2, 10, 40})
    {
        // A new copy for each scale, so one rescaling does not feed the next; the outcome is not
        // compared with anything.
        TDWExactNumericType rescaled(value);
        bool lost = false;
        rescaled.TrySetScale(scale, lost);
    }
    SQL_NUMERIC_STRUCT numeric{};
    bool truncated = false;
    try
    {
        value.GetNumericStruct(numeric, 38, 5, overflow, truncated);
    }
    catch (const ErrorException&)
    {
    }
}

inline void CheckTextParsers(const std::string& text)
{
    // Strict integers: the same verdict and value as std::from_chars after an optional '+'.
    std::optional<std::int64_t> ours;
    try
    {
        ours = StringToInteger<std::int64_t>(text.data(), text.size(), IntegerTextMode::Strict);
    }
    catch (const ErrorException&)
    {
    }
    const char* begin = text.data();
    const char* end = begin + text.size();
    const char* digits = begin != end && *begin == '+' ? begin + 1 : begin;
    std::int64_t reference = 0;
    const auto parsed = std::from_chars(digits, end, reference);
    // from_chars takes no '+', so it was skipped above; that would let "+-5" through as -5, hence
    // the last condition. "12x" fails on ptr, and 9223372036854775808 on ec.
    const bool valid = parsed.ec == std::errc() && parsed.ptr == end && !(digits != begin && *digits == '-');
    Require(ours.has_value() == valid && (!valid || *ours == reference), "strict integer parse: " + text);

    // Decimal text to double: the number it takes is the one strtod reads from the same text.
    const std::string terminated(text.c_str());
    const char* stop = nullptr;
    const double value = FloatingPointConverter::StringToDouble(terminated.c_str(), &stop);
    if (stop != terminated.c_str())
    {
        // Just the part that was taken goes to strtod, "1.5" out of "1.5abc", since strtod also
        // reads forms such as hexadecimal.
        const std::string number(terminated.c_str(), stop);
        Require(value == std::strtod(number.c_str(), nullptr), "decimal text to double: " + number);
    }

    TDWTimestamp timestamp;
    timestamp.ParseDatePart(text.data(), text.size());
    static_cast<void>(timestamp.IsValid());

    TDWGuid guid;
    if (guid.Set(text.data(), text.size(), false))
    {
        // 32 hex digits, 4 hyphens and the terminator; the read back below passes 36 and leaves
        // the terminator out.
        char written[37];
        guid.ToCharBuffer(written, true);
        TDWGuid reread;
        Require(reread.Set(written, 36, false) && std::memcmp(&reread, &guid, sizeof guid) == 0,
                "GUID text does not read back");
    }
}

inline void FuzzTextAndNumbersOnce(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    CheckKernels(data, size);
    CheckStreams(data, size);
    CheckExactNumeric(text);
    CheckTextParsers(text);
}
} // namespace Orvane::Support::Fuzzing
