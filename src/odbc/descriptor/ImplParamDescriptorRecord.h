// One record of the implementation parameter descriptor: the parameter's SQL type as type
// metadata with its direction, nullability, case sensitivity and name, and whether the
// description changed since a parameter source last took it.
#pragma once

#include "odbc/descriptor/DescriptorRecord.h"
#include "support/text/orvane_wstring.h"
#include "support/typed_data/SqlTypeMetadata.h"

#include <memory>

namespace Orvane::ODBC
{
class IDiagnosticListener;

class ImplParamDescriptorRecord : public DescriptorRecord
{
public:
    explicit ImplParamDescriptorRecord(SQLSMALLINT parameterNumber);

    // The plain SQL types 1 to 8, 12 and -1 to -11.
    bool IsValidType(SQLSMALLINT type) const override;
    // Re-types the metadata to the standard description of the new type, unless it is unchanged;
    // a new type drops the data source's type name.
    void SetConciseType(SQLSMALLINT conciseType) override;

    // The value points to the field's value at its width; a name is text of bufferLength bytes.
    void SetField(SQLSMALLINT field, SQLPOINTER value, SQLINTEGER bufferLength);
    void GetField(IDiagnosticListener* listener, SQLSMALLINT field, SQLPOINTER value, SQLINTEGER bufferLength,
                  SQLINTEGER* length, bool lengthInCharacters) const;

    Support::SqlTypeMetadata& GetMetadata() noexcept { return *m_metadata; }
    const Support::SqlTypeMetadata& GetMetadata() const noexcept { return *m_metadata; }
    SQLSMALLINT GetParameterType() const noexcept { return m_parameterType; }
    SQLSMALLINT GetNullable() const noexcept { return m_nullable; }
    SQLINTEGER GetCaseSensitive() const noexcept { return m_caseSensitive; }
    SQLSMALLINT GetUnnamed() const noexcept { return m_unnamed; }
    const Support::orvane_wstring& GetName() const noexcept { return m_name; }
    SQLSMALLINT GetParameterNumber() const noexcept { return m_parameterNumber; }
    // The type name the data source gives the parameter's current type, where the driver's name
    // of its SQL type is not it (null: that name); SQL_DESC_TYPE_NAME and SQL_DESC_LOCAL_TYPE_NAME
    // give it until the type changes.
    void SetDataSourceTypeName(const Support::orvane_wstring& name) { m_dataSourceTypeName = name; }
    // Reads and clears the changed flag.
    bool TakeMetadataChanged() noexcept
    {
        const bool changed = m_metadataChanged;
        m_metadataChanged = false;
        return changed;
    }
    bool IsMetadataChanged() const noexcept { return m_metadataChanged; }
    void SetMetadataChanged() noexcept { m_metadataChanged = true; }

private:
    std::unique_ptr<Support::SqlTypeMetadata> m_metadata;
    SQLSMALLINT m_parameterType = SQL_PARAM_INPUT;
    SQLSMALLINT m_nullable = SQL_NULLABLE;
    SQLINTEGER m_caseSensitive = 0;
    Support::orvane_wstring m_name{""};
    Support::orvane_wstring m_dataSourceTypeName; // null: the driver names the SQL type
    SQLSMALLINT m_unnamed = SQL_UNNAMED;
    SQLSMALLINT m_parameterNumber;
    bool m_metadataChanged = true;
};
} // namespace Orvane::ODBC
