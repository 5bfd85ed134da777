// The frame tables of the handle methods are looked up by the method's name while the caller
// compiles, so a method without a row does not compile and the frame costs nothing at run time.
#pragma once

#include <cstddef>
#include <string_view>

namespace Orvane::ODBC
{
template <typename Row, std::size_t N>
consteval const Row& FrameRowOf(const Row (&rows)[N], std::string_view method)
{
    for (const Row& row : rows)
    {
        if (std::string_view(row.name) == method)
        {
            return row;
        }
    }
    throw "a method without a frame row";
}
} // namespace Orvane::ODBC
