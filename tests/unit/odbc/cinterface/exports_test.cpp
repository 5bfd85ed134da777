// The synchronous exports: the frame (unknown handles, escaped exceptions, the log), handle
// allocation and release, diagnostics and attributes, called as a driver manager calls them.
#include "ExportFixture.h"
#include "odbc/cinterface/EntryFrame.h"
#include "odbc/exceptions/ODBCExceptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace OrvaneTest
{
namespace
{
// Calls the exported ODBC functions directly and checks return codes, SQLSTATE records, output
// buffers and the log. Most tests use the fixture's environment and connection handles, call
// Connect() where they need a live connection, and read diagnostics with Records(), which leaves
// them in place. Behaviour of the driver underneath is steered through OdbcTestScript, which is
// reached globally, so a test that demands extra connection keys clears them again. The last test
// uses no fixture and runs environments and connections through their life on several threads at
// once.
class Exports : public ExportFixture
{
};

// Passes made-up, null, freed and wrong-kind handles to exports of each handle type. The valid
// handles used in a wrong role must end up without records too.
TEST_F(Exports, AnUnknownHandleOfEachKindIsRefusedAndPostsNothing)
{
    SQLHANDLE statement = nullptr;
    ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_STMT, m_dbc, &statement), SQL_ERROR); // not connected
    EXPECT_EQ(statement, nullptr);
    ASSERT_EQ(Connect(), SQL_SUCCESS);
    ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_STMT, m_dbc, &statement), SQL_SUCCESS);
    // A made-up value, so the exports have to recognise a handle by looking it up, not by reading
    // through it.
    const SQLHANDLE bogus = reinterpret_cast<SQLHANDLE>(0x7fff0000);
    // A marker that the refused getters must leave alone; it is checked after all the calls.
    SQLINTEGER value = 5;
    // A handle of another kind is as unknown as a made-up one.
    EXPECT_EQ(SQLGetEnvAttr(m_dbc, SQL_ATTR_ODBC_VERSION, &value, 0, nullptr), SQL_INVALID_HANDLE);
    EXPECT_EQ(SQLGetConnectAttr(statement, SQL_ATTR_AUTOCOMMIT, &value, 0, nullptr), SQL_INVALID_HANDLE);
    EXPECT_EQ(SQLGetStmtAttr(m_dbc, SQL_ATTR_QUERY_TIMEOUT, &value, 0, nullptr), SQL_INVALID_HANDLE);
    EXPECT_EQ(SQLCopyDesc(bogus, bogus), SQL_INVALID_HANDLE);
    EXPECT_EQ(SQLCloseCursor(nullptr), SQL_INVALID_HANDLE);
    EXPECT_EQ(SQLDisconnect(bogus), SQL_INVALID_HANDLE);
    EXPECT_EQ(SQLFreeHandle(SQL_HANDLE_ENV, m_dbc), SQL_INVALID_HANDLE);
    // The statement handle is valid, but transactions end only on environments and connections, so
    // the handle type is what gets refused.
    EXPECT_EQ(SQLEndTran(SQL_HANDLE_STMT, statement, SQL_COMMIT), SQL_INVALID_HANDLE);
    // ODBC's handle types run from 1 to 4, so 5 names none.
    EXPECT_EQ(SQLGetDiagRec(5, m_dbc, 1, nullptr, nullptr, nullptr, 0, nullptr), SQL_INVALID_HANDLE);
    EXPECT_EQ(value, 5);
    EXPECT_TRUE(Records(SQL_HANDLE_ENV, m_env).empty());
    EXPECT_TRUE(Records(SQL_HANDLE_DBC, m_dbc).empty());
    EXPECT_TRUE(Records(SQL_HANDLE_STMT, statement).empty());
    // With no object to hold a record, the log is where such a refusal can be seen.
    EXPECT_NE(OdbcTestDriver::Log().AllText().find("Invalid statement handle."), std::string::npos);
    EXPECT_EQ(SQLFreeHandle(SQL_HANDLE_STMT, statement), SQL_SUCCESS);
    // The variable still holds the old value, but the driver must have forgotten the handle once
    // it was freed.
    EXPECT_EQ(SQLCloseCursor(statement), SQL_INVALID_HANDLE);
}

