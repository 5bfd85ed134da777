// The task classes of the statement functions that may run asynchronously: preparation and
// execution, data at execution, fetching and description. Inputs are copied when the call
// starts; outputs of the description functions are held by the task and written into the buffers
// of the call that collects the result. Fetches and SQLGetData write the application's bound
// buffers while they run, as ODBC asks.
#pragma once

#include "odbc/cinterface/HeldText.h"
#include "odbc/connection/Connection.h"
#include "odbc/statement/Statement.h"

#include <cstdint>

namespace Orvane::ODBC
{
// Each limit is the largest value of the length type in the ODBC signature: SQLINTEGER for
// statement text, SQLSMALLINT for names and column attributes. A length that passes the limit can
// be cast to that type without loss.
inline constexpr std::int64_t kTextLengthLimit = INT32_MAX;
inline constexpr std::int64_t kShortLengthLimit = INT16_MAX;

// A task with no outputs of its own: the result is delivered unchanged.
struct PlainDelivery
{
    // const auto& accepts the Arguments struct of whichever task derives from this base. Since
    // nothing is stored here, such a task must have written its outputs by the time it finishes.
    SQLRETURN Deliver(SQLRETURN result, Statement&, TextForm, const auto&) { return result; }
};

// SQLPrepare(W) and SQLExecDirect(W): the statement text as an owned wide copy.
template <bool kExecute> struct StatementTextTask : PlainDelivery
{
    using Handle = Statement;
    // The template flag selects the index, the API number and the name together, so the three
    // cannot disagree between the two functions.
    static constexpr int kIndex = kExecute ? 10 : 21;
    static constexpr int kApiNumber = kExecute ? SQL_API_SQLEXECDIRECT : SQL_API_SQLPREPARE;
    static constexpr const char* kTaskName = kExecute ? "SQLExecDirectTask" : "SQLPrepareTask";
    struct Arguments
    {
        // Untyped because it may point to SQLCHAR or SQLWCHAR text; the TextForm given to the
        // constructor decides how it is read.
        const void* text;
        // Bytes in the ANSI form, code units in the wide form, or SQL_NTS for terminated text.
        SQLINTEGER length;
    };

    // InputText throws on a bad length, so such a call fails while the task is being built and
    // before the statement is touched. kStatementTextRules selects the further checks made on the
    // text.
    StatementTextTask(TextForm form, const Arguments& arguments)
        : text(form, arguments.text, arguments.length, false, kTextLengthLimit, kStatementTextRules)
    {
    }
    SQLRETURN DoSynchronously(Statement& statement)
    {
        if constexpr (kExecute)
        {
            // Direct execution enters through the parent connection, as SQLExecute does, while
            // preparation goes straight to the statement. if constexpr keeps only the branch that
            // belongs to the instantiation.
            return statement.GetParentConnection().SQLExecDirectW(statement, text.Text(), text.Length());
        }
        else
        {
            return statement.SQLPrepareW(text.Text(), text.Length());
        }
    }

    // Owns the text passed to the statement, so it has to live until DoSynchronously has returned.
    InputText text;
};
using SQLExecDirectTask = StatementTextTask<true>;
using SQLPrepareTask = StatementTextTask<false>;

struct SQLExecuteTask : PlainDelivery
{
    using Handle = Statement;
    static constexpr int kIndex = 11;
    static constexpr int kApiNumber = SQL_API_SQLEXECUTE;
    static constexpr char kTaskName[] = "SQLExecuteTask";
    struct Arguments
    {
    };
    // The parameters are unnamed and unused. They give this task the same constructor shape as the
    // tasks that do take text and arguments.
    SQLExecuteTask(TextForm, const Arguments&) {}
    SQLRETURN DoSynchronously(Statement& statement)
    {
        // The connection runs the statement that is passed to it, so the path is the one
        // SQLExecDirectTask takes, without the text.
        return statement.GetParentConnection().SQLExecute(statement);
    }
};

struct SQLMoreResultsTask : PlainDelivery
{
    using Handle = Statement;
    static constexpr int kIndex = 17;
    static constexpr int kApiNumber = SQL_API_SQLMORERESULTS;
    static constexpr char kTaskName[] = "SQLMoreResultsTask";
    struct Arguments
    {
    };
    SQLMoreResultsTask(TextForm, const Arguments&) {}
    SQLRETURN DoSynchronously(Statement& statement) { return statement.SQLMoreResults(); }
};

// The data pointer is written when the call that collects the result returns.
struct SQLParamDataTask
{
    using Handle = Statement;
    static constexpr int kIndex = 20;
    static constexpr int kApiNumber = SQL_API_SQLPARAMDATA;
    static constexpr char kTaskName[] = "SQLParamDataTask";
    struct Arguments
    {
        // Read only in Deliver. The constructor does not keep it, so the collecting call's own
        // pointer is the one that is used.
        SQLPOINTER* valuePtrPtr;
    };
    SQLParamDataTask(TextForm, const Arguments&) {}
    // The statement writes into the task's member, so the application's memory is not touched
    // while the task runs.
    SQLRETURN DoSynchronously(Statement& statement) { return statement.SQLParamData(&value); }
    SQLRETURN Deliver(SQLRETURN result, Statement&, TextForm, const Arguments& arguments)
    {
        if (Delivers(result))
        {
            Store(arguments.valuePtrPtr, value);
        }
        return result;
    }

