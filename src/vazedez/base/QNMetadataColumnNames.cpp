#include "vazedez/base/QNMetadataColumnNames.h"

#include <array>

namespace Orvane::Vazedez
{
namespace
{
constexpr std::array<MetadataColumnName, 20> kNames{{
    {0, "TABLE_CAT"},
    {1, "TABLE_SCHEM"},
    {2, "TABLE_NAME"},
    {3, "TABLE_TYPE"},
    {4, "REMARKS"},
    {10, "COLUMN_NAME"},
    {15, "DATA_TYPE"},
    {16, "TYPE_NAME"},
    {17, "COLUMN_SIZE"},
    {18, "BUFFER_LENGTH"},
    {19, "DECIMAL_DIGITS"},
    {20, "NUM_PREC_RADIX"},
    {21, "NULLABLE"},
    {22, "COLUMN_DEF"},
    {23, "SQL_DATA_TYPE"},
    {24, "SQL_DATETIME_SUB"},
    {25, "CHAR_OCTET_LENGTH"},
    {26, "ORDINAL_POSITION"},
    {27, "IS_NULLABLE"},
    {72, "SOURCE_DATA_TYPE"},
}};
} // namespace

std::span<const MetadataColumnName> MetadataColumnNameTable()
{
    return kNames;
}

std::string_view GetMetadataColumnName(std::uint32_t tag)
{
    for (const MetadataColumnName& entry : kNames)
    {
        if (entry.tag == tag)
        {
            return entry.name;
        }
    }
    return {};
}
} // namespace Orvane::Vazedez
