// The two states of an environment: E1 without connections (attributes may be set) and E2 with at
// least one (attributes are fixed, transactions can be ended). A transition makes the next state
// object; each belongs to one environment.
#pragma once

#include "support/OdbcTypes.h"

#include <memory>
#include <utility>

namespace Orvane::ODBC
{
class Environment;

class EnvironmentState
{
public:
    explicit EnvironmentState(Environment& environment) : m_environment(environment) {}
    virtual ~EnvironmentState() = default;
    EnvironmentState(const EnvironmentState&) = delete;
    EnvironmentState& operator=(const EnvironmentState&) = delete;

    using Result = std::pair<std::unique_ptr<EnvironmentState>, SQLRETURN>;

    virtual Result SQLAllocHandle(SQLSMALLINT handleType, SQLHANDLE inputHandle, SQLHANDLE* outputHandle) = 0;
    virtual Result SQLEndTran(SQLSMALLINT completionType) = 0;
    virtual std::unique_ptr<EnvironmentState> SQLFreeHandle(SQLSMALLINT handleType, SQLHANDLE handle) = 0;
    virtual void SQLSetEnvAttr(SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER stringLength) = 0;
    void SQLGetEnvAttr(SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER bufferLength, SQLINTEGER* stringLength);

protected:
    // Creates a connection and appends it to the list (registration included).
    void AllocateConnection(SQLSMALLINT handleType, SQLHANDLE* outputHandle);

    Environment& m_environment;
};

class EnvironmentState1Allocated final : public EnvironmentState
{
public:
    using EnvironmentState::EnvironmentState;
    Result SQLAllocHandle(SQLSMALLINT handleType, SQLHANDLE inputHandle, SQLHANDLE* outputHandle) override;
    Result SQLEndTran(SQLSMALLINT completionType) override;
    std::unique_ptr<EnvironmentState> SQLFreeHandle(SQLSMALLINT handleType, SQLHANDLE handle) override;
    void SQLSetEnvAttr(SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER stringLength) override;
};

class EnvironmentState2Connection final : public EnvironmentState
{
public:
    using EnvironmentState::EnvironmentState;
    Result SQLAllocHandle(SQLSMALLINT handleType, SQLHANDLE inputHandle, SQLHANDLE* outputHandle) override;
    Result SQLEndTran(SQLSMALLINT completionType) override;
    std::unique_ptr<EnvironmentState> SQLFreeHandle(SQLSMALLINT handleType, SQLHANDLE handle) override;
    void SQLSetEnvAttr(SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER stringLength) override;
};
} // namespace Orvane::ODBC