TEST_F(Exports, EveryEscapedExceptionLeavesExactlyOneRecord)
{
    ASSERT_EQ(Connect(), SQL_SUCCESS);
    struct Case
    {
        const char* name;
        // A plain function pointer is enough because none of the lambdas captures anything.
        void (*raise)();
        const char* state;
        // Looked for anywhere in the message, so text put around it does not matter.
        const char* text;
    };
    // An OdbcError keeps its own state, while other exceptions become HY000 with their text as the
    // parameter. std::bad_alloc derives from std::exception yet must give HY001, so it has to be
    // told apart before the general case. The int shows that something which is no std::exception
    // is caught too.
    const std::vector<Case> cases = {
        {"ErrorException", [] { throw ODBC::OdbcError(Support::DIAG_INVALID_ATTR_OPT_IDENT, "InvalidAttrIdent", {Support::orvane_wstring(u"7")}); },
         "HY092", "InvalidAttrIdent (7)"},
        {"std::exception", [] { throw std::runtime_error("boom"); }, "HY000", "GenErr1 (boom)"},
        {"int", [] { throw 42; }, "HY000", "GenErr1 (Unknown exception.)"},
        {"bad_alloc", [] { throw std::bad_alloc(); }, "HY001", "MemAllocErr"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The object behind the handle is needed to post a warning directly, without a call that
        // would produce one.
        ODBC::Connection& connection = *ODBC::Driver::Current().GetConnection(m_dbc);
        // A warning already there goes: the failure is the only record.
        connection.GetDiagManager().PostWarning(Support::DIAG_STR_RIGHT_TRUNC_WARNING, Support::ODBC_ERROR,
                                                Support::orvane_wstring("StrRightTruncWarn"), -1, -1);
        // Runs the frame on its own under an invented export name. The return after raise() is
        // never reached; it only gives the lambda a value to return.
        const SQLRETURN result = ODBC::RunExport<ODBC::Connection>(
            "SQLTestExport", 0, m_dbc, [&](ODBC::Connection&) -> SQLRETURN { c.raise(); return SQL_SUCCESS; });
        EXPECT_EQ(result, SQL_ERROR);
        // Comparing the whole list checks two things at once: the old warning is gone and the
        // failure was posted just once.
        EXPECT_EQ(Records(SQL_HANDLE_DBC, m_dbc), std::vector<std::string>{c.state});
        SQLCHAR message[256] = {};
        ASSERT_EQ(SQLGetDiagRec(SQL_HANDLE_DBC, m_dbc, 1, nullptr, nullptr, message, sizeof message, nullptr),
                  SQL_SUCCESS);
        EXPECT_NE(std::string(reinterpret_cast<char*>(message)).find(c.text), std::string::npos) << message;
    }
}

TEST_F(Exports, ExitIsLoggedOnceAtTraceLevel)
{
    CapturingLogger& log = OdbcTestDriver::Log();
    // Counts over everything logged so far, so only the difference between two counts says
    // anything about a single call.
    const auto exits = [&log] {
        const std::vector<std::string> texts = log.Texts(Support::kLogLevelTrace);
        return std::count(texts.begin(), texts.end(), std::string("----- exit -----"));
    };
    const auto before = exits();
    SQLUINTEGER autocommit = 0;
    // The only export called between the two counts; another one here would add its own exit line
    // and break the expected difference of 1.
    ASSERT_EQ(SQLGetConnectAttr(m_dbc, SQL_ATTR_AUTOCOMMIT, &autocommit, 0, nullptr), SQL_SUCCESS);
    EXPECT_EQ(autocommit, SQL_AUTOCOMMIT_ON);
    EXPECT_EQ(exits() - before, 1);
}

TEST_F(Exports, AllocationFollowsWhatTheDriverManagerExpects)
{
    // Starts as something other than null, so the null found afterwards must have been written by
    // the failed call.
    SQLHANDLE out = reinterpret_cast<SQLHANDLE>(1);
    // An environment has no parent, so passing any input handle with this type is an error in
    // itself.
    EXPECT_EQ(SQLAllocHandle(SQL_HANDLE_ENV, m_env, &out), SQL_INVALID_HANDLE);
    EXPECT_EQ(out, nullptr);
    out = reinterpret_cast<SQLHANDLE>(1);
    // Here the connection handle is good and the type is unknown, which gives SQL_ERROR, not
    // SQL_INVALID_HANDLE, and leaves no record on the connection.
    EXPECT_EQ(SQLAllocHandle(5, m_dbc, &out), SQL_ERROR);
    EXPECT_EQ(out, nullptr);
    EXPECT_TRUE(Records(SQL_HANDLE_DBC, m_dbc).empty());
    // unixODBC reads the version with a zero length and no length pointer.
    SQLINTEGER version = 0;
    EXPECT_EQ(SQLGetEnvAttr(m_env, SQL_ATTR_ODBC_VERSION, &version, 0, nullptr), SQL_SUCCESS);
    EXPECT_EQ(version, SQL_OV_ODBC3_80);
    // isql declares ODBC 2.
    SQLHENV env2 = nullptr;
    ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_ENV, nullptr, &env2), SQL_SUCCESS);
    EXPECT_EQ(SQLSetEnvAttr(env2, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC2), 0), SQL_SUCCESS);
    EXPECT_EQ(SQLFreeHandle(SQL_HANDLE_ENV, env2), SQL_SUCCESS);
    // SQLCancelHandle works on connections and statements, so an environment is refused even
    // though the handle is valid.
    EXPECT_EQ(SQLCancelHandle(SQL_HANDLE_ENV, m_env), SQL_ERROR);
    // An unknown type is SQL_ERROR, unlike a known type with the wrong handle, which is
    // SQL_INVALID_HANDLE.
    EXPECT_EQ(SQLFreeHandle(7, m_env), SQL_ERROR);
}

