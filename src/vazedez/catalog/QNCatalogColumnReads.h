// What the catalog sources share to read a server catalog answer: the result column of a
// metadata tag, scratch values shaped like the answer's columns, integer columns read into
// targets of another width, and computed values written at the width of their output column.
#pragma once

#include "dsi/results/IResult.h"
#include "support/typed_data/SqlData.h"
#include "support/typed_data/SqlTypeMetadata.h"

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

namespace Orvane::Vazedez
{
class IQNAvaticaClient;

using QNScratchTypes = std::vector<std::unique_ptr<Support::SqlTypeMetadata>>;
using QNScratchValues = std::vector<std::unique_ptr<Support::SqlData>>;

// The standard metadata of each result column's SQL type, in column order.
void CreateColumnTypeMetadata(DSI::IResult& result, QNScratchTypes& types);
// A value for each of the types.
void CreateColumnSqlData(const QNScratchTypes& types, QNScratchValues& values);

// The answer's column of the tag; when the client has none, the tag joins missing and the index
// is 0.
std::uint16_t GetResultColumnIndexOrZero(std::uint32_t tag, IQNAvaticaClient& client, DSI::IResult& result,
                                         std::set<std::uint32_t>& missing);

// An integer column (BIGINT, INTEGER, SMALLINT) read into an integer target of another of these
// widths goes through the scratch value (of the column's type): widened with its sign or cut to
// the low bits. Anything else is read into the target directly. The read's more-data answer.
bool RetrieveIntegerColumn(DSI::IResult& result, std::uint16_t column, std::int64_t offset, std::int64_t maxSize,
                           Support::SqlData& scratch, Support::SqlData& target);

// The integer read from a value of an integer type; false for null (or another type).
bool ReadIntegerValue(const Support::SqlData& value, std::int64_t& number);
// The number at the width of the target's integer type, null flag cleared.
bool WriteIntegerValue(std::int64_t number, Support::SqlData& target);
// The null flag set.
bool WriteNullValue(Support::SqlData& target);
} // namespace Orvane::Vazedez