    // Starts as null, so a delivered result for which the statement set no value stores null and
    // not an indeterminate pointer.
    SQLPOINTER value = nullptr;
};

// The application's data is read while the task runs: ODBC keeps it valid until the call ends.
struct SQLPutDataTask : PlainDelivery
{
    using Handle = Statement;
    static constexpr int kIndex = 25;
    static constexpr int kApiNumber = SQL_API_SQLPUTDATA;
    static constexpr char kTaskName[] = "SQLPutDataTask";
    struct Arguments
    {
        SQLPOINTER data;
        SQLLEN length;
    };
    // Copies the address and the length. The bytes themselves stay in the application's memory.
    SQLPutDataTask(TextForm, const Arguments& arguments) : data(arguments.data), length(arguments.length) {}
    SQLRETURN DoSynchronously(Statement& statement) { return statement.SQLPutData(data, length); }

    SQLPOINTER data;
    SQLLEN length;
};

struct SQLFetchTask : PlainDelivery
{
    using Handle = Statement;
    static constexpr int kIndex = 13;
    static constexpr int kApiNumber = SQL_API_SQLFETCH;
    static constexpr char kTaskName[] = "SQLFetchTask";
    struct Arguments
    {
    };
    SQLFetchTask(TextForm, const Arguments&) {}
    SQLRETURN DoSynchronously(Statement& statement) { return statement.SQLFetch(); }
    // The same fetch for a caller that already holds the statement's lock. kHeld tells SQLFetch
    // so, and the method must not be called without that lock.
    SQLRETURN DoUnderStatementLock(Statement& statement)
    {
        return statement.SQLFetch(Statement::LockUse::kHeld);
    }
};

struct SQLFetchScrollTask : PlainDelivery
{
    using Handle = Statement;
    static constexpr int kIndex = 12;
    static constexpr int kApiNumber = SQL_API_SQLFETCHSCROLL;
    static constexpr char kTaskName[] = "SQLFetchScrollTask";
    struct Arguments
    {
        SQLSMALLINT orientation;
        SQLLEN offset;
    };
    SQLFetchScrollTask(TextForm, const Arguments& arguments)
        : orientation(arguments.orientation), offset(arguments.offset)
    {
    }
    SQLRETURN DoSynchronously(Statement& statement) { return statement.SQLFetchScroll(orientation, offset); }
    // Has to pass the same orientation and offset as DoSynchronously, so that both paths fetch the
    // same rows and differ only in who holds the lock.
    SQLRETURN DoUnderStatementLock(Statement& statement)
    {
        return statement.SQLFetchScroll(orientation, offset, Statement::LockUse::kHeld);
    }