TEST_F(Exports, AnEnvironmentWithAConnectionIsNotFreed)
{
    EXPECT_EQ(SQLFreeHandle(SQL_HANDLE_ENV, m_env), SQL_ERROR);
    EXPECT_EQ(Records(SQL_HANDLE_ENV, m_env), std::vector<std::string>{"HY010"});
    // Both stay usable: the connection connects and the environment ends its transactions.
    ASSERT_EQ(Connect(), SQL_SUCCESS);
    // On an environment this covers the connections allocated under it, so it also shows that the
    // refused free left them in place.
    EXPECT_EQ(SQLEndTran(SQL_HANDLE_ENV, m_env, SQL_COMMIT), SQL_SUCCESS);
    EXPECT_EQ(SQLDisconnect(m_dbc), SQL_SUCCESS);
    // The connection must be disconnected before it can be freed, and freed before its environment
    // can go.
    EXPECT_EQ(SQLFreeHandle(SQL_HANDLE_DBC, m_dbc), SQL_SUCCESS);
    m_dbc = nullptr; // the fixture frees the environment, which now goes
}

TEST_F(Exports, StatementsAndDescriptorsComeAndGoThroughTheirConnection)
{
    ASSERT_EQ(Connect(), SQL_SUCCESS);
    SQLHANDLE statement = nullptr;
    SQLHANDLE descriptor = nullptr;
    ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_STMT, m_dbc, &statement), SQL_SUCCESS);
    ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_DESC, m_dbc, &descriptor), SQL_SUCCESS);
    // Takes the statement's own row descriptor from the driver object and turns it back into the
    // handle an application would hold.
    const SQLHANDLE ard = ODBC::ToSqlHandle(ODBC::Driver::Current()
                                                .GetStatement(statement)
                                                ->GetImplicitDescriptor(ODBC::DescriptorKind::kApplicationRow)
                                                .GetHandle());
    // The first argument is the source: an implicit descriptor is copied into one the application
    // allocated.
    EXPECT_EQ(SQLCopyDesc(ard, descriptor), SQL_SUCCESS);
    // The target is valid here, so the refusal comes from the source alone.
    EXPECT_EQ(SQLCopyDesc(reinterpret_cast<SQLHANDLE>(0x7fff0000), descriptor), SQL_INVALID_HANDLE);
    EXPECT_EQ(SQLFreeHandle(SQL_HANDLE_DESC, descriptor), SQL_SUCCESS);
    // Options other than SQL_DROP are the statement's to judge.
    EXPECT_EQ(SQLFreeStmt(statement, SQL_CLOSE), SQL_SUCCESS);
    EXPECT_EQ(SQLFreeStmt(statement, 99), SQL_ERROR);
    EXPECT_EQ(Records(SQL_HANDLE_STMT, statement), std::vector<std::string>{"HY092"});
    // With nothing running there is nothing to cancel, and that counts as success.
    EXPECT_EQ(SQLCancelHandle(SQL_HANDLE_STMT, statement), SQL_SUCCESS);
    EXPECT_EQ(SQLFreeStmt(statement, SQL_DROP), SQL_SUCCESS);
    // SQL_DROP released the handle, so a second drop meets an unknown one and not a statement in a
    // wrong state.
    EXPECT_EQ(SQLFreeStmt(statement, SQL_DROP), SQL_INVALID_HANDLE);
    SQLULEN timeout = 0;
    EXPECT_EQ(SQLGetStmtAttrW(statement, SQL_ATTR_QUERY_TIMEOUT, &timeout, 0, nullptr), SQL_INVALID_HANDLE);
}

