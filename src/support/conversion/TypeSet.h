// A compile-time set of type indices, as the lines of the converter tables name rows and columns.
#pragma once

#include "support/typed_data/TDWType.h"

namespace Orvane::Support
{
template <TDWType... Indices> struct TypeSet
{
};
} // namespace Orvane::Support
