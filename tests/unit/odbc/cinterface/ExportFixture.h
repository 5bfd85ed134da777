// An environment (ODBC 3.80) and a connection allocated through the exports, as a driver manager
// allocates them, over the in-memory test driver.
#pragma once

#include "../OdbcTestDriver.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace OrvaneTest
{
class ExportFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        OdbcTestProcess::Get();
        OdbcTestScript::Get().Reset();
        ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &m_env), SQL_SUCCESS);
        ASSERT_EQ(SQLSetEnvAttr(m_env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3_80), 0),
                  SQL_SUCCESS);
        ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_DBC, m_env, &m_dbc), SQL_SUCCESS);
    }
    void TearDown() override
    {
        if (m_dbc != nullptr)
        {
            // With asynchronous execution on, the disconnect is polled to its end.
            for (int i = 0; i < 5000 && SQLDisconnect(m_dbc) == SQL_STILL_EXECUTING; ++i)
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            EXPECT_EQ(SQLFreeHandle(SQL_HANDLE_DBC, m_dbc), SQL_SUCCESS);
        }
        EXPECT_EQ(SQLFreeHandle(SQL_HANDLE_ENV, m_env), SQL_SUCCESS);
        OdbcTestScript::Get().Reset();
    }

    // The SQLSTATEs of a handle's records, read through the ANSI export.
    static std::vector<std::string> Records(SQLSMALLINT type, SQLHANDLE handle)
    {
        std::vector<std::string> states;
        for (SQLSMALLINT record = 1;; ++record)
        {
            SQLCHAR state[6] = {};
            if (SQLGetDiagRec(type, handle, record, state, nullptr, nullptr, 0, nullptr) != SQL_SUCCESS)
            {
                return states;
            }
            states.emplace_back(reinterpret_cast<const char*>(state));
        }
    }

    SQLRETURN Connect(const char* text = "DRIVER={Test};HOST=h")
    {
        return SQLDriverConnect(m_dbc, nullptr, reinterpret_cast<SQLCHAR*>(const_cast<char*>(text)), SQL_NTS,
                                nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
    }

    SQLHENV m_env = nullptr;
    SQLHDBC m_dbc = nullptr;
};

// The same with a statement on the connection: the subclass's SetUp names its data engine, then
// connects through ConnectWithStatement.
class StatementExportFixture : public ExportFixture
{
protected:
    void ConnectWithStatement()
    {
        ASSERT_TRUE(SQL_SUCCEEDED(Connect()));
        ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_STMT, m_dbc, &m_stmt), SQL_SUCCESS);
    }
    void TearDown() override
    {
        EXPECT_EQ(SQLFreeHandle(SQL_HANDLE_STMT, m_stmt), SQL_SUCCESS);
        ExportFixture::TearDown();
    }
    std::vector<std::string> StatementRecords() { return Records(SQL_HANDLE_STMT, m_stmt); }

    SQLHSTMT m_stmt = nullptr;
};
} // namespace OrvaneTest