TEST_F(Exports, DiagnosticsAreReadWithoutBeingChanged)
{
    // An unknown attribute is a simple way to leave exactly one record, which the rest of the test
    // reads.
    ASSERT_EQ(SQLSetConnectAttr(m_dbc, 987654, nullptr, 0), SQL_ERROR);
    const std::vector<std::string> records = Records(SQL_HANDLE_DBC, m_dbc);
    ASSERT_EQ(records, std::vector<std::string>{"HY092"});
    SQLCHAR state[6] = {};
    // Room for nine characters and the terminator, less than the message needs.
    SQLCHAR message[10];
    SQLSMALLINT length = 0;
    SQLINTEGER native = 0;
    // Two equal rounds: a read that used up the record or added a truncation warning would change
    // the second one.
    for (int read = 0; read < 2; ++read)
    {
        EXPECT_EQ(SQLGetDiagRec(SQL_HANDLE_DBC, m_dbc, 1, state, &native, message, sizeof message, &length),
                  SQL_SUCCESS_WITH_INFO);
        EXPECT_EQ(std::strlen(reinterpret_cast<char*>(message)), 9u);
        // The length reported is that of the whole message, not of the part that fitted.
        EXPECT_GT(length, 9);
    }
    EXPECT_EQ(Records(SQL_HANDLE_DBC, m_dbc), records);
    // The cut is logged with the warning's text instead.
    const std::vector<std::string> warnings = OdbcTestDriver::Log().Texts(Support::kLogLevelWarning);
    ASSERT_FALSE(warnings.empty());
    EXPECT_EQ(warnings.back(), "[Test] StrRightTruncWarn");
    EXPECT_EQ(SQLGetDiagRec(SQL_HANDLE_DBC, m_dbc, 2, state, &native, message, sizeof message, &length), SQL_NO_DATA);
    SQLCHAR field[16] = "untouched";
    // Marker values for the length and the field: a call refused for its negative buffer length
    // must write neither.
    length = -5;
    EXPECT_EQ(SQLGetDiagField(SQL_HANDLE_DBC, m_dbc, 1, SQL_DIAG_MESSAGE_TEXT, field, -1, &length), SQL_ERROR);
    EXPECT_STREQ(reinterpret_cast<char*>(field), "untouched");
    EXPECT_EQ(length, -5);
    SQLINTEGER number = 0;
    // Record number 0 addresses the header, where the number of records is kept.
    EXPECT_EQ(SQLGetDiagField(SQL_HANDLE_DBC, m_dbc, 0, SQL_DIAG_NUMBER, &number, 0, nullptr), SQL_SUCCESS);
    EXPECT_EQ(number, 1);
    EXPECT_EQ(SQLGetDiagField(SQL_HANDLE_DBC, m_dbc, 1, SQL_DIAG_SQLSTATE, field, sizeof field, &length), SQL_SUCCESS);
    EXPECT_STREQ(reinterpret_cast<char*>(field), "HY092");
    // The five characters of the SQLSTATE; the terminator is not counted.
    EXPECT_EQ(length, 5);
}