    SQLSMALLINT orientation;
    SQLLEN offset;
};

struct SQLGetDataTask : PlainDelivery
{
    using Handle = Statement;
    static constexpr int kIndex = 15;
    static constexpr int kApiNumber = SQL_API_SQLGETDATA;
    static constexpr char kTaskName[] = "SQLGetDataTask";
    struct Arguments
    {
        SQLUSMALLINT column;
        SQLSMALLINT targetType;
        SQLPOINTER target;
        SQLLEN bufferLength;
        // Written by the statement during the run, together with target, and not in Deliver.
        SQLLEN* indicator;
    };
    // Keeps the whole struct, pointers included. In arguments(arguments) the outer name is the
    // member and the inner one the parameter.
    explicit SQLGetDataTask(TextForm, const Arguments& arguments) : arguments(arguments) {}
    SQLRETURN DoSynchronously(Statement& statement)
    {
        return statement.SQLGetData(arguments.column, arguments.targetType, arguments.target,
                                    arguments.bufferLength, arguments.indicator);
    }
    // Repeats the call in DoSynchronously with kHeld added. A change to the argument list of one
    // belongs in the other as well.
    SQLRETURN DoUnderStatementLock(Statement& statement)
    {
        return statement.SQLGetData(arguments.column, arguments.targetType, arguments.target,
                                    arguments.bufferLength, arguments.indicator, Statement::LockUse::kHeld);
    }

    Arguments arguments;
};

struct SQLSetPosTask : PlainDelivery
{
    using Handle = Statement;
    static constexpr int kIndex = 27;
    static constexpr int kApiNumber = SQL_API_SQLSETPOS;
    static constexpr char kTaskName[] = "SQLSetPosTask";
    struct Arguments
    {
        SQLSETPOSIROW row;
        SQLUSMALLINT operation;
        SQLUSMALLINT lockType;
    };
    explicit SQLSetPosTask(TextForm, const Arguments& arguments) : arguments(arguments) {}
    // There is no variant for a caller that holds the statement's lock, as the fetches and
    // SQLGetData have.
    SQLRETURN DoSynchronously(Statement& statement)
    {
        return statement.SQLSetPos(arguments.row, arguments.operation, arguments.lockType);
    }

    Arguments arguments;
};

// SQLNumParams and SQLNumResultCols: never asynchronous, a pending task still answers them.
template <bool kParameters> struct CountTask
{
    using Handle = Statement;
    // true counts the parameters of the statement and false the columns of its result. As in
    // StatementTextTask, the index, the number and the name follow the same flag.
    static constexpr int kIndex = kParameters ? 18 : 19;
    static constexpr int kApiNumber = kParameters ? SQL_API_SQLNUMPARAMS : SQL_API_SQLNUMRESULTCOLS;
    static constexpr const char* kTaskName = kParameters ? "SQLNumParamsTask" : "SQLNumResultColsTask";
    struct Arguments
    {
        SQLSMALLINT* count;
    };
    // Keeps the application's pointer, where the describe tasks hold values of their own. That
    // works because the count is written before the starting call returns.
    CountTask(TextForm, const Arguments& arguments) : countPtr(arguments.count) {}
    SQLRETURN DoSynchronously(Statement& statement)
    {
        // The condition is an ordinary one, so both calls must compile in each instantiation
        // although only one of them is reached.
        return kParameters ? statement.SQLNumParams(countPtr) : statement.SQLNumResultCols(countPtr);
    }
    // Nothing is left to store, as the statement has already written through countPtr.
    SQLRETURN Deliver(SQLRETURN result, Statement&, TextForm, const Arguments&) { return result; }

    SQLSMALLINT* countPtr;
};
using SQLNumParamsTask = CountTask<true>;
using SQLNumResultColsTask = CountTask<false>;

struct SQLDescribeParamTask
{
    using Handle = Statement;
    static constexpr int kIndex = 6;
    static constexpr int kApiNumber = SQL_API_SQLDESCRIBEPARAM;
    static constexpr char kTaskName[] = "SQLDescribeParamTask";
    struct Arguments
    {
        SQLUSMALLINT parameter;
        SQLSMALLINT* dataType;
        SQLULEN* parameterSize;
        SQLSMALLINT* decimalDigits;
        SQLSMALLINT* nullable;
    };
    // The parameter number is the only input. The pointers in arguments are ignored here and read
    // from the collecting call in Deliver.
    SQLDescribeParamTask(TextForm, const Arguments& arguments) : parameter(arguments.parameter) {}
    SQLRETURN DoSynchronously(Statement& statement)
    {
        return statement.SQLDescribeParam(parameter, &dataType, &parameterSize, &decimalDigits, &nullable);
    }
    SQLRETURN Deliver(SQLRETURN result, Statement&, TextForm, const Arguments& arguments)
    {
        // The four outputs are stored together or not at all, so the application does not see a
        // half-filled description.
        if (Delivers(result))
        {
            Store(arguments.dataType, dataType);
            Store(arguments.parameterSize, parameterSize);
            Store(arguments.decimalDigits, decimalDigits);
            Store(arguments.nullable, nullable);
        }
        return result;
    }

