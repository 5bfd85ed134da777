// Error descriptors of the SQL engine: each code fixes a diagnostic state and a message key.
#pragma once

#include "support/exceptions/DiagState.h"
#include "support/text/orvane_wstring.h"

#include <cstdint>

namespace Orvane::SQLEngine
{
enum SEErrorType : std::int32_t
{
#define X(name, diagState, key) name,
#include "support/exceptions/SEErrorTable.inc"
#undef X
    kSEErrCount
};

// {diagnostic state, row, column, message key} of one SQL-engine error code.
struct SEError
{
    explicit SEError(SEErrorType code);

    Support::DiagState m_diagState;
    std::int32_t m_rowNumber = -1;
    std::int32_t m_columnNumber = -1;
    Support::orvane_wstring m_msgKey;
};

struct SEErrorEntry
{
    SEErrorType m_code;
    Support::DiagState m_diagState;
    const char* m_key;
};
const SEErrorEntry& GetSEErrorEntry(SEErrorType code);
} // namespace Orvane::SQLEngine
