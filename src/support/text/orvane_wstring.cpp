/*
 * Implements a wide string that owns a heap-allocated ICU string, with a null pointer standing for
 * a null string as distinct from an empty one. Bytes enter through ConvertFrom, which uses the
 * platform's converter once the platform exists and ICU directly before that; GetAsString makes
 * the same choice on the way out. The converter writes either into the buffer between
 * AcquireBuffer and ReleaseBuffer or hands over a finished text through SetUnicodeString. New
 * texts, and edits that can grow one, are checked for a bogus result so that a failed allocation
 * throws.
 */
#include "support/text/orvane_wstring.h"

#include "support/text/EncodingUtils.h"
#include "support/text/IWideStringConverter.h"
#include "support/text/Platform.h"
#include "support/text/TextErrors.h"
#include "support/text/icu/ICUUtils.h"

#include <limits>
#include <string_view>
#include <unicode/regex.h>
#include <unicode/unistr.h>

namespace Orvane::Support
{
namespace
{
constexpr std::int32_t kNts = -3; // SQL_NTS

// Both encodings hold UTF-8 until start-up sets them; constant-initialised, so no load order.
constinit EncodingType s_ansiEncoding = kEncUtf8;
constinit EncodingType s_driverManagerEncoding = kEncUtf8;

// ICU's allocator answers a failed allocation with null (or a bogus text); neither may turn into
// a null string, which would read as SQL NULL.
icu::UnicodeString* CheckedText(icu::UnicodeString* text)
{
    if (text == nullptr)
    {
        ThrowOutOfMemory();
    }
    if (text->isBogus())
    {
        delete text;
        ThrowOutOfMemory();
    }
    return text;
}

// For text edited in place: it still belongs to its string, so nothing is freed here, unlike in
// CheckedText.
void CheckNotBogus(const icu::UnicodeString& text)
{
    if (text.isBogus())
    {
        ThrowOutOfMemory();
    }
}

std::int32_t ToInt32Length(std::ptrdiff_t length)
{
    // The lower bound lets the kNts marker through. Lengths past 32 bits throw instead of
    // wrapping, where 4294967301 would turn into 5.
    if (length < kNts || length > std::numeric_limits<std::int32_t>::max())
    {
        ThrowInvalidArgument("orvane_wstring::orvane_wstring", __FILE__, __LINE__);
    }
    return static_cast<std::int32_t>(length);
}

std::int32_t NulTerminatedUnits(const char16_t* text)
{
    return static_cast<std::int32_t>(std::char_traits<char16_t>::length(text));
}

std::int32_t Sign(std::int32_t value)
{
    // Reduces ICU's comparison result to -1, 0 or 1: -7 gives 0 - 1 = -1.
    return (value > 0) - (value < 0);
}

bool IsBlank(char16_t unit)
{
    return unit == u' ' || unit == u'\t';
}
} // namespace

void orvane_wstring::InitializeAnsiEncoding(EncodingType encoding)
{
    Platform::WriteDebugLine("orvane_wstring::InitializeAnsiEncoding()");
    // kEncInvalid asks for the system's own encoding. If that lookup throws, the previous setting
    // stays in force.
    s_ansiEncoding = encoding == kEncInvalid ? ICUUtils::GetDefaultAnsiEncoding() : encoding;
}

void orvane_wstring::SetDriverManagerEncoding(EncodingType encoding)
{
    Platform::WriteDebugLine("orvane_wstring::SetDriverManagerEncoding()");
    s_driverManagerEncoding = encoding;
}

EncodingType orvane_wstring::GetAnsiEncoding() noexcept
{
    return s_ansiEncoding;
}

EncodingType orvane_wstring::GetDriverManagerEncoding() noexcept
{
    return s_driverManagerEncoding;
}

orvane_wstring::orvane_wstring(const orvane_wstring& other)
    : m_text(other.m_text ? CheckedText(new icu::UnicodeString(*other.m_text)) : nullptr)
{
}

orvane_wstring::orvane_wstring(orvane_wstring&& other) noexcept : m_text(other.m_text)
{
    // Leaves the source a null string, so its destructor does not free the text that moved here.
    other.m_text = nullptr;
}

orvane_wstring::~orvane_wstring()
{
    delete m_text;
}

orvane_wstring::orvane_wstring(const char* text) : orvane_wstring(text, kNts) {}

orvane_wstring::orvane_wstring(const char* text, std::ptrdiff_t byteLength)
{
    // A null pointer makes a null string whatever the length, which is then not even checked.
    if (text != nullptr)
    {
        ConvertFrom(text, ToInt32Length(byteLength), s_ansiEncoding);
    }
}

orvane_wstring::orvane_wstring(const std::string& text)
    : orvane_wstring(text.data(), static_cast<std::ptrdiff_t>(text.size()))
{
}

orvane_wstring::orvane_wstring(const char16_t* text) : orvane_wstring(text, kNts) {}

orvane_wstring::orvane_wstring(const char16_t* text, std::ptrdiff_t length)
{
    if (text == nullptr)
    {
        return;
    }
    // SQLWCHAR text is UTF-16LE, the wide string's own form on this platform: a plain copy.
    const std::int32_t n = ToInt32Length(length) == kNts ? NulTerminatedUnits(text) : static_cast<std::int32_t>(length);
    m_text = CheckedText(new icu::UnicodeString(text, n));
}

orvane_wstring::orvane_wstring(const std::u16string& text)
    : orvane_wstring(text.data(), static_cast<std::ptrdiff_t>(text.size()))
{
}

orvane_wstring::orvane_wstring(const void* bytes, std::int32_t byteLength, EncodingType encoding)
{
    if (bytes != nullptr)
    {
        ConvertFrom(bytes, byteLength, encoding);
    }
}

orvane_wstring orvane_wstring::FromUTF8(const std::string& text)
{
    orvane_wstring result;
    result.ConvertFrom(text.data(), static_cast<std::int32_t>(text.size()), kEncUtf8);
    return result;
}

void orvane_wstring::ConvertFrom(const void* bytes, std::int32_t byteLength, EncodingType encoding)
{
    if (Platform* platform = Platform::GetInstance())
    {
        // The converter receives this object as its output and replaces the text itself, so there
        // is nothing left to assign.
        platform->GetWideStringConverter().ConvertToWString(bytes, byteLength, encoding, *this);
        return;
    }
    // Before the platform exists (constants built at load): ICU's code-page conversion.
    if (byteLength == kNts)
    {
        byteLength = EncodingUtils::GetNulTerminatedLength(bytes, encoding);
    }
    auto* text = CheckedText(new icu::UnicodeString(static_cast<const char*>(bytes), byteLength,
                                                    GetCanonicalEncodingName(encoding)));
    // The old text goes only after the new one has been built and checked, so a failed conversion
    // leaves the string unchanged.
    delete m_text;
    m_text = text;
}

orvane_wstring& orvane_wstring::operator=(const orvane_wstring& other)
{
    if (this == &other)
    {
        return *this;
    }
    // Null is copied as null. Otherwise an existing ICU object is reused, and one is created only
    // when this string has none.
    if (other.m_text == nullptr)
    {
        Clear();
    }
    else if (m_text != nullptr)
    {
        *m_text = *other.m_text;
        CheckNotBogus(*m_text);
    }
    else
    {
        m_text = CheckedText(new icu::UnicodeString(*other.m_text));
    }
    return *this;
}

orvane_wstring& orvane_wstring::operator=(orvane_wstring&& other) noexcept
{
    // Without this test a self-move would free the text and then set it to null.
    if (this != &other)
    {
        delete m_text;
        m_text = other.m_text;
        other.m_text = nullptr;
    }
    return *this;
}

orvane_wstring& orvane_wstring::operator=(const char* text)
{
    if (text == nullptr)
    {
        Clear();
    }
    else
    {
        ConvertFrom(text, kNts, s_ansiEncoding);
    }
    return *this;
}

orvane_wstring& orvane_wstring::operator=(const std::string& text)
{
    ConvertFrom(text.data(), static_cast<std::int32_t>(text.size()), s_ansiEncoding);
    return *this;
}

orvane_wstring& orvane_wstring::operator=(const char16_t* text)
{
    // The temporary copies the text before the old one is freed, so the argument may point into
    // this string's own buffer. A null pointer makes the string null.
    return *this = orvane_wstring(text);
}

bool orvane_wstring::IsEmpty() const noexcept
{
    return m_text == nullptr || m_text->length() == 0;
}

std::int32_t orvane_wstring::GetLength() const noexcept
{
    return m_text ? m_text->length() : 0;
}

const char16_t* orvane_wstring::GetBuffer() const noexcept
{
    // The buffer need not end in a NUL, so it has to be used together with GetLength.
    return m_text ? m_text->getBuffer() : nullptr;
}

icu::UnicodeString& orvane_wstring::EnsureText()
{
    if (m_text == nullptr)
    {
        m_text = CheckedText(new icu::UnicodeString());
    }
    return *m_text;
}

// Takes a size in bytes but returns a buffer of units. ICU keeps the text closed to other use
// until the buffer is released, so each call needs a matching ReleaseBuffer, also when the write
// failed.
char16_t* orvane_wstring::AcquireBuffer(std::int32_t byteCapacity)
{
    if (m_text == nullptr)
    {
        m_text = CheckedText(new icu::UnicodeString((byteCapacity + 1) / 2, 0, 0));
    }
    // At least one unit is requested, so a capacity of zero bytes also works.
    char16_t* buffer = m_text->getBuffer(std::max(byteCapacity / 2, 1));
    if (buffer == nullptr)
    {
        ThrowOutOfMemory();
    }
    return buffer;
}

void orvane_wstring::ReleaseBuffer(std::int32_t byteLength)
{
    if (m_text != nullptr)
    {
        // For kNts, ICU finds the length by looking for the NUL in the buffer. Otherwise bytes
        // become units and an odd one is dropped: 7 gives 3.
        m_text->releaseBuffer(byteLength == kNts ? -1 : byteLength / 2);
    }
}

std::string orvane_wstring::GetAsString(EncodingType encoding) const
{
    std::string out;
    // Null and empty strings both come out as an empty std::string, so callers that need the
    // difference must ask for it separately.
    if (IsEmpty())
    {
        return out;
    }
    if (Platform* platform = Platform::GetInstance())
    {
        IWideStringConverter& converter = platform->GetWideStringConverter();
        // UTF-8 takes up to three bytes a unit and most text one: its exact length, counted first,
        // keeps a long text from a string sized (and filled) for the worst case.
        std::int32_t size = encoding == kEncUtf8 ? converter.GetEncodedLength(*this, encoding)
                                                 : converter.GetMaxEncodedLength(*this, encoding);
        bool truncated = false;
        std::int32_t written = 0;
        // The first pass uses the size worked out above; only if the text did not fit does a
        // second pass run with the converter's maximum.
        for (int attempt = 0; attempt < 2; ++attempt)
        {
            out.resize(static_cast<std::size_t>(size));
            written = converter.ConvertFromWString(*this, out.data(), size, encoding, truncated);
            if (!truncated)
            {
                break;
            }
            size = converter.GetMaxEncodedLength(*this, encoding); // a substitute longer than counted
        }
        // The size may have been an upper bound, so the unused tail is cut off.
        out.resize(static_cast<std::size_t>(written));
        return out;
    }
    const char* name = GetCanonicalEncodingName(encoding);
    // Called without a target, extract only measures; the second call fills a string of that size.
    const std::int32_t needed = m_text->extract(0, m_text->length(), nullptr, 0, name);
    out.resize(static_cast<std::size_t>(needed));
    m_text->extract(0, m_text->length(), out.data(), static_cast<std::uint32_t>(needed), name);
    return out;
}

std::u16string orvane_wstring::GetAsWString() const
{
    return m_text ? std::u16string(m_text->getBuffer(), static_cast<std::size_t>(m_text->length())) : std::u16string();
}

std::int32_t orvane_wstring::Char32At(std::int32_t index) const noexcept
{
    if (m_text == nullptr || index < 0 || index >= m_text->length())
    {
        return -1;
    }
    // The index counts UTF-16 units. Either half of a surrogate pair yields the whole code point,
    // and no code point is -1, so the failure value above stays unambiguous.
    return m_text->char32At(index);
}

bool orvane_wstring::operator==(const orvane_wstring& other) const noexcept
{
    if (m_text == nullptr || other.m_text == nullptr)
    {
        // With at least one side null the pointers match only if both are. A null string therefore
        // differs from an empty one.
        return m_text == other.m_text;
    }
    return *m_text == *other.m_text;
}

bool orvane_wstring::IsEqual(const orvane_wstring& other, bool caseSensitive) const noexcept
{
    if (caseSensitive || m_text == nullptr || other.m_text == nullptr)
    {
        return *this == other;
    }
    return m_text->caseCompare(*other.m_text, U_FOLD_CASE_DEFAULT) == 0;
}

std::int32_t orvane_wstring::Compare(const orvane_wstring& other, bool caseSensitive) const noexcept
{
    if (m_text == nullptr || other.m_text == nullptr)
    {
        // Null sorts before any text, even an empty one: null against empty gives 0 - 1 = -1, and
        // two nulls give 0.
        return (m_text != nullptr) - (other.m_text != nullptr);
    }
    return Sign(caseSensitive ? m_text->compare(*other.m_text) : m_text->caseCompare(*other.m_text, U_FOLD_CASE_DEFAULT));
}

bool orvane_wstring::StartsWith(const orvane_wstring& prefix) const noexcept
{
    // A null on either side is never a match, even though two null strings compare equal.
    return m_text != nullptr && prefix.m_text != nullptr && m_text->startsWith(*prefix.m_text);
}

orvane_wstring orvane_wstring::operator+(const orvane_wstring& other) const
{
    orvane_wstring result(*this);
    result += other;
    return result;
}

orvane_wstring& orvane_wstring::operator+=(const orvane_wstring& other)
{
    // Appending null changes nothing, so null plus null stays null, while null plus an empty
    // string becomes empty.
    if (other.m_text == nullptr)
    {
        return *this;
    }
    if (m_text == nullptr)
    {
        m_text = CheckedText(new icu::UnicodeString(*other.m_text));
    }
    else
    {
        m_text->append(*other.m_text);
        CheckNotBogus(*m_text);
    }
    return *this;
}

orvane_wstring operator+(const char* left, const orvane_wstring& right)
{
    return orvane_wstring(left) + right;
}

orvane_wstring operator+(const char16_t* left, const orvane_wstring& right)
{
    return orvane_wstring(left) + right;
}

void orvane_wstring::Clear() noexcept
{
    delete m_text;
    m_text = nullptr;
}

void orvane_wstring::SetUnicodeString(icu::UnicodeString* text) noexcept
{
    // Takes ownership of the pointer, which the caller must not delete. Being given the text
    // already held must not free it.
    if (text != m_text)
    {
        delete m_text;
        m_text = text;
    }
}

void orvane_wstring::Replace(const orvane_wstring& from, const orvane_wstring& to)
{
    if (m_text != nullptr && from.m_text != nullptr && to.m_text != nullptr)
    {
        m_text->findAndReplace(*from.m_text, *to.m_text);
        CheckNotBogus(*m_text);
    }
}

orvane_wstring orvane_wstring::Substr(std::int32_t start, std::int32_t length) const
{
    orvane_wstring result;
    if (m_text != nullptr)
    {
        // ICU clamps the range to the text, so a start past the end gives an empty string. Only a
        // null source gives a null result.
        result.m_text = CheckedText(new icu::UnicodeString(*m_text, start, length));
    }
    return result;
}

orvane_wstring orvane_wstring::Substr(std::int32_t start) const
{
    // The oversized length is clamped to what remains: from 4 in "abcdef" the result is "ef".
    return Substr(start, std::numeric_limits<std::int32_t>::max());
}

std::int32_t orvane_wstring::Find(const orvane_wstring& text, std::int32_t start) const noexcept
{
    if (m_text == nullptr || text.m_text == nullptr)
    {
        return -1;
    }
    return m_text->indexOf(*text.m_text, start);
}

void orvane_wstring::Trim()
{
    if (m_text != nullptr)
    {
        m_text->trim();
    }
}

void orvane_wstring::TrimLeadingBlanks()
{
    if (m_text == nullptr)
    {
        return;
    }
    // Counts the blanks first and removes them in one step, so the rest of the text is moved only
    // once. Only spaces and tabs count here, whereas Trim removes what ICU regards as whitespace.
    std::int32_t n = 0;
    while (n < m_text->length() && IsBlank(m_text->charAt(n)))
    {
        ++n;
    }
    m_text->remove(0, n);
}

void orvane_wstring::TrimTrailingBlanks()
{
    if (m_text == nullptr)
    {
        return;
    }
    std::int32_t end = m_text->length();
    while (end > 0 && IsBlank(m_text->charAt(end - 1)))
    {
        --end;
    }
    // Text made up entirely of blanks ends up empty, not null.
    m_text->truncate(end);
}

void orvane_wstring::ToUpper()
{
    if (m_text != nullptr)
    {
        m_text->toUpper();
        // Upper-casing can lengthen text, as when U+00DF becomes "SS", so it may need an
        // allocation that fails.
        CheckNotBogus(*m_text);
    }
}

void orvane_wstring::RegexReplace(const orvane_wstring& pattern, const orvane_wstring& replacement,
                                  std::int32_t flags)
{
    if (m_text == nullptr)
    {
        return;
    }
    if (pattern.m_text == nullptr || replacement.m_text == nullptr)
    {
        ThrowInvalidArgument("orvane_wstring::RegexReplace", __FILE__, __LINE__);
    }
    // Only case-insensitivity, comments, multi-line and dot-all reach ICU.
    constexpr std::uint32_t kIcuFlags = 0x2E;
    UErrorCode status = U_ZERO_ERROR;
    icu::RegexMatcher matcher(*pattern.m_text, static_cast<std::uint32_t>(flags) & kIcuFlags, status);
    if (U_FAILURE(status))
    {
        ThrowTextError("ICURegexError", pattern);
    }
    // The matcher refers to this text without copying it, so the result is built in a separate
    // string and assigned only when matching is over. An ICU error thus leaves the text as it was.
    matcher.reset(*m_text);
    icu::UnicodeString result =
        flags < 0 ? matcher.replaceFirst(*replacement.m_text, status) : matcher.replaceAll(*replacement.m_text, status);
    if (U_FAILURE(status))
    {
        ThrowTextError("ICURegexError", pattern);
    }
    *m_text = result;
    CheckNotBogus(*m_text);
}

orvane_wstring orvane_wstring::GetNextToken(std::int32_t& position, const orvane_wstring& delimiter) const
{
    // A position of -1 tells the caller to stop. Text that ends in a delimiter leaves the position
    // at its length, so one more call arrives here and returns a null token.
    if (m_text == nullptr || delimiter.IsEmpty() || position < 0 || position >= m_text->length())
    {
        position = -1;
        return orvane_wstring();
    }
    // Starts from an empty text, not null, so there is an ICU string to append to and two adjacent
    // delimiters yield an empty token.
    orvane_wstring token(u"");
    icu::UnicodeString& out = *token.m_text;
    // Pieces split by escaped delimiters join into one token; the escaping backslash is dropped.
    for (;;)
    {
        const std::int32_t end = m_text->indexOf(*delimiter.m_text, position);
        if (end < 0)
        {
            out.append(*m_text, position, m_text->length() - position);
            position = -1;
            break;
        }
        const std::int32_t backslash = m_text->indexOf(u'\\', position);
        // Take "a\;b;c" split at ";". The first delimiter is at 2 with the backslash at 1, so "a"
        // and ";" are appended and the search resumes at 3. The delimiter at 4 is not escaped: the
        // token is "a;b" and the position 5. The next call returns "c" and sets -1.
        const bool escaped = backslash >= 0 && backslash == end - 1;
        if (!escaped)
        {
            out.append(*m_text, position, end - position);
            position = end + delimiter.GetLength();
            break;
        }
        out.append(*m_text, position, backslash - position);
        out.append(delimiter.m_text->charAt(0));
        position = end + delimiter.GetLength();
        // An escaped delimiter that closes the text also ends the token, as nothing is left to
        // search.
        if (position >= m_text->length())
        {
            position = -1;
            break;
        }
    }
    CheckNotBogus(out);
    return token;
}
} // namespace Orvane::Support

std::size_t std::hash<Orvane::Support::orvane_wstring>::operator()(
    const Orvane::Support::orvane_wstring& text) const noexcept
{
    // Agrees with operator==, which is case-sensitive: equal strings have equal units and so equal
    // hashes. A null string has no buffer to view and takes 0.
    return text.IsNull() ? 0
                         : std::hash<std::u16string_view>()(std::u16string_view(
                               text.GetBuffer(), static_cast<std::size_t>(text.GetLength())));
}
