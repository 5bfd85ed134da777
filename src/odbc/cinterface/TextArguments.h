// The text arguments of the exports. Input texts become owned SQLWCHAR copies in the
// driver-manager encoding on the caller's thread, so a worker never reads the application's
// memory and the application may reuse its buffers once the call returned. Output texts are
// written by the wide handle methods into an owned buffer and delivered into the buffers of the
// call that collects the result, in the ANSI or the wide form. Lengths are checked and computed in
// 64 bits and clamped to the width of the argument that carries them.
#pragma once

#include "odbc/output/OrvaneWStringHelper.h"
#include "support/OdbcTypes.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

namespace Orvane::ODBC
{
class DiagManager;

// Bytes of one SQLWCHAR code unit in the driver-manager encoding.
std::int32_t WideUnitSize();

// Memory that is wiped before it is freed: it may hold a password or a connection string.
class WipedBuffer
{
public:
    WipedBuffer() = default;
    explicit WipedBuffer(std::size_t bytes) : m_bytes(bytes, 0) {}
    WipedBuffer(WipedBuffer&& other) noexcept = default;
    WipedBuffer& operator=(WipedBuffer&& other) noexcept;
    WipedBuffer(const WipedBuffer&) = delete;
    WipedBuffer& operator=(const WipedBuffer&) = delete;
    ~WipedBuffer();

    unsigned char* Data() noexcept { return m_bytes.data(); }
    const unsigned char* Data() const noexcept { return m_bytes.data(); }
    std::size_t Size() const noexcept { return m_bytes.size(); }

private:
    void Wipe() noexcept;
    std::vector<unsigned char> m_bytes;
};

// Code units of a text given with an explicit length (bytes for a unit size of 1), without the
// zero units at its end: some applications count the terminator in the length.
std::int64_t WithoutTrailingNuls(const void* text, std::int64_t units, std::int32_t unitSize);

// What an input text is held to besides its length.
struct InputTextRules
{
    // A text that is not valid in its encoding is 22018 instead of being read with replacement
    // characters.
    bool wholeCharacters = false;
    // Zero code units that end a text given with an explicit length are not part of it; one
    // inside the text stays.
    bool dropTrailingNuls = false;
};

// The rules of the statement texts of SQLPrepare and SQLExecDirect.
inline constexpr InputTextRules kStatementTextRules{.wholeCharacters = true, .dropTrailingNuls = true};
// The rules of the connection texts of SQLConnect, SQLDriverConnect and SQLBrowseConnect.
inline constexpr InputTextRules kConnectionTextRules{.dropTrailingNuls = true};

// An input text of an export, as the wide handle method takes it.
class InputText
{
public:
    // A null text stays null and keeps the application's length. Otherwise the length counts
    // bytes of the form's encoding (lengthInBytes) or characters, or is SQL_NTS; any other
    // negative length is HY090 before anything is read. The converted length must fit limit (in
    // the same unit), else HY090.
    InputText(TextForm form, const void* text, std::int64_t length, bool lengthInBytes, std::int64_t limit,
              InputTextRules rules = {});

    SQLWCHAR* Text() noexcept { return m_null ? nullptr : reinterpret_cast<SQLWCHAR*>(m_buffer.Data()); }
    // Code units, or bytes when the length counts bytes; never SQL_NTS for a text.
    std::int32_t Length() const noexcept { return m_length; }

private:
    WipedBuffer m_buffer;
    std::int32_t m_length = 0;
    bool m_null = true;
};

// An output text: the owned buffer the wide handle method writes into, and its delivery.
class OutputText
{
public:
    // The buffer and its length as the starting call gives them (bytes or characters of its
    // form). A negative length is HY090. A null buffer or a length of 0 gives the handle method
    // no buffer, so that it reports the length only. limit: the largest length the handle
    // method's length argument holds, in its unit.
    // minimumUnits: room for at least that many code units, for a caller that knows the whole
    // text's length or its largest one (so that the ANSI length reported is exact); in the ANSI
    // form the room is there even without an application buffer.
    OutputText(TextForm form, const void* buffer, std::int64_t bufferLength, bool lengthInBytes, std::int64_t limit,
               std::int64_t minimumUnits = 0);

    // What the wide handle method gets.
    SQLWCHAR* WideBuffer() noexcept;
    std::int32_t WideLength() const noexcept { return m_wideLength; }
    // Where the wide handle method writes the whole text's length (its unit).
    template <typename Length>
    Length* WideLengthOut() noexcept
    {
        if constexpr (sizeof(Length) == 2)
        {
            return &m_reported16;
        }
        else
        {
            static_assert(sizeof(Length) == 4);
            return &m_reported32;
        }
    }

    // Copies the result into the collecting call's buffer and length, in that call's form; a
    // result that is not 0, 1 or 99 delivers nothing. A cut (also a length beyond what lengthOut
    // holds, which is clamped) posts "StrRightTruncWarn" once and turns 0 into 1.
    template <typename Length>
    SQLRETURN Deliver(SQLRETURN result, TextForm form, void* buffer, std::int64_t bufferLength, Length* lengthOut,
                      DiagManager& diagnostics)
    {
        std::int64_t length = 0;
        const std::int64_t reported = ReadReported(sizeof(Length));
        const std::optional<SQLRETURN> delivered =
            DeliverText(result, form, buffer, bufferLength, reported, std::numeric_limits<Length>::max(), length,
                        diagnostics);
        if (!delivered)
        {
            return result;
        }
        if (lengthOut != nullptr)
        {
            *lengthOut = static_cast<Length>(length);
        }
        return *delivered;
    }

private:
    std::int64_t ReadReported(std::size_t width) const noexcept;
    std::optional<SQLRETURN> DeliverText(SQLRETURN result, TextForm form, void* buffer, std::int64_t bufferLength,
                                         std::int64_t reported, std::int64_t lengthMax, std::int64_t& length,
                                         DiagManager& diagnostics);

    WipedBuffer m_buffer;
    std::int32_t m_wideLength = 0;
    std::int64_t m_units = 0; // capacity of the owned buffer, in code units
    bool m_lengthInBytes = false;
    bool m_hasBuffer = false;
    // Written by the handle method at its own width; -1 until then.
    SQLSMALLINT m_reported16 = -1;
    SQLINTEGER m_reported32 = -1;
};

// Posts "StrRightTruncWarn" unless the handle already holds that warning; 0 becomes 1.
SQLRETURN PostTruncation(SQLRETURN result, DiagManager& diagnostics);
} // namespace Orvane::ODBC
