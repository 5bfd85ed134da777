// An output text that a wide handle method writes into an owned buffer, delivered into the
// buffer of the call that collects the result. In the ANSI form the method is asked for the whole
// length first, so that the owned buffer holds the whole text and the ANSI length reported is
// exact.
#pragma once

#include "odbc/cinterface/TextArguments.h"
#include "odbc/exceptions/ODBCExceptions.h"
#include "support/trace/TraceMacros.h"

#include <cstdint>
#include <optional>

namespace Orvane::ODBC
{
class HeldText
{
public:
    // The starting call's buffer and length (bytes when lengthInBytes, else characters); limit:
    // the largest value of the handle method's length argument. A negative length with a buffer
    // is HY090 at once.
    HeldText(TextForm form, const void* buffer, std::int64_t bufferLength, bool lengthInBytes,
             std::int64_t limit)
        : m_form(form), m_buffer(buffer), m_bufferLength(bufferLength), m_lengthInBytes(lengthInBytes),
          m_limit(limit)
    {
        if (buffer != nullptr && bufferLength < 0)
        {
            ORVANE_THROW(OdbcError(Support::DIAG_INVALID_STR_OR_BUFFER_LENGTH, "InvalidStrOrBuffLen"));
        }
    }

    // get(wideBuffer, wideLength, wideLengthOut) calls the wide handle method.
    template <typename Length, typename Get> SQLRETURN Run(Get get)
    {
        std::int64_t minimumUnits = 0;
        if (m_form == TextForm::kAnsi && m_buffer != nullptr && m_bufferLength > 0)
        {
            Length whole = 0;
            if (SQL_SUCCEEDED(get(nullptr, Length{0}, &whole)) && whole > 0)
            {
                minimumUnits = (m_lengthInBytes ? whole / WideUnitSize() : whole) + 1;
            }
        }
        m_out.emplace(m_form, m_buffer, m_bufferLength, m_lengthInBytes, m_limit, minimumUnits);
        return get(m_out->WideBuffer(), static_cast<Length>(m_out->WideLength()),
                   m_out->template WideLengthOut<Length>());
    }

    // Into the collecting call's buffer, in its form; nothing when the method never ran.
    template <typename Length>
    SQLRETURN Deliver(SQLRETURN result, TextForm form, void* buffer, std::int64_t bufferLength,
                      Length* lengthOut, DiagManager& diagnostics)
    {
        return m_out ? m_out->Deliver(result, form, buffer, bufferLength, lengthOut, diagnostics) : result;
    }

private:
    TextForm m_form;
    const void* m_buffer;
    std::int64_t m_bufferLength;
    bool m_lengthInBytes;
    std::int64_t m_limit;
    std::optional<OutputText> m_out;
};

// The synchronous ANSI read of such a text.
template <typename Length, typename Get>
SQLRETURN ReadAnsiOutput(void* buffer, std::int64_t bufferLength, bool lengthInBytes, std::int64_t limit,
                         Length* lengthOut, DiagManager& diagnostics, Get get)
{
    HeldText held(TextForm::kAnsi, buffer, bufferLength, lengthInBytes, limit);
    const SQLRETURN result = held.Run<Length>(get);
    return held.Deliver(result, TextForm::kAnsi, buffer, bufferLength, lengthOut, diagnostics);
}

// A numeric output held by a task, written into the collecting call's pointer.
template <typename Value> void Store(Value* output, Value value)
{
    if (output != nullptr)
    {
        *output = value;
    }
}

inline bool Delivers(SQLRETURN result)
{
    return result == SQL_SUCCESS || result == SQL_SUCCESS_WITH_INFO || result == SQL_NEED_DATA;
}
} // namespace Orvane::ODBC