TEST_F(Exports, AnsiAttributesConvertTheirTextAndRefuseUnknownIds)
{
    ASSERT_EQ(Connect(), SQL_SUCCESS);
    EXPECT_EQ(SQLSetConnectAttr(m_dbc, SQL_ATTR_CURRENT_CATALOG, const_cast<char*>("Katalog-Größe"), SQL_NTS),
              SQL_SUCCESS);
    // Five bytes of text and the terminator, so the name comes back as "Katal".
    char small[6] = {};
    SQLINTEGER length = 0;
    EXPECT_EQ(SQLGetConnectAttr(m_dbc, SQL_ATTR_CURRENT_CATALOG, small, sizeof small, &length), SQL_SUCCESS_WITH_INFO);
    EXPECT_STREQ(small, "Katal");
    // The name has 13 characters, and ö and ß take two bytes each in UTF-8: 11 + 4 = 15.
    EXPECT_EQ(length, 15); // bytes of the UTF-8 text
    EXPECT_EQ(Records(SQL_HANDLE_DBC, m_dbc), std::vector<std::string>{"01004"});
    char whole[32] = {};
    EXPECT_EQ(SQLGetConnectAttr(m_dbc, SQL_ATTR_CURRENT_CATALOG, whole, sizeof whole, &length), SQL_SUCCESS);
    EXPECT_STREQ(whole, "Katalog-Größe");
    // The wide form reports bytes of UTF-16.
    char16_t wide[32] = {};
    EXPECT_EQ(SQLGetConnectAttrW(m_dbc, SQL_ATTR_CURRENT_CATALOG, wide, sizeof wide, &length), SQL_SUCCESS);
    EXPECT_EQ(std::u16string(wide), u"Katalog-Größe");
    // The same 13 characters at two bytes each, again without the terminator.
    EXPECT_EQ(length, 26);

    SQLHANDLE statement = nullptr;
    ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_STMT, m_dbc, &statement), SQL_SUCCESS);
    SQLINTEGER value = 3;
    EXPECT_EQ(SQLGetStmtAttr(statement, -123456, &value, 0, nullptr), SQL_ERROR);
    EXPECT_EQ(Records(SQL_HANDLE_STMT, statement), std::vector<std::string>{"HY092"});
    // A refused read must not touch the caller's variable.
    EXPECT_EQ(value, 3);
    EXPECT_EQ(SQLSetStmtAttr(statement, SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(5), 0), SQL_SUCCESS);
    // This attribute is written as a full SQLULEN; a 32-bit variable would be too small on a
    // 64-bit platform.
    SQLULEN timeout = 0;
    EXPECT_EQ(SQLGetStmtAttr(statement, SQL_ATTR_QUERY_TIMEOUT, &timeout, 0, nullptr), SQL_SUCCESS);
    EXPECT_EQ(timeout, 5u);
    EXPECT_EQ(SQLEndTran(SQL_HANDLE_DBC, m_dbc, SQL_COMMIT), SQL_SUCCESS);
    EXPECT_EQ(SQLEndTran(SQL_HANDLE_ENV, m_env, SQL_ROLLBACK), SQL_SUCCESS);
}

