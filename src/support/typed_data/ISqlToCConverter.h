// The single-value converters the converter factory creates: SQL value to application buffer,
// application buffer to SQL value, and SQL value to SQL value.
#pragma once

#include "support/typed_data/ConversionResult.h"

#include <memory>

namespace Orvane::Support
{
class SqlCData;
class SqlCTypeMetadata;
class SqlData;
class SqlTypeMetadata;

class ISqlToCConverter
{
public:
    virtual ~ISqlToCConverter() = default;
    // The result the conversion reported, or none when it was clean.
    virtual std::unique_ptr<ConversionResult> Convert(SqlData& source, SqlCData& target) = 0;
};

class ICToSqlConverter
{
public:
    virtual ~ICToSqlConverter() = default;
    virtual std::unique_ptr<ConversionResult> Convert(SqlCData& source, SqlData& target) = 0;
};

class ISqlToSqlConverter
{
public:
    virtual ~ISqlToSqlConverter() = default;
    virtual std::unique_ptr<ConversionResult> Convert(SqlData& source, SqlData& target) = 0;
};

// The creators stored in the converter tables: each allocates one converter of a fixed class
// from the two type descriptions.
using SqlToCConverterCreator = void (*)(std::unique_ptr<ISqlToCConverter>& out, const SqlTypeMetadata& source,
                                        const SqlCTypeMetadata& target);
using CToSqlConverterCreator = void (*)(std::unique_ptr<ICToSqlConverter>& out,
                                        const SqlCTypeMetadata& source, const SqlTypeMetadata& target);
using SqlToSqlConverterCreator = void (*)(std::unique_ptr<ISqlToSqlConverter>& out,
                                          const SqlTypeMetadata& source, const SqlTypeMetadata& target);
} // namespace Orvane::Support
