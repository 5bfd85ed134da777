// The attribute container of a statement, as far as the connection needs it now: the attributes
// the container keeps and those the DSI statement keeps, taking their first values from the
// connection and listening to it, so that a statement attribute set on the connection reaches
// every statement. The descriptor-held attributes come with the descriptors' fields.
#pragma once

#include "odbc/attributes/Attributes.h"

namespace Orvane::ODBC
{
class ConnectionAttributes;
class Statement;

class StatementAttributes : public Attributes
{
public:
    StatementAttributes(Statement& statement, ConnectionAttributes& connectionAttributes);
    ~StatementAttributes() override;

    // Takes what a statement may take: kept and DSI-kept attributes, read-only ones excluded.
    void OnAttributeSet(std::int32_t attribute, SQLPOINTER value, SQLINTEGER length) override;
    void GetAttributeValue(std::int32_t attribute, SQLPOINTER value, SQLINTEGER bufferLength,
                           SQLINTEGER* stringLength) override;
    void SetAttribute(std::int32_t attribute, SQLPOINTER value, SQLINTEGER length) override;

    // The value of a kept attribute (still owned by the container), or null.
    const Support::AttributeData* GetKeptAttribute(std::int32_t attribute);

private:
    Statement& m_statement;
    ConnectionAttributes& m_connectionAttributes;
};
} // namespace Orvane::ODBC
