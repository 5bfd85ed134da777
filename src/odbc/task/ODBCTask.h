// A pending asynchronous call of a connection or statement: the entry frame creates it, the
// handle's task holder owns it, and the thread pool runs it.
#pragma once

namespace Orvane::ODBC
{
class ODBCTask
{
public:
    virtual ~ODBCTask() = default;
};
} // namespace Orvane::ODBC
