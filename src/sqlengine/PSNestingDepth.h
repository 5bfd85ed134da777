// How deep a parse tree may nest, counted as the SQL generator recurses through it. The builder
// refuses deeper statements and the generator refuses deeper trees, so that neither can exhaust
// the stack of the calling thread (worker threads included).
#pragma once

#include "sqlengine/PSTypes.h"

#include <cstdint>

namespace Orvane::SQLEngine
{
inline constexpr std::uint32_t kPSMaxNestingDepth = 400;

// Binary operators whose left-deep chains (a AND b AND c ...) the generator writes in a loop: an
// operand that is the same operator in child position 0 adds no nesting.
constexpr bool IsInfixChainKind(PSNonTerminalType kind)
{
    switch (kind)
    {
    case PS_NT_AND:
    case PS_NT_OR:
    case PS_NT_BINARY_PLUS_SIGN:
    case PS_NT_BINARY_MINUS_SIGN:
    case PS_NT_MULTIPLICATION_SIGN:
    case PS_NT_DIVISION_SIGN:
    case PS_NT_CONCAT_SIGN:
    case PS_NT_CROSS_JOIN:
    case PS_NT_EXCEPT:
    case PS_NT_EXCEPT_ALL:
        return true;
    default:
        return false;
    }
}
} // namespace Orvane::SQLEngine
