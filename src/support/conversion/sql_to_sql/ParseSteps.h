// Character data read into every other type, and copied or transcoded into the character types.
// Narrow text is read as it is; wide text is first narrowed to one byte per code unit (a character
// above U+00FF is 22018) and read by the same rule. The text kernels read with their strict flag
// off: a dropped fraction or time part is a warning (01S07) with the value stored. Text that is no
// value of the target type is 22018, also where the kernels call it 22003 (an empty text, a
// malformed escape, a GUID that does not read). A value is stored only when no error was posted.
#pragma once

#include "support/conversion/sql_to_sql/SqlToSqlConverter.h"
#include "support/text/IStreamConverter.h"
#include "support/typed_data/TDWDate.h"
#include "support/typed_data/TDWExactNumericType.h"
#include "support/typed_data/TDWGuid.h"
#include "support/typed_data/TDWInterval.h"
#include "support/typed_data/TDWTime.h"
#include "support/typed_data/TDWTimestamp.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace Orvane::Support::SqlToSqlSteps
{
// A rule reads narrow text into a target of its type.
template <typename T> struct ParseInteger
{
    using Target = T;
    void operator()(const char* text, std::size_t length, T& target, const Types&,
                    IWarningListener& listener) const;
};

template <typename F> struct ParseFloating
{
    using Target = F;
    void operator()(const char* text, std::size_t length, F& target, const Types&,
                    IWarningListener& listener) const;
};

struct ParseBit
{
    using Target = std::uint8_t;
    void operator()(const char* text, std::size_t length, std::uint8_t& target, const Types&,
                    IWarningListener& listener) const;
};

struct ParseExact
{
    using Target = TDWExactNumericType;
    void operator()(const char* text, std::size_t length, TDWExactNumericType& target, const Types& types,
                    IWarningListener& listener) const;
};

struct ParseDate
{
    using Target = TDWDate;
    void operator()(const char* text, std::size_t length, TDWDate& target, const Types&,
                    IWarningListener& listener) const;
};

struct ParseTime
{
    using Target = TDWTime;
    void operator()(const char* text, std::size_t length, TDWTime& target, const Types& types,
                    IWarningListener& listener) const;
};

struct ParseTimestamp
{
    using Target = TDWTimestamp;
    void operator()(const char* text, std::size_t length, TDWTimestamp& target, const Types& types,
                    IWarningListener& listener) const;
};

struct ParseGuid
{
    using Target = TDWGuid;
    void operator()(const char* text, std::size_t length, TDWGuid& target, const Types&,
                    IWarningListener& listener) const;
};

// Hexadecimal digits, two per byte, up to the declared length (01004 for the rest); an odd last
// digit or any other character is 22018 and nothing is stored.
struct ParseBinary
{
    using Target = VarLengthBytes;
    void operator()(const char* text, std::size_t length, SqlData& target, const Types& types,
                    IWarningListener& listener) const;
};

// The bare interval literal folded into the kind's fields: a part the kind cannot hold, a leading
// field beyond the leading precision or fraction digits beyond the seconds precision are 22015 by
// sign, a later field out of its range 22018.
template <SQLINTERVAL Kind, std::size_t N> struct ParseInterval
{
    using Target = TDWIntervalValue<N>;
    void operator()(const char* text, std::size_t length, Target& target, const Types& types,
                    IWarningListener& listener) const;
};

// The narrow text of a value: its bytes, or the narrowed copy of wide text (null after 22018).
class NarrowWorkBuffer
{
public:
    NarrowWorkBuffer(const SourceBytes& source, bool wide, EncodingType encoding, IWarningListener& listener);
    bool IsRead() const { return m_text != nullptr || !m_wide; }
    const char* Text() const { return m_wide ? m_text.get() : m_source.Text(); }
    std::size_t Length() const { return m_wide ? m_length : m_source.Size(); }

private:
    SourceBytes m_source;
    bool m_wide;
    std::unique_ptr<char[]> m_text;
    std::size_t m_length = 0;
};

template <typename Rule, bool Wide> struct TextToValue
{
    using Source = SourceBytes;
    using Target = typename Rule::Target;
    template <typename T>
    void operator()(const SourceBytes& value, T& target, const Types& types, IWarningListener& listener) const
    {
        const NarrowWorkBuffer text(value, Wide, types.SourceEncoding, listener);
        if (text.IsRead())
        {
            Rule{}(text.Text(), text.Length(), target, types, listener);
        }
    }
};

// Text whose encoding is the target's: the bytes as they are.
struct TextCopy
{
    using Source = SourceBytes;
    using Target = VarLengthBytes;
    void operator()(const SourceBytes& value, SqlData& target, const Types&, IWarningListener&) const;
};
} // namespace Orvane::Support::SqlToSqlSteps

namespace Orvane::Support
{
using CharToCharIdentEncSqlToSqlConverter = SqlToSqlConverter<SqlToSqlSteps::TextCopy>;

// Text into a character type of another encoding, through a stream converter made at the first
// conversion and kept while the pair of encodings stays the same. A pair no converter serves is
// 22018 and writes nothing; text that does not fit its sizing is cut with 01004.
class CharToFromWCharSqlToSqlConverter final : public ISqlToSqlConverter
{
public:
    std::unique_ptr<ConversionResult> Convert(SqlData& source, SqlData& target) override;
    bool HasTranscoder() const { return m_transcoder != nullptr; }

private:
    std::unique_ptr<IStreamConverter> m_transcoder;
};
} // namespace Orvane::Support
