// The cells of the SQL-to-C table, keyed on the type facts: row = the SQL type's index, column =
// the C type's. The converter families add their cells here; an empty cell is a pair the factory
// reports as not supported.
#include "support/typed_data/SqlConverterFactory.h"
#include "support/typed_data/TypeFacts.h"

namespace Orvane::Support
{
void SqlConverterFactory::InitSqlToCTable(SqlToCConverterCreator* table)
{
    for (const SqlTypeRow& sql : TypeFacts::SqlTypes())
    {
        if (!IsSqlTDWType(sql.index) || !TypeFacts::IsCharacter(sql.index))
        {
            continue;
        }
        for (const TDWType c : {TDW_C_CHAR, TDW_C_WCHAR})
        {
            table[static_cast<std::size_t>(sql.index) * kTDWTypeCount + c] = &CreateCharToCharSqlToCConverter;
        }
    }
}
} // namespace Orvane::Support
