// The names of the result columns of the server's catalog answers, by the metadata column tag
// the catalog sources ask for.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace Orvane::Vazedez
{
struct MetadataColumnName
{
    std::uint32_t tag;
    std::string_view name;
};

std::span<const MetadataColumnName> MetadataColumnNameTable();
// Empty for a tag the table does not hold.
std::string_view GetMetadataColumnName(std::uint32_t tag);
} // namespace Orvane::Vazedez
