/*
 * Helpers shared by the conversion steps: they hand on a kernel's result and read interval
 * precisions from a type description, using the C-to-SQL rules.
 */
#include "support/conversion/sql_to_sql/SqlToSqlStep.h"

#include "support/conversion/c_to_sql/NumberSteps.h"

namespace Orvane::Support::SqlToSqlSteps
{
bool PassOnKernelResult(const SimpleWarningListener& local, IWarningListener& listener)
{
    if (const ConversionResult* result = local.GetResult())
    {
        listener.PostResult(*result);
    }
    // A warning is handed on as well but gives false, so the caller still stores the value.
    return local.HasError();
}

std::uint32_t LeadingPrecisionOf(const SqlTypeMetadata& column)
{
    return static_cast<std::uint32_t>(CToSqlSteps::LeadingPrecisionOf(column));
}

std::int16_t SecondsPrecisionOf(const SqlTypeMetadata* column)
{
    return static_cast<std::int16_t>(
        CToSqlSteps::ClampDigits(column != nullptr ? column->GetPrecision() : 0));
}
} // namespace Orvane::Support::SqlToSqlSteps
