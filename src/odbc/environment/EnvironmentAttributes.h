// The attribute container of an environment. SQL_ATTR_ODBC_VERSION must be set before anything
// else is set or read (the driver manager's Unicode-type question excepted); ODBC version,
// output NTS and the two ODBC 3.8 texts live in the DSI environment, pooling and the Unicode type
// in the container.
#pragma once

#include "odbc/attributes/Attributes.h"

#include <memory>

namespace Orvane::ODBC
{
class Environment;

class EnvironmentAttributes : public Attributes
{
public:
    explicit EnvironmentAttributes(Environment& environment);

    void OnAttributeSet(std::int32_t attribute, SQLPOINTER value, SQLINTEGER length) override;
    void GetAttributeValue(std::int32_t attribute, SQLPOINTER value, SQLINTEGER bufferLength,
                           SQLINTEGER* stringLength) override;
    void SetAttribute(std::int32_t attribute, SQLPOINTER value, SQLINTEGER length) override;

    // A shared hold on the value; "AttrValNotFound" (SQL_NO_DATA) when there is none.
    std::shared_ptr<const Support::AttributeData> GetAttributeData(std::int32_t attribute);
    std::int32_t GetODBCVersion();

    // The name for logging, or "Unknown Attribute".
    static const char* GetAttributeName(std::int32_t attribute);

private:
    void CheckFunctionSequenceError(std::int32_t attribute) const;

    Environment& m_environment;
    bool m_versionSet = false;
};
} // namespace Orvane::ODBC