    SQLUSMALLINT parameter;
    // The zeros here and below are what the application receives for an output that the statement
    // leaves unset.
    SQLSMALLINT dataType = 0;
    SQLULEN parameterSize = 0;
    SQLSMALLINT decimalDigits = 0;
    SQLSMALLINT nullable = 0;
};

struct SQLDescribeColTask
{
    using Handle = Statement;
    static constexpr int kIndex = 5;
    static constexpr int kApiNumber = SQL_API_SQLDESCRIBECOL;
    static constexpr char kTaskName[] = "SQLDescribeColTask";
    struct Arguments
    {
        SQLUSMALLINT column;
        // SQLCHAR or SQLWCHAR text, depending on the TextForm of the call.
        void* name;
        SQLSMALLINT bufferLength;
        SQLSMALLINT* nameLength;
        SQLSMALLINT* dataType;
        SQLULEN* columnSize;
        SQLSMALLINT* decimalDigits;
        SQLSMALLINT* nullable;
    };
    // The starting call's buffer and length go to HeldText, and false marks the length as a
    // character count. The other output pointers are not kept.
    SQLDescribeColTask(TextForm form, const Arguments& arguments)
        : column(arguments.column),
          name(form, arguments.name, arguments.bufferLength, false, kShortLengthLimit)
    {
    }
    SQLRETURN DoSynchronously(Statement& statement)
    {
        // Run supplies the buffer, its length and the place for the name length, while the four
        // numbers go directly into members. The lambda's nameLength is therefore not the
        // application's pointer.
        return name.Run<SQLSMALLINT>(
            [&](SQLWCHAR* buffer, SQLSMALLINT length, SQLSMALLINT* nameLength)
            {
                return statement.SQLDescribeColW(column, buffer, length, nameLength, &dataType, &columnSize,
                                                 &decimalDigits, &nullable);
            });
    }
    SQLRETURN Deliver(SQLRETURN result, Statement& statement, TextForm form, const Arguments& arguments)
    {
        if (!Delivers(result))
        {
            return result;
        }
        // The numbers are stored before the name, so they are already in place if delivering the
        // name fails.
        Store(arguments.dataType, dataType);
        Store(arguments.columnSize, columnSize);
        Store(arguments.decimalDigits, decimalDigits);
        Store(arguments.nullable, nullable);
        // Uses the buffer length of the collecting call, which need not equal the one the task was
        // started with. The result may change on the way, so it is returned from here.
        return name.Deliver(result, form, arguments.name, arguments.bufferLength, arguments.nameLength,
                            statement.GetDiagManager());
    }

    SQLUSMALLINT column;
    HeldText name;
    SQLSMALLINT dataType = 0;
    SQLULEN columnSize = 0;
    SQLSMALLINT decimalDigits = 0;
    SQLSMALLINT nullable = 0;
};

// The character attribute is converted only for the string fields; BufferLength counts bytes.
struct SQLColAttributeTask
{
    using Handle = Statement;
    static constexpr int kIndex = 1;
    static constexpr int kApiNumber = SQL_API_SQLCOLATTRIBUTE;
    static constexpr char kTaskName[] = "SQLColAttributeTask";
    struct Arguments
    {
        SQLUSMALLINT column;
        // Decides whether the attribute is text or a number. It is unsigned, as in the exports,
        // and is cast to SQLSMALLINT for DescriptorHelper.
        SQLUSMALLINT field;
        SQLPOINTER characterAttribute;
        SQLSMALLINT bufferLength;
        SQLSMALLINT* stringLength;
        SQLLEN* numericAttribute;
    };
    SQLColAttributeTask(TextForm form, const Arguments& arguments);
    SQLRETURN DoSynchronously(Statement& statement);
    SQLRETURN Deliver(SQLRETURN result, Statement& statement, TextForm form, const Arguments& arguments);

    Arguments start;
    // Must stay declared before text. Members are initialized in declaration order, and the
    // initializer of text reads this flag; below text it would be read before it had a value.
    bool stringField;
    HeldText text;
    // Used only for fields that are not strings; HeldText keeps the length of the others.
    SQLSMALLINT stringLength = 0;
    SQLLEN numericAttribute = 0;
};
} // namespace Orvane::ODBC