// What ODBC 2 applications do through SQLSetConnectOption: a statement attribute set on the
// connection, in either form, reaches its statements.
TEST_F(Exports, BothFormsSetStatementAttributesOnTheConnection)
{
    ASSERT_EQ(Connect(), SQL_SUCCESS);
    // Allocated before any option is set, to check that a change on the connection also reaches
    // statements that already exist.
    SQLHANDLE before = nullptr;
    ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_STMT, m_dbc, &before), SQL_SUCCESS);
    const struct
    {
        const char* name;
        // Both forms have the same signature, so one pointer type serves for either.
        SQLRETURN (*set)(SQLHDBC, SQLINTEGER, SQLPOINTER, SQLINTEGER);
        SQLULEN timeout;
        SQLULEN maxRows;
    } forms[] = {{"ANSI", &SQLSetConnectAttr, 7, 40}, {"wide", &SQLSetConnectAttrW, 9, 50}};
    // Each form sets its own numbers. The wide round expects 9 and 50, so the 7 and 40 left by the
    // ANSI round cannot pass for its result.
    for (const auto& form : forms)
    {
        EXPECT_EQ(form.set(m_dbc, SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(form.timeout), 0),
                  SQL_SUCCESS)
            << form.name << ": " << Records(SQL_HANDLE_DBC, m_dbc).size();
        EXPECT_EQ(form.set(m_dbc, SQL_ATTR_MAX_ROWS, reinterpret_cast<SQLPOINTER>(form.maxRows), 0),
                  SQL_SUCCESS)
            << form.name;
        SQLHANDLE after = nullptr;
        ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_STMT, m_dbc, &after), SQL_SUCCESS);
        // The older statement must follow every change, while the new one must start with the
        // current values.
        for (const SQLHANDLE statement : {before, after})
        {
            SQLULEN timeout = 0;
            SQLULEN maxRows = 0;
            EXPECT_EQ(SQLGetStmtAttr(statement, SQL_ATTR_QUERY_TIMEOUT, &timeout, 0, nullptr), SQL_SUCCESS);
            EXPECT_EQ(SQLGetStmtAttr(statement, SQL_ATTR_MAX_ROWS, &maxRows, 0, nullptr), SQL_SUCCESS);
            EXPECT_EQ(timeout, form.timeout) << form.name;
            EXPECT_EQ(maxRows, form.maxRows) << form.name;
        }
        EXPECT_EQ(SQLFreeHandle(SQL_HANDLE_STMT, after), SQL_SUCCESS);
    }
    // Passing statement attributes on must not open the door to ids that belong to neither kind:
    // these still fail with HY092.
    EXPECT_EQ(SQLSetConnectAttr(m_dbc, -123456, nullptr, 0), SQL_ERROR);
    EXPECT_EQ(Records(SQL_HANDLE_DBC, m_dbc), std::vector<std::string>{"HY092"});
    EXPECT_EQ(SQLFreeHandle(SQL_HANDLE_STMT, before), SQL_SUCCESS);
}

// Applications that count the terminator in a connection text's length (Qt 6.4's QODBC) connect
// with the text without it, in both forms: the completed string is the one given with SQL_NTS.
TEST_F(Exports, ZeroUnitsThatEndAConnectionTextAreNoPartOfIt)
{
    const std::string text = "DRIVER={Test};HOST=h;UID=u";
    const auto connect = [&](bool wideForm, SQLSMALLINT length)
    {
        // Three zero units follow the text, so a stated length of up to three more than the text
        // stays inside the buffer.
        std::u16string units = std::u16string(text.begin(), text.end()) + std::u16string(3, u'\0');
        std::string bytes = text + std::string(3, '\0');
        char out[256] = {};
        SQLWCHAR wideOut[256] = {};
        SQLSMALLINT outLength = 0;
        const SQLRETURN result =
            wideForm ? SQLDriverConnectW(m_dbc, nullptr, reinterpret_cast<SQLWCHAR*>(units.data()), length,
                                         wideOut, 256, &outLength, SQL_DRIVER_NOPROMPT)
                     : SQLDriverConnect(m_dbc, nullptr, reinterpret_cast<SQLCHAR*>(bytes.data()), length,
                                        reinterpret_cast<SQLCHAR*>(out), sizeof out, &outLength,
                                        SQL_DRIVER_NOPROMPT);
        EXPECT_EQ(result, SQL_SUCCESS) << wideForm << " " << length;
        // The same connection handle is used for every round, so it has to be free to connect
        // again.
        EXPECT_EQ(SQLDisconnect(m_dbc), SQL_SUCCESS);
        // Built from the reported length and not up to the first zero, so a zero unit kept in the
        // completed string would make the comparison fail. Narrowing the wide units loses nothing
        // because the text is ASCII.
        return wideForm ? std::string(wideOut, wideOut + outLength)
                        : std::string(out, static_cast<std::size_t>(outLength));
    };
    const auto size = static_cast<SQLSMALLINT>(text.size());
    for (const bool wideForm : {false, true})
    {
        // The completed string for SQL_NTS is the reference for the counted lengths of the same
        // form.
        const std::string given = connect(wideForm, SQL_NTS);
        EXPECT_NE(given.find("UID=u"), std::string::npos) << given;
        // The text has 26 characters, so the lengths are 27 and 29: one counted terminator, then
        // three.
        for (const SQLSMALLINT length : {SQLSMALLINT(size + 1), SQLSMALLINT(size + 3)})
        {
            EXPECT_EQ(connect(wideForm, length), given) << wideForm << " " << length;
        }
    }
}

