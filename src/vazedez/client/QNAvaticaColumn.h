// The result column of both dialects' execution contexts: a DSI column that also knows whether
// the server sends its values as arrays and, for an array, the Vazedez code of its elements.
// MakeAvaticaColumn builds one from what a signature says about a column, the same way for
// every dialect.
#pragma once

#include "dsi/results/DSIColumn.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Orvane::Support
{
class ILogger;
}

namespace Orvane::Vazedez
{
struct QNConnectionSettings;

// A display size beyond the 32-bit signed range lengths travel in is taken as this.
inline constexpr std::int64_t kMaxColumnLength = 0x7FFFFFFF;

class QNAvaticaColumn : public DSI::DSIColumn
{
public:
    QNAvaticaColumn(std::unique_ptr<Support::SqlTypeMetadata> typeMetadata,
                    std::unique_ptr<DSI::DSIColumnMetadata> columnMetadata, bool isArray, std::int16_t elementType)
        : DSIColumn(std::move(typeMetadata), std::move(columnMetadata)), m_isArray(isArray), m_elementType(elementType)
    {
    }

    bool IsArray() const { return m_isArray; }
    // 0 for a column that is no array.
    std::int16_t GetArrayElementType() const { return m_elementType; }

private:
    bool m_isArray;
    std::int16_t m_elementType;
};

// What a signature says about one result column; texts are UTF-8.
struct QNColumnDescription
{
    std::string label;
    std::string name;
    std::string tableName;
    std::string schemaName;
    std::string catalogName;
    std::string typeName;
    std::int32_t typeId = 0; // the standard type id (java.sql.Types) beside the name
    bool bytesRep = false;   // the signature says the values travel as bytes (BYTE_STRING)
    std::int64_t nullable = 2; // 0 no nulls, 1 nullable, other unknown
    bool searchable = false;
    bool writable = false;
    bool caseSensitive = false;
    std::int64_t displaySize = 0; // 0: not given
    std::int64_t precision = 0;   // read for exact numerics, times and timestamps; 0: not given
    std::int64_t scale = 0;
};

// The column of a description. A type name the driver's table does not hold is described by the
// type id (GetSqlTypeFromDescription, logged to log once a process) and stays the column's type
// name and local type name; a name the table holds gives the type information's name; array
// columns are as long as ArrayColumnLength, character and binary columns as their display size
// (kept in 1 to kMaxColumnLength; none keeps the type's own length); exact numerics take the
// precision (1 to 38) and scale (0 to the precision) the server gives; times and timestamps
// have the fraction digits GetFractionDigits finds in the scale, precision and display size.
std::unique_ptr<QNAvaticaColumn> MakeAvaticaColumn(const QNColumnDescription& description,
                                                   const QNConnectionSettings& settings,
                                                   Support::ILogger* log = nullptr);
} // namespace Orvane::Vazedez
