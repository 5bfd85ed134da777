// One bound input value of one parameter set converted from its C type to the parameter's SQL
// type: NULL, the default marker, the input length rules, SQL_NTS measured in the application's
// encoding, and conversion results reported with the row and the parameter number.
#pragma once

#include "support/OdbcTypes.h"

#include <cstdint>
#include <memory>

namespace Orvane::Support
{
class ICToSqlConverter;
class SqlCData;
} // namespace Orvane::Support

namespace Orvane::ODBC
{
class DiagManager;
class DataParamSource;

class ParamValueConverter
{
public:
    // converter is made on first use and kept for the execution.
    static void ConvertInputParamValue(SQLLEN* octetLengthPtr, SQLLEN* indicatorPtr, Support::SqlCData& source,
                                       std::int64_t row, std::uint16_t parameter, DataParamSource& item,
                                       DiagManager& diagnostics, std::unique_ptr<Support::ICToSqlConverter>& converter);
    // The length of a character or binary input: SQL_NTS (to be measured), 0 or a positive length;
    // a negative length, a length over 2 GiB, or a length without data is HY090.
    static SQLLEN InputLength(const SQLLEN* octetLengthPtr, const void* data, std::int64_t row,
                              std::uint16_t parameter);
};
} // namespace Orvane::ODBC
