// The attribute container of a statement: every statement attribute lives in the container, in
// a DSI statement property, in a header field of one of the statement's descriptors or as the
// handle of a descriptor; anything else is a driver-custom attribute of the DSI statement. The
// container takes its first values from the connection and listens to it, and remembers what a
// DSI property held before a substitute replaced it, to go back to it when a cursor closes.
#pragma once

#include "odbc/attributes/Attributes.h"

#include <map>

namespace Orvane::ODBC
{
class ConnectionAttributes;
class Statement;

class StatementAttributes : public Attributes
{
public:
    StatementAttributes(Statement& statement, ConnectionAttributes& connectionAttributes);
    ~StatementAttributes() override;

    // Takes what a statement may take: kept and DSI-kept attributes, except SQL_ATTR_ASYNC_ENABLE.
    void OnAttributeSet(std::int32_t attribute, SQLPOINTER value, SQLINTEGER length) override;
    // SQLGetStmtAttr: every value at its own width.
    void GetAttributeValue(std::int32_t attribute, SQLPOINTER value, SQLINTEGER bufferLength,
                           SQLINTEGER* stringLength) override;
    // SQLSetStmtAttr.
    void SetAttribute(std::int32_t attribute, SQLPOINTER value, SQLINTEGER length) override;

    // The stored value (valid until the attribute is set again): kept ones (absent: NoDataException
    // "AttrValNotFound"), DSI-kept ones, custom ones; else HY092 "InvalidAttrIdent".
    const Support::AttributeData* GetAttributeData(std::int32_t attribute);
    const Support::AttributeData* GetAttributeDataLocked(std::int32_t attribute);
    // The value of a kept attribute, or null.
    const Support::AttributeData* GetKeptAttribute(std::int32_t attribute);
    Support::AttributeType GetCustomAttributeType(std::int32_t attribute);
    // Puts back what substitutes replaced; the cursor states call it when a cursor closes.
    void RevertToSavedSettings();

private:
    void InitializeLocalAttributes();
    void InitializeDSIStatementProperties();
    void GetDescHeaderAttr(std::int32_t attribute, SQLPOINTER value, SQLINTEGER* stringLength);
    void SetDescHeaderAttr(std::int32_t attribute, SQLPOINTER value);
    void GetDescHandleAttr(std::int32_t attribute, SQLPOINTER value, SQLINTEGER* stringLength);
    void SetDescHandleAttr(std::int32_t attribute, SQLPOINTER handle);

    Statement& m_statement;
    ConnectionAttributes& m_connectionAttributes;
    std::map<std::int32_t, std::unique_ptr<Support::AttributeData>> m_savedSettings;
};
} // namespace Orvane::ODBC