// The length of an ANSI output connection string counts the bytes of the whole text, also where
// the cut leaves multi-byte characters out, so a second call sized from it gets it all.
TEST_F(Exports, AnsiConnectionStringLengthsCountTheBytesOfTheWholeText)
{
    // The user name has seven two-byte and two three-byte characters, 20 bytes for 9 characters. A
    // length counted in characters would therefore come out 11 too small.
    char in[] = "DRIVER={Test};HOST=h;UID="
                "\xC3\x84\xC3\x96\xC3\x9C\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F\xE6\x9D\xB1\xE4\xBA\xAC";
    char whole[512] = {};
    SQLSMALLINT wholeLength = 0;
    ASSERT_EQ(SQLDriverConnect(m_dbc, nullptr, reinterpret_cast<SQLCHAR*>(in), SQL_NTS,
                               reinterpret_cast<SQLCHAR*>(whole), sizeof whole, &wholeLength,
                               SQL_DRIVER_NOPROMPT),
              SQL_SUCCESS);
    ASSERT_NE(std::string(whole).find("\xE6\x9D\xB1"), std::string::npos) << whole;
    EXPECT_EQ(wholeLength, static_cast<SQLSMALLINT>(std::strlen(whole)));
    EXPECT_EQ(SQLDisconnect(m_dbc), SQL_SUCCESS);
    // With no buffer the call only asks for the length and nothing is cut, hence SQL_SUCCESS. Ten
    // bytes cut the text and give SQL_SUCCESS_WITH_INFO.
    for (const SQLSMALLINT room : {SQLSMALLINT{0}, SQLSMALLINT{10}})
    {
        char cut[16] = {};
        SQLSMALLINT length = 0;
        EXPECT_EQ(SQLDriverConnect(m_dbc, nullptr, reinterpret_cast<SQLCHAR*>(in), SQL_NTS,
                                   room == 0 ? nullptr : reinterpret_cast<SQLCHAR*>(cut), room, &length,
                                   SQL_DRIVER_NOPROMPT),
                  room == 0 ? SQL_SUCCESS : SQL_SUCCESS_WITH_INFO)
            << room;
        // Must equal the length of the uncut text, or a buffer sized from it would be too small.
        EXPECT_EQ(length, wholeLength) << room;
        EXPECT_EQ(SQLDisconnect(m_dbc), SQL_SUCCESS);
    }

    // A browse step asks for a key whose name is multi-byte.
    OdbcTestScript::Get().required = {"SCHL\xC3\x9CSSEL_\xE6\x9D\xB1\xE4\xBA\xAC"};
    char browsed[512] = {};
    SQLSMALLINT browsedLength = 0;
    ASSERT_EQ(SQLBrowseConnect(m_dbc, reinterpret_cast<SQLCHAR*>(in), SQL_NTS,
                               reinterpret_cast<SQLCHAR*>(browsed), sizeof browsed, &browsedLength),
              SQL_NEED_DATA);
    EXPECT_EQ(browsedLength, static_cast<SQLSMALLINT>(std::strlen(browsed))) << browsed;
    // Ends the unfinished browse, so the next call starts again from the full input string and
    // asks for the same key.
    EXPECT_EQ(SQLDisconnect(m_dbc), SQL_SUCCESS);
    char cut[8] = {};
    SQLSMALLINT length = 0;
    ASSERT_EQ(SQLBrowseConnect(m_dbc, reinterpret_cast<SQLCHAR*>(in), SQL_NTS,
                               reinterpret_cast<SQLCHAR*>(cut), sizeof cut, &length),
              SQL_NEED_DATA);
    // Cutting the answer to eight bytes changes neither the reported length nor the SQL_NEED_DATA
    // result.
    EXPECT_EQ(length, browsedLength) << browsed;
    // The script is not owned by this test, so the demand for the key is taken back.
    OdbcTestScript::Get().required.clear();
}

