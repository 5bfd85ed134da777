// The cells of the C-to-SQL table (row = C index of the bound parameter, column = SQL index),
// filled by the C-to-SQL family; none yet.
#include "support/typed_data/SqlConverterFactory.h"

namespace Orvane::Support
{
void SqlConverterFactory::RegisterCToSqlConverters(CToSqlConverterCreator* /*table*/) {}
} // namespace Orvane::Support
