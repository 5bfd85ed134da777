// The tags that name the columns of catalog results: metadata sources answer by tag, filters and
// restrictions are keyed by tag, and the output column factory turns a tag into a column.
#pragma once

#include <cstdint>

namespace Orvane::DSI
{
enum DSIOutputMetadataColumnTag : std::int32_t
{
#define ORVANE_DSI_COLUMN_TAG(tag, enumerator, ...) enumerator = tag,
#include "dsi/catalog/DSIOutputMetadataColumnTags.inc"
#undef ORVANE_DSI_COLUMN_TAG
    // Keys of the restriction map only; no output column has them.
    DSI_IDENTIFIER_TYPE_RESTRICTION_TAG = 67,
    DSI_NULLABLE_RESTRICTION_TAG = 68,
    DSI_UNIQUE_RESTRICTION_TAG = 69,
    DSI_RESERVED_RESTRICTION_TAG = 70,
};

inline constexpr std::int32_t kMaxOutputMetadataColumnTag = 111;

// Where the value of an output column comes from.
enum DSIDerivedColumnId : std::int32_t
{
    DSI_SOURCE_COLUMN = 200,       // the metadata source, under the column's tag
    DSI_NULL_DERIVED_COLUMN = 201, // nowhere: NULL on every row
};
} // namespace Orvane::DSI