TEST_F(Exports, AnsiConnectionStringsComeBackCutToTheApplicationsBuffer)
{
    // A browse step that needs more: its answer is cut and SQL_NEED_DATA stays.
    OdbcTestScript::Get().required = {"UID"};
    char in[] = "DRIVER={Test};HOST=h";
    // Holds four characters and the terminator.
    char out[5] = {};
    SQLSMALLINT length = 0;
    EXPECT_EQ(SQLBrowseConnect(m_dbc, reinterpret_cast<SQLCHAR*>(in), SQL_NTS, reinterpret_cast<SQLCHAR*>(out),
                               sizeof out, &length),
              SQL_NEED_DATA);
    EXPECT_EQ(std::strlen(out), 4u);
    EXPECT_GT(length, 4);
    // The truncation can be seen only in this record, because the return code is already taken by
    // SQL_NEED_DATA.
    EXPECT_EQ(Records(SQL_HANDLE_DBC, m_dbc), std::vector<std::string>{"01004"});
    char rest[] = "UID=me";
    // Only the missing key is sent: the driver and host from the first step are remembered, and
    // the connection completes without an output buffer.
    EXPECT_EQ(SQLBrowseConnect(m_dbc, reinterpret_cast<SQLCHAR*>(rest), SQL_NTS, nullptr, 0, &length), SQL_SUCCESS);
    EXPECT_EQ(SQLDisconnect(m_dbc), SQL_SUCCESS);
    // Has to come before the next connect, whose string has no UID and which may not prompt for
    // one.
    OdbcTestScript::Get().required.clear();

    // A buffer of one byte holds the terminator only; the whole length is reported.
    char one[1] = {'x'};
    EXPECT_EQ(SQLDriverConnect(m_dbc, nullptr, reinterpret_cast<SQLCHAR*>(in), SQL_NTS,
                               reinterpret_cast<SQLCHAR*>(one), 1, &length, SQL_DRIVER_NOPROMPT),
              SQL_SUCCESS_WITH_INFO);
    EXPECT_EQ(one[0], '\0');
    EXPECT_GT(length, 10);
    EXPECT_EQ(Records(SQL_HANDLE_DBC, m_dbc), std::vector<std::string>{"01004"});
    EXPECT_EQ(SQLDisconnect(m_dbc), SQL_SUCCESS);

    // A negative length that is not SQL_NTS reaches nothing.
    EXPECT_EQ(SQLDriverConnect(m_dbc, nullptr, reinterpret_cast<SQLCHAR*>(in), -5, nullptr, 0, nullptr,
                               SQL_DRIVER_NOPROMPT),
              SQL_ERROR);
    EXPECT_EQ(Records(SQL_HANDLE_DBC, m_dbc), std::vector<std::string>{"HY090"});
    // One connect finished the browse and one came from the one-byte call; the call with the
    // negative length was refused before it got that far.
    EXPECT_EQ(OdbcTestScript::Get().connects, 2);
}

TEST(ExportThreads, EnvironmentsAreAllocatedAndFreedFromEightThreads)
{
    // Called on the main thread first, so the shared test process is set up before the threads
    // start.
    OdbcTestProcess::Get();
    // Atomic because all eight threads may add to it.
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
    {
        threads.emplace_back([&failures] {
            for (int i = 0; i < 50; ++i)
            {
                SQLHENV env = nullptr;
                SQLHDBC dbc = nullptr;
                // The conditions run from left to right and stop at the first failure, so each
                // step finds the handles it needs and a round adds at most one failure.
                if (SQLAllocHandle(SQL_HANDLE_ENV, nullptr, &env) != SQL_SUCCESS ||
                    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0) !=
                        SQL_SUCCESS ||
                    SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc) != SQL_SUCCESS ||
                    SQLFreeHandle(SQL_HANDLE_DBC, dbc) != SQL_SUCCESS || SQLFreeHandle(SQL_HANDLE_ENV, env) != SQL_SUCCESS)
                {
                    ++failures;
                }
            }
        });
    }
    for (std::thread& thread : threads)
    {
        // The counter and the driver may be judged only once every thread has finished.
        thread.join();
    }
    // Covers 8 threads with 50 rounds each, 400 full lifetimes.
    EXPECT_EQ(failures, 0);
    // The driver object must go with the last environment. One that still exists here would mean
    // that an environment stayed registered, for instance through a race between an allocation and
    // a release.
    EXPECT_EQ(ODBC::Driver::GetExistingDriver(), nullptr);
}
} // namespace
} // namespace OrvaneTest
