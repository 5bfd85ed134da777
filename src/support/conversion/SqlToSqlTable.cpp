// The cells of the SQL-to-SQL table (row = source SQL index, column = target SQL index), filled
// by the SQL-to-SQL family; none yet.
#include "support/typed_data/SqlConverterFactory.h"

namespace Orvane::Support
{
void SqlConverterFactory::RegisterSqlToSqlConverters(SqlToSqlConverterCreator* /*table*/) {}
} // namespace Orvane::Support
