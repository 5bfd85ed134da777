/*
 * Keeps one process-wide set of flags in a function-local static; Set overwrites it whole, Get
 * returns a reference.
 */
#include "support/conversion/FormattingFlags.h"

namespace Orvane::Support
{
namespace
{
FormattingFlags& Flags()
{
    static FormattingFlags flags;
    return flags;
}
} // namespace

const FormattingFlags& FormattingFlags::Get()
{
    return Flags();
}

void FormattingFlags::Set(const FormattingFlags& flags)
{
    Flags() = flags;
}
} // namespace Orvane::Support
