// The Support and SQL-engine error tables.
#include "support/exceptions/SEError.h"
#include "support/exceptions/SupportError.h"

#include <array>
#include <stdexcept>

namespace Orvane::Support
{
namespace
{
using namespace Orvane::SQLEngine;

// Lookup indexes this array by the code's number, so the rows must stand in the order of the
// codes. More rows than kSIErrCount would not compile.
constexpr std::array<SupportErrorEntry, kSIErrCount> kSupportErrors = {{
#define X(name, diagState, key) {name, diagState, key},
#include "support/exceptions/SupportErrorTable.inc"
#undef X
}};

constexpr std::array<SEErrorEntry, kSEErrCount> kSEErrors = {{
#define X(name, diagState, key) {name, diagState, key},
#include "support/exceptions/SEErrorTable.inc"
#undef X
}};

template <typename Table, typename Code>
const auto& Lookup(const Table& table, Code code)
{
    if (code < 0 || static_cast<std::size_t>(code) >= table.size())
    {
        // A code outside the table is a programming error; there is no key to report it with.
        throw std::out_of_range("error code outside its table");
    }
    return table[static_cast<std::size_t>(code)];
}
} // namespace

const SupportErrorEntry& GetSupportErrorEntry(SupportErrorType code)
{
    return Lookup(kSupportErrors, code);
}

// An out-of-range code throws std::out_of_range from the initializers, so no SupportError comes
// into being. A handler for ErrorException alone does not catch it.
SupportError::SupportError(SupportErrorType code)
    : m_diagState(GetSupportErrorEntry(code).m_diagState), m_msgKey(GetSupportErrorEntry(code).m_key)
{
}
} // namespace Orvane::Support

namespace Orvane::SQLEngine
{
// Lookup and kSEErrors sit in the unnamed namespace of Support, so this function can reach them
// only from within the same source file.
const SEErrorEntry& GetSEErrorEntry(SEErrorType code)
{
    return Support::Lookup(Support::kSEErrors, code);
}

SEError::SEError(SEErrorType code)
    : m_diagState(GetSEErrorEntry(code).m_diagState), m_msgKey(GetSEErrorEntry(code).m_key)
{
}
} // namespace Orvane::SQLEngine
