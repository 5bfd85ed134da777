// The attribute container of a connection: four attributes it keeps itself, the rest held by the
// DSI connection as properties or as driver-custom attributes, and statement attributes set on the
// connection, which it keeps and passes on to every statement listening to it.
#pragma once

#include "odbc/attributes/Attributes.h"

namespace Orvane::ODBC
{
class Connection;

class ConnectionAttributes : public Attributes
{
public:
    explicit ConnectionAttributes(Connection& connection);

    void OnAttributeSet(std::int32_t attribute, SQLPOINTER value, SQLINTEGER length) override;
    void GetAttributeValue(std::int32_t attribute, SQLPOINTER value, SQLINTEGER bufferLength,
                           SQLINTEGER* stringLength) override;
    void SetAttribute(std::int32_t attribute, SQLPOINTER value, SQLINTEGER length) override;

    // The value of an attribute, still owned by whoever keeps it; a kept attribute without a
    // value is NoDataException "AttrValNotFound".
    const Support::AttributeData* GetAttribute(std::int32_t attribute);
    // A copy of the container's own value of an attribute a statement takes its first value from,
    // or null.
    std::unique_ptr<Support::AttributeData> GetODBCAttribute(std::int32_t attribute);
    bool IsAttributeSupported(std::int32_t attribute);
    Support::AttributeType GetCustomAttributeType(std::int32_t attribute);

    // SQL_ATTR_ASYNC_ENABLE, SQL_ATTR_METADATA_ID and SQL_ATTR_ASYNC_DBC_FUNCTIONS_ENABLE back to 0.
    void InitializeLocalAttributes();

private:
    const Support::AttributeData* GetAttributeData(std::int32_t attribute);

    Connection& m_connection;
};
} // namespace Orvane::ODBC
