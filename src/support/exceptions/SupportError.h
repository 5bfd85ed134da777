// Error descriptors of the Support layer: each code fixes a diagnostic state and a message key.
#pragma once

#include "support/exceptions/DiagState.h"
#include "support/text/orvane_wstring.h"

#include <cstdint>

namespace Orvane::Support
{
enum SupportErrorType : std::int32_t
{
#define X(name, diagState, key) name,
#include "support/exceptions/SupportErrorTable.inc"
#undef X
    kSIErrCount
};

// {diagnostic state, row, column, message key} of one Support error code.
struct SupportError
{
    explicit SupportError(SupportErrorType code);

    DiagState m_diagState;
    std::int32_t m_rowNumber = -1;
    std::int32_t m_columnNumber = -1;
    orvane_wstring m_msgKey;
};

// The table entry of a code: its diagnostic state and narrow key; null key when out of range.
struct SupportErrorEntry
{
    SupportErrorType m_code;
    DiagState m_diagState;
    const char* m_key;
};
const SupportErrorEntry& GetSupportErrorEntry(SupportErrorType code);
} // namespace Orvane::Support
