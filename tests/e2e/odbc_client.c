/* A small ODBC application for the end-to-end tests, linked with unixODBC's libodbc: it connects
 * through SQLDriverConnect and runs one command, printing every diagnostic it gets as
 *     diag <call> <SQLSTATE> <native> <message>
 * and its results as lines the tests read.
 *
 *     odbc_client [-a ATTR=N]... [-s ATTR=N]... CONNECTION-STRING COMMAND [ARGS]
 *   -a  a connection attribute set before connecting (e.g. 113=1: a 1 s connection timeout)
 *   -s  a statement attribute set on each statement
 * Commands:
 *   cycles N               N connect and disconnect cycles on one environment ("cycles N done")
 *   threads N [SQL]        N threads, each with a connection of its own, connect at once (and
 *                          run SQL to its end: "thread <i> connected <DBMS> rows <N>")
 *   async SQL              the statement asynchronous: SQLExecDirect, SQLFetch and SQLGetData
 *                          polled until they end ("polls <call> N", "row ...")
 *   cancel SQL DELAY_MS    SQLExecDirect on a second thread, SQLCancel after DELAY_MS
 *                          ("cancel <rc>", "execute <rc> <ms>"), then the statement run again
 *                          to its end ("again <rc> rows N")
 *   getdata SQL TYPE SIZE  the first column of the first row read by SQLGetData in parts of SIZE
 *                          bytes as TYPE char, wchar or binary ("part <rc> <indicator> <bytes
 *                          of data in the part>", "value <hex of the whole value>")
 *   fetch SQL ROWSET       every row through columns bound as text, ROWSET rows per SQLFetch
 *                          ("fetched N", "row <tab-separated values, NULL for null>")
 *   statuses SQL ROWSET BYTES
 *                          the same with columns of BYTES bytes, going on after a failed fetch
 *                          (three at most): "fetch <rc> <rows fetched>", "row <status>
 *                          <tab-separated value|indicator>" (no values for a row in error)
 *   putdata SQL TEXT PIECE SQLPrepare and SQLExecute of SQL whose one parameter (character) is
 *                          sent at execution: TEXT in SQLPutData pieces of PIECE bytes, then the
 *                          last SQLParamData ("execute <rc>", "paramdata <rc> <token>",
 *                          "pieces N", "executed <rc>")
 *   putcancel SQL TEXT     as putdata, but SQLCancel after the first piece, then SQLParamData
 *                          ("cancel <rc>", "after <rc>") and SQLExecute again ("again <rc>")
 *   direct FORM HEX        SQLExecDirect (FORM ansi) or SQLExecDirectW (FORM wide) of the text
 *                          whose bytes HEX gives (wide: UTF-16LE), with its explicit length, then
 *                          every row by SQLGetData ("execute <rc>", "row ...")
 *   describe SQL           as applications that keep the 16-bit limits in signed variables do:
 *                          each limit read into a SQLSMALLINT ("limit <info type> <value>"), then
 *                          SQL run (the words "types", "tables" and "columns": SQLGetTypeInfo,
 *                          SQLTables and SQLColumns of everything), each column described into a
 *                          name buffer of SQL_MAX_COLUMN_NAME_LEN + 1 characters, summed in a
 *                          SQLSMALLINT, or 129 when the limit is 0 ("column <name> <SQL type>
 *                          <SQL_DESC_TYPE_NAME>", then "local <name> <SQL_DESC_LOCAL_TYPE_NAME>")
 *                          and every row read as text ("row <tab-separated values>"); SQL with
 *                          parameters is prepared only, each parameter described and its
 *                          SQL_DESC_TYPE_NAME read from the IPD ("param <number> <SQL type>
 *                          <type name>"), then its result's columns described as above
 *   lookup NAME            as applications that follow SQL_IDENTIFIER_CASE do: NAME cased as it
 *                          says ("case <identifier case> <quoted case> <name>"), then SQLTables and
 *                          SQLColumns of it ("table <name>", "column <name>")
 *   bound SQL TEXT         as applications that bind a parameter with the size the driver
 *                          describes do: SQLPrepare of SQL, SQLDescribeParam of its one parameter
 *                          ("param <SQL type> <size>"), TEXT bound as SQL_C_CHAR with that type and
 *                          size, SQLExecute ("execute <rc>")
 *   counted SQL TABLE      as applications that count the terminator in the lengths they pass do,
 *                          in the wide forms (ASCII texts): SQLNativeSqlW of SQL ("native <text>"),
 *                          SQLPrepareW and SQLExecute of it ("row <tab-separated values>"), then
 *                          SQLTablesW and SQLColumnsW of TABLE ("table <name>", "column <name>")
 *   catalog NAME           SQLSetConnectAttr of SQL_ATTR_CURRENT_CATALOG to NAME, then the current
 *                          catalog as SQLGetConnectAttr reads it ("catalog <name>")
 *   leave N SQL ROWS HOW DELAY_MS
 *                          as applications that end without closing what they opened: N
 *                          connections, each with SQL executed and ROWS rows fetched (its cursor
 *                          left open, the next rows perhaps being read ahead: "open N"), then
 *                          HOW, and DELAY_MS later the process exits with every handle as it is
 *                          ("leaving <HOW>"). HOW: exit (nothing freed), connections
 *                          (SQLFreeHandle of each connected DBC: "free dbc <rc>"), environment
 *                          (SQLFreeHandle of the environment first: "free env <rc>"), busy
 *                          (another thread connects and runs SQL to its end again and again
 *                          while the process exits)
 *   inflight SQL           as applications that end while a thread of theirs waits in the driver:
 *                          two connections ("open"), then one step for each line read from
 *                          standard input: "execute" starts a thread that runs SQL to its end on
 *                          the second connection ("started"; "executed <rows>" when it ends),
 *                          "exit" calls exit(0), "return" returns 0 from main, each with every
 *                          handle open ("leaving <step>"). An exit handler registered before the
 *                          driver is loaded runs after the driver's and its libraries' exit
 *                          handlers, as an application's that waits for its workers does: it
 *                          prints "at exit", waits for a line of standard input (meanwhile the
 *                          threads in the driver may go on) and prints "ended"
 * The exit status is 0 when every call the command made succeeded, 1 otherwise, 2 on bad use. */
#include <pthread.h>
#include <sql.h>
#include <sqlext.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

enum { kMaxAttributes = 16, kColumnBytes = 512, kMaxColumns = 64 };

typedef struct
{
    SQLINTEGER id;
    SQLULEN value;
} Attribute;

static Attribute g_connectionAttributes[kMaxAttributes];
static int g_connectionAttributeCount;
static Attribute g_statementAttributes[kMaxAttributes];
static int g_statementAttributeCount;
static const char* g_connectionString;
static SQLHENV g_environment;
static pthread_mutex_t g_outputLock = PTHREAD_MUTEX_INITIALIZER;

static double MillisecondsSince(const struct timespec* start)
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (double)(now.tv_sec - start->tv_sec) * 1000.0 + (double)(now.tv_nsec - start->tv_nsec) / 1e6;
}

static void SleepMilliseconds(long milliseconds)
{
    struct timespec pause = {milliseconds / 1000, (milliseconds % 1000) * 1000000L};
    nanosleep(&pause, NULL);
}

/* Prints every diagnostic record of the handle; gives whether rc is a success. */
static int Check(SQLRETURN rc, SQLSMALLINT handleType, SQLHANDLE handle, const char* call)
{
    if (rc != SQL_SUCCESS && rc != SQL_NO_DATA && rc != SQL_STILL_EXECUTING && rc != SQL_NEED_DATA)
    {
        pthread_mutex_lock(&g_outputLock);
        SQLCHAR state[6];
        SQLINTEGER native;
        SQLCHAR message[2048];
        SQLSMALLINT length;
        for (SQLSMALLINT record = 1;
             SQL_SUCCEEDED(SQLGetDiagRec(handleType, handle, record, state, &native, message,
                                         (SQLSMALLINT)sizeof message, &length));
             ++record)
        {
            printf("diag %s %s %ld %s\n", call, state, (long)native, message);
        }
        if (rc == SQL_INVALID_HANDLE)
        {
            printf("diag %s invalid handle\n", call);
        }
        fflush(stdout);
        pthread_mutex_unlock(&g_outputLock);
    }
    return SQL_SUCCEEDED(rc) || rc == SQL_NO_DATA;
}

static int Connect(SQLHDBC* connection)
{
    if (!Check(SQLAllocHandle(SQL_HANDLE_DBC, g_environment, connection), SQL_HANDLE_ENV, g_environment,
               "SQLAllocHandle"))
    {
        return 0;
    }
    for (int i = 0; i < g_connectionAttributeCount; ++i)
    {
        if (!Check(SQLSetConnectAttr(*connection, g_connectionAttributes[i].id,
                                     (SQLPOINTER)g_connectionAttributes[i].value, 0),
                   SQL_HANDLE_DBC, *connection, "SQLSetConnectAttr"))
        {
            return 0;
        }
    }
    SQLCHAR out[1024];
    SQLSMALLINT outLength;
    return Check(SQLDriverConnect(*connection, NULL, (SQLCHAR*)g_connectionString, SQL_NTS, out,
                                  (SQLSMALLINT)sizeof out, &outLength, SQL_DRIVER_NOPROMPT),
                 SQL_HANDLE_DBC, *connection, "SQLDriverConnect");
}

static int Disconnect(SQLHDBC connection)
{
    int ok = Check(SQLDisconnect(connection), SQL_HANDLE_DBC, connection, "SQLDisconnect");
    return Check(SQLFreeHandle(SQL_HANDLE_DBC, connection), SQL_HANDLE_DBC, connection, "SQLFreeHandle") && ok;
}

static int AllocateStatement(SQLHDBC connection, SQLHSTMT* statement)
{
    if (!Check(SQLAllocHandle(SQL_HANDLE_STMT, connection, statement), SQL_HANDLE_DBC, connection,
               "SQLAllocHandle"))
    {
        return 0;
    }
    for (int i = 0; i < g_statementAttributeCount; ++i)
    {
        if (!Check(SQLSetStmtAttr(*statement, g_statementAttributes[i].id,
                                  (SQLPOINTER)g_statementAttributes[i].value, 0),
                   SQL_HANDLE_STMT, *statement, "SQLSetStmtAttr"))
        {
            return 0;
        }
    }
    return 1;
}

static int Cycles(int count)
{
    for (int i = 0; i < count; ++i)
    {
        SQLHDBC connection;
        if (!Connect(&connection))
        {
            printf("cycle %d failed\n", i);
            return 0;
        }
        if (!Disconnect(connection))
        {
            return 0;
        }
    }
    printf("cycles %d done\n", count);
    return 1;
}

static pthread_barrier_t g_start;
static const char* g_threadSql;

/* Runs the statement to its end, counting its rows; -1 when a call failed. */
static long CountRows(SQLHDBC connection, const char* sql)
{
    SQLHSTMT statement;
    if (!AllocateStatement(connection, &statement))
    {
        return -1;
    }
    long rows = 0;
    SQLRETURN rc = SQLExecDirect(statement, (SQLCHAR*)sql, SQL_NTS);
    if (!Check(rc, SQL_HANDLE_STMT, statement, "SQLExecDirect"))
    {
        rows = -1;
    }
    while (rows >= 0 && SQL_SUCCEEDED(rc = SQLFetch(statement)))
    {
        ++rows;
    }
    if (rows >= 0 && !Check(rc, SQL_HANDLE_STMT, statement, "SQLFetch"))
    {
        rows = -1;
    }
    SQLFreeHandle(SQL_HANDLE_STMT, statement);
    return rows;
}

static void* ConnectOnce(void* index)
{
    pthread_barrier_wait(&g_start);
    SQLHDBC connection;
    int ok = Connect(&connection);
    SQLCHAR name[64] = "";
    long rows = 0;
    if (ok)
    {
        ok = Check(SQLGetInfo(connection, SQL_DBMS_NAME, name, (SQLSMALLINT)sizeof name, NULL), SQL_HANDLE_DBC,
                   connection, "SQLGetInfo");
        if (g_threadSql != NULL)
        {
            rows = CountRows(connection, g_threadSql);
            ok = ok && rows >= 0;
        }
        ok = Disconnect(connection) && ok;
    }
    pthread_mutex_lock(&g_outputLock);
    printf("thread %d %s %s", (int)(intptr_t)index, ok ? "connected" : "failed", name);
    printf(g_threadSql != NULL ? " rows %ld\n" : "\n", rows);
    pthread_mutex_unlock(&g_outputLock);
    return (void*)(intptr_t)ok;
}

static int Threads(int count)
{
    pthread_t threads[64];
    if (count < 1 || count > 64)
    {
        return 0;
    }
    pthread_barrier_init(&g_start, NULL, (unsigned)count);
    for (int i = 0; i < count; ++i)
    {
        pthread_create(&threads[i], NULL, ConnectOnce, (void*)(intptr_t)i);
    }
    int ok = 1;
    for (int i = 0; i < count; ++i)
    {
        void* result;
        pthread_join(threads[i], &result);
        ok = ok && result != NULL;
    }
    pthread_barrier_destroy(&g_start);
    return ok;
}

/* Calls again while the driver answers SQL_STILL_EXECUTING; prints how many calls it took. */
#define POLL(rc, call, name)                                                                             \
    do                                                                                                   \
    {                                                                                                    \
        long polls_ = 0;                                                                                 \
        while (((rc) = (call)) == SQL_STILL_EXECUTING)                                                   \
        {                                                                                                \
            ++polls_;                                                                                    \
            SleepMilliseconds(1);                                                                        \
        }                                                                                                \
        printf("polls %s %ld\n", name, polls_);                                                          \
    } while (0)

/* Prints the row's columns as text, read by SQLGetData (polled when asynchronous). */
static int PrintRowByGetData(SQLHSTMT statement, SQLSMALLINT columns)
{
    printf("row");
    for (SQLUSMALLINT i = 1; i <= (SQLUSMALLINT)columns; ++i)
    {
        SQLCHAR value[kColumnBytes];
        SQLLEN indicator = 0;
        SQLRETURN rc;
        while ((rc = SQLGetData(statement, i, SQL_C_CHAR, value, sizeof value, &indicator)) == SQL_STILL_EXECUTING)
        {
            SleepMilliseconds(1);
        }
        if (!Check(rc, SQL_HANDLE_STMT, statement, "SQLGetData"))
        {
            printf("\n");
            return 0;
        }
        printf("\t%s", indicator == SQL_NULL_DATA ? "NULL" : (const char*)value);
    }
    printf("\n");
    return 1;
}

static int Async(SQLHDBC connection, const char* sql)
{
    SQLHSTMT statement;
    if (!AllocateStatement(connection, &statement) ||
        !Check(SQLSetStmtAttr(statement, SQL_ATTR_ASYNC_ENABLE, (SQLPOINTER)SQL_ASYNC_ENABLE_ON, 0),
               SQL_HANDLE_STMT, statement, "SQLSetStmtAttr"))
    {
        return 0;
    }
    SQLRETURN rc;
    POLL(rc, SQLExecDirect(statement, (SQLCHAR*)sql, SQL_NTS), "SQLExecDirect");
    if (!Check(rc, SQL_HANDLE_STMT, statement, "SQLExecDirect"))
    {
        return 0;
    }
    SQLSMALLINT columns = 0;
    if (!Check(SQLNumResultCols(statement, &columns), SQL_HANDLE_STMT, statement, "SQLNumResultCols"))
    {
        return 0;
    }
    for (;;)
    {
        POLL(rc, SQLFetch(statement), "SQLFetch");
        if (rc == SQL_NO_DATA)
        {
            break;
        }
        if (!Check(rc, SQL_HANDLE_STMT, statement, "SQLFetch") || !PrintRowByGetData(statement, columns))
        {
            return 0;
        }
    }
    /* unixODBC 2.3 keeps a statement whose asynchronous SQLFetch ended in SQL_NO_DATA marked as
     * executing (HY010 for any further call), so the disconnect frees it. */
    return 1;
}

typedef struct
{
    SQLHSTMT statement;
    const char* sql;
    SQLRETURN rc;
    double milliseconds;
} Execution;

static void* ExecuteDirect(void* argument)
{
    Execution* execution = argument;
    struct timespec start;
    clock_gettime(CLOCK_MONOTONIC, &start);
    execution->rc = SQLExecDirect(execution->statement, (SQLCHAR*)execution->sql, SQL_NTS);
    execution->milliseconds = MillisecondsSince(&start);
    Check(execution->rc, SQL_HANDLE_STMT, execution->statement, "SQLExecDirect");
    return NULL;
}

static int Cancel(SQLHDBC connection, const char* sql, long delayMilliseconds)
{
    Execution execution = {NULL, sql, SQL_ERROR, 0};
    if (!AllocateStatement(connection, &execution.statement))
    {
        return 0;
    }
    pthread_t thread;
    pthread_create(&thread, NULL, ExecuteDirect, &execution);
    SleepMilliseconds(delayMilliseconds);
    SQLRETURN cancelled = SQLCancel(execution.statement);
    int ok = Check(cancelled, SQL_HANDLE_STMT, execution.statement, "SQLCancel");
    pthread_join(thread, NULL);
    printf("cancel %d\nexecute %d %.0f\n", (int)cancelled, (int)execution.rc, execution.milliseconds);
    /* The statement serves again after the cancel: the same statement run to its end. */
    SQLFreeStmt(execution.statement, SQL_CLOSE);
    ExecuteDirect(&execution);
    long rows = 0;
    SQLRETURN rc = execution.rc;
    while (SQL_SUCCEEDED(rc) && SQL_SUCCEEDED(rc = SQLFetch(execution.statement)))
    {
        ++rows;
    }
    ok = Check(rc, SQL_HANDLE_STMT, execution.statement, "SQLFetch") && ok;
    printf("again %d rows %ld\n", (int)execution.rc, rows);
    return Check(SQLFreeHandle(SQL_HANDLE_STMT, execution.statement), SQL_HANDLE_STMT, execution.statement,
                 "SQLFreeHandle") &&
           ok;
}

static int ParseTargetType(const char* name, SQLSMALLINT* type, size_t* terminator)
{
    static const struct
    {
        const char* name;
        SQLSMALLINT type;
        size_t terminator;
    } kTypes[] = {{"char", SQL_C_CHAR, 1}, {"wchar", SQL_C_WCHAR, sizeof(SQLWCHAR)}, {"binary", SQL_C_BINARY, 0}};
    for (size_t i = 0; i < sizeof kTypes / sizeof kTypes[0]; ++i)
    {
        if (strcmp(name, kTypes[i].name) == 0)
        {
            *type = kTypes[i].type;
            *terminator = kTypes[i].terminator;
            return 1;
        }
    }
    return 0;
}

/* The bytes before the first terminator of `width` bytes (all of them when there is none). */
static size_t TextLength(const unsigned char* text, size_t size, size_t width)
{
    for (size_t at = 0; at + width <= size; at += width)
    {
        int zero = 1;
        for (size_t i = 0; i < width; ++i)
        {
            zero = zero && text[at + i] == 0;
        }
        if (zero)
        {
            return at;
        }
    }
    return size;
}

static int GetDataInParts(SQLHDBC connection, const char* sql, const char* typeName, long size)
{
    SQLSMALLINT type;
    size_t terminator;
    if (!ParseTargetType(typeName, &type, &terminator) || size < 1)
    {
        return 0;
    }
    SQLHSTMT statement;
    if (!AllocateStatement(connection, &statement) ||
        !Check(SQLExecDirect(statement, (SQLCHAR*)sql, SQL_NTS), SQL_HANDLE_STMT, statement, "SQLExecDirect"))
    {
        return 0;
    }
    SQLRETURN rc = SQLFetch(statement);
    if (rc == SQL_NO_DATA || !Check(rc, SQL_HANDLE_STMT, statement, "SQLFetch"))
    {
        printf("no row\n");
        return 0;
    }
    unsigned char* part = malloc((size_t)size);
    size_t capacity = 1024, length = 0;
    unsigned char* whole = malloc(capacity);
    int ok = 1, isNull = 0;
    for (;;)
    {
        SQLLEN indicator = 0;
        rc = SQLGetData(statement, 1, type, part, (SQLLEN)size, &indicator);
        if (rc == SQL_NO_DATA)
        {
            printf("part %d\n", (int)rc);
            break;
        }
        if (!Check(rc, SQL_HANDLE_STMT, statement, "SQLGetData"))
        {
            printf("part %d %ld\n", (int)rc, (long)indicator);
            ok = 0;
            break;
        }
        if (indicator == SQL_NULL_DATA)
        {
            printf("part %d %ld\n", (int)rc, (long)indicator);
            isNull = 1;
            break;
        }
        /* A cut part: text up to its terminator, binary data the whole buffer. A last part holds
         * what is left. */
        size_t got = (size_t)indicator;
        if (rc == SQL_SUCCESS_WITH_INFO)
        {
            got = terminator ? TextLength(part, (size_t)size, terminator) : (size_t)size;
        }
        printf("part %d %ld %zu\n", (int)rc, (long)indicator, got);
        if (got > (size_t)size)
        {
            printf("part longer than the buffer\n");
            ok = 0;
            break;
        }
        while (length + got > capacity)
        {
            capacity *= 2;
            whole = realloc(whole, capacity);
        }
        memcpy(whole + length, part, got);
        length += got;
    }
    if (isNull)
    {
        printf("value NULL\n");
    }
    else
    {
        printf("value ");
        for (size_t i = 0; i < length; ++i)
        {
            printf("%02x", whole[i]);
        }
        printf("\n");
    }
    free(part);
    free(whole);
    return Check(SQLFreeHandle(SQL_HANDLE_STMT, statement), SQL_HANDLE_STMT, statement, "SQLFreeHandle") && ok;
}

/* A statement executed with every column bound as text of 'bytes' bytes in rowsets of 'rowset'
 * rows, with its row statuses and the count of rows fetched. */
struct Rowset
{
    SQLHSTMT statement;
    SQLSMALLINT columns;
    SQLULEN fetched;
    long bytes;
    SQLUSMALLINT* status;
    char* values[kMaxColumns];
    SQLLEN* indicators[kMaxColumns];
};

static int OpenRowset(SQLHDBC connection, const char* sql, long rowset, long bytes, struct Rowset* r)
{
    memset(r, 0, sizeof *r);
    r->bytes = bytes;
    if (rowset < 1 || bytes < 1 || !AllocateStatement(connection, &r->statement) ||
        !Check(SQLExecDirect(r->statement, (SQLCHAR*)sql, SQL_NTS), SQL_HANDLE_STMT, r->statement,
               "SQLExecDirect"))
    {
        return 0;
    }
    if (!Check(SQLNumResultCols(r->statement, &r->columns), SQL_HANDLE_STMT, r->statement,
               "SQLNumResultCols") ||
        r->columns < 1 || r->columns > kMaxColumns)
    {
        r->columns = 0;
        return 0;
    }
    r->status = calloc((size_t)rowset, sizeof *r->status);
    int ok = Check(SQLSetStmtAttr(r->statement, SQL_ATTR_ROW_ARRAY_SIZE, (SQLPOINTER)(uintptr_t)rowset, 0),
                   SQL_HANDLE_STMT, r->statement, "SQLSetStmtAttr") &&
             Check(SQLSetStmtAttr(r->statement, SQL_ATTR_ROWS_FETCHED_PTR, &r->fetched, 0), SQL_HANDLE_STMT,
                   r->statement, "SQLSetStmtAttr") &&
             Check(SQLSetStmtAttr(r->statement, SQL_ATTR_ROW_STATUS_PTR, r->status, 0), SQL_HANDLE_STMT,
                   r->statement, "SQLSetStmtAttr");
    for (SQLSMALLINT c = 0; c < r->columns; ++c)
    {
        r->values[c] = calloc((size_t)rowset, (size_t)bytes);
        r->indicators[c] = calloc((size_t)rowset, sizeof(SQLLEN));
        ok = ok && Check(SQLBindCol(r->statement, (SQLUSMALLINT)(c + 1), SQL_C_CHAR, r->values[c],
                                    (SQLLEN)bytes, r->indicators[c]),
                         SQL_HANDLE_STMT, r->statement, "SQLBindCol");
    }
    return ok;
}

static int CloseRowset(struct Rowset* r)
{
    for (SQLSMALLINT c = 0; c < r->columns; ++c)
    {
        free(r->values[c]);
        free(r->indicators[c]);
    }
    free(r->status);
    return r->statement == NULL || Check(SQLFreeHandle(SQL_HANDLE_STMT, r->statement), SQL_HANDLE_STMT,
                                         r->statement, "SQLFreeHandle");
}

static int FetchBound(SQLHDBC connection, const char* sql, long rowset)
{
    struct Rowset r;
    int ok = OpenRowset(connection, sql, rowset, kColumnBytes, &r);
    long total = 0;
    while (ok)
    {
        SQLRETURN rc = SQLFetch(r.statement);
        if (rc == SQL_NO_DATA)
        {
            break;
        }
        if (!Check(rc, SQL_HANDLE_STMT, r.statement, "SQLFetch"))
        {
            ok = 0;
            break;
        }
        printf("fetched %lu\n", (unsigned long)r.fetched);
        for (SQLULEN row = 0; row < r.fetched; ++row)
        {
            printf("row");
            for (SQLSMALLINT c = 0; c < r.columns; ++c)
            {
                printf("\t%s",
                       r.indicators[c][row] == SQL_NULL_DATA ? "NULL" : r.values[c] + row * kColumnBytes);
            }
            printf("\n");
        }
        total += (long)r.fetched;
    }
    if (r.columns > 0)
    {
        printf("rows %ld\n", total);
    }
    return CloseRowset(&r) && ok;
}

/* Bound columns of 'bytes' bytes in rowsets, every row with its status, value and indicator; a
 * fetch that fails is printed and the next one tried, at most three failures in all. */
static int FetchStatuses(SQLHDBC connection, const char* sql, long rowset, long bytes)
{
    struct Rowset r;
    int ok = OpenRowset(connection, sql, rowset, bytes, &r);
    int failures = 0;
    while (ok && failures < 3)
    {
        for (long row = 0; row < rowset; ++row)
        {
            r.status[row] = 99;
        }
        SQLRETURN rc = SQLFetch(r.statement);
        if (rc == SQL_NO_DATA)
        {
            break;
        }
        printf("fetch %d %lu\n", (int)rc, (unsigned long)r.fetched);
        if (!Check(rc, SQL_HANDLE_STMT, r.statement, "SQLFetch"))
        {
            ++failures;
            continue;
        }
        for (SQLULEN row = 0; row < r.fetched; ++row)
        {
            printf("row %d", (int)r.status[row]);
            for (SQLSMALLINT c = 0; r.status[row] != SQL_ROW_ERROR && c < r.columns; ++c)
            {
                const SQLLEN indicator = r.indicators[c][row];
                printf("\t%s|%ld", indicator == SQL_NULL_DATA ? "NULL" : r.values[c] + row * bytes,
                       (long)indicator);
            }
            printf("\n");
        }
    }
    return CloseRowset(&r) && ok && failures == 0;
}

/* The sequence of a parameter sent at execution: SQLExecute answers SQL_NEED_DATA, SQLParamData
 * names the parameter by the token bound as its value pointer, SQLPutData sends the pieces. */
static int PutData(SQLHDBC connection, const char* sql, const char* text, long piece, int cancel)
{
    SQLHSTMT statement;
    const size_t length = strlen(text);
    SQLLEN atExecution = SQL_LEN_DATA_AT_EXEC((SQLLEN)length);
    if (piece < 1 || !AllocateStatement(connection, &statement) ||
        !Check(SQLPrepare(statement, (SQLCHAR*)sql, SQL_NTS), SQL_HANDLE_STMT, statement, "SQLPrepare") ||
        !Check(SQLBindParameter(statement, 1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, length, 0,
                                (SQLPOINTER)(uintptr_t)7, 0, &atExecution),
               SQL_HANDLE_STMT, statement, "SQLBindParameter"))
    {
        return 0;
    }
    SQLRETURN rc = SQLExecute(statement);
    printf("execute %d\n", (int)rc);
    int ok = Check(rc, SQL_HANDLE_STMT, statement, "SQLExecute") || rc == SQL_NEED_DATA;
    SQLPOINTER token = NULL;
    rc = SQLParamData(statement, &token);
    printf("paramdata %d %lu\n", (int)rc, (unsigned long)(uintptr_t)token);
    ok = (Check(rc, SQL_HANDLE_STMT, statement, "SQLParamData") || rc == SQL_NEED_DATA) && ok;
    long pieces = 0;
    for (size_t at = 0; ok && at < length; at += (size_t)piece)
    {
        const size_t size = length - at < (size_t)piece ? length - at : (size_t)piece;
        ok = Check(SQLPutData(statement, (SQLPOINTER)(text + at), (SQLLEN)size), SQL_HANDLE_STMT, statement,
                   "SQLPutData");
        ++pieces;
        if (cancel)
        {
            break;
        }
    }
    printf("pieces %ld\n", pieces);
    if (cancel)
    {
        rc = SQLCancel(statement);
        printf("cancel %d\n", (int)rc);
        ok = Check(rc, SQL_HANDLE_STMT, statement, "SQLCancel") && ok;
        rc = SQLParamData(statement, &token);
        printf("after %d\n", (int)rc);
        Check(rc, SQL_HANDLE_STMT, statement, "SQLParamData");
        /* The prepared statement stays: it executes again and asks for the data again. */
        rc = SQLExecute(statement);
        printf("again %d\n", (int)rc);
        Check(rc, SQL_HANDLE_STMT, statement, "SQLExecute");
        ok = rc == SQL_NEED_DATA && ok;
        ok = Check(SQLCancel(statement), SQL_HANDLE_STMT, statement, "SQLCancel") && ok;
    }
    else
    {
        rc = SQLParamData(statement, &token);
        printf("executed %d\n", (int)rc);
        ok = Check(rc, SQL_HANDLE_STMT, statement, "SQLParamData") && ok;
    }
    return Check(SQLFreeHandle(SQL_HANDLE_STMT, statement), SQL_HANDLE_STMT, statement, "SQLFreeHandle") && ok;
}

/* Text with any bytes in it (a zero byte, an invalid sequence, a lone surrogate) from its hex. */
static int DirectExecute(SQLHDBC connection, const char* form, const char* hex)
{
    size_t bytes = strlen(hex) / 2;
    unsigned char* text = malloc(bytes + 2);
    if (text == NULL)
    {
        return 0;
    }
    for (size_t i = 0; i < bytes; ++i)
    {
        unsigned int value = 0;
        sscanf(hex + 2 * i, "%2x", &value);
        text[i] = (unsigned char)value;
    }
    SQLHSTMT statement;
    int ok = AllocateStatement(connection, &statement);
    if (ok)
    {
        SQLRETURN rc = strcmp(form, "wide") == 0
                           ? SQLExecDirectW(statement, (SQLWCHAR*)text, (SQLINTEGER)(bytes / 2))
                           : SQLExecDirect(statement, text, (SQLINTEGER)bytes);
        printf("execute %d\n", (int)rc);
        ok = Check(rc, SQL_HANDLE_STMT, statement, "SQLExecDirect");
        SQLSMALLINT columns = 0;
        if (ok && SQL_SUCCEEDED(SQLNumResultCols(statement, &columns)) && columns > 0)
        {
            while (ok && (rc = SQLFetch(statement)) != SQL_NO_DATA)
            {
                ok = Check(rc, SQL_HANDLE_STMT, statement, "SQLFetch") &&
                     PrintRowByGetData(statement, columns);
            }
        }
        SQLFreeHandle(SQL_HANDLE_STMT, statement);
    }
    free(text);
    return ok;
}

/* Prints every row of the statement's result, each column read by SQLGetData as text. */
static int PrintRows(SQLHSTMT statement, SQLSMALLINT columns)
{
    SQLRETURN rc;
    while (SQL_SUCCEEDED(rc = SQLFetch(statement)))
    {
        if (!PrintRowByGetData(statement, columns))
        {
            return 0;
        }
    }
    return Check(rc, SQL_HANDLE_STMT, statement, "SQLFetch");
}

/* Prints the name, SQL type and SQL_DESC_TYPE_NAME of each column of the statement's result, the
 * name described into a buffer of nameBufferLength bytes, then its SQL_DESC_LOCAL_TYPE_NAME; the
 * number of columns in *columns. */
static int DescribeColumns(SQLHSTMT statement, SQLSMALLINT nameBufferLength, SQLSMALLINT* columns)
{
    *columns = 0;
    int ok = Check(SQLNumResultCols(statement, columns), SQL_HANDLE_STMT, statement, "SQLNumResultCols");
    SQLCHAR* name = malloc(nameBufferLength > 0 ? (size_t)nameBufferLength : 1);
    for (SQLSMALLINT c = 1; ok && c <= *columns; ++c)
    {
        SQLSMALLINT nameLength = 0, type = 0, digits = 0, nullable = 0;
        SQLULEN size = 0;
        name[0] = '\0';
        ok = Check(SQLDescribeCol(statement, (SQLUSMALLINT)c, name, nameBufferLength, &nameLength, &type, &size,
                                  &digits, &nullable),
                   SQL_HANDLE_STMT, statement, "SQLDescribeCol");
        char typeName[128] = "", localTypeName[128] = "";
        ok = ok && Check(SQLColAttribute(statement, (SQLUSMALLINT)c, SQL_DESC_TYPE_NAME, typeName,
                                         sizeof typeName, NULL, NULL),
                         SQL_HANDLE_STMT, statement, "SQLColAttribute");
        ok = ok && Check(SQLColAttribute(statement, (SQLUSMALLINT)c, SQL_DESC_LOCAL_TYPE_NAME, localTypeName,
                                         sizeof localTypeName, NULL, NULL),
                         SQL_HANDLE_STMT, statement, "SQLColAttribute");
        if (ok)
        {
            printf("column %s %d %s\n", (const char*)name, (int)type, typeName);
            printf("local %s %s\n", (const char*)name, localTypeName);
        }
    }
    free(name);
    return ok;
}

/* Prepares SQL and prints the SQL type SQLDescribeParam gives each parameter and its type name as
 * the IPD holds it, then the columns of its result as DescribeColumns does. */
static int DescribeParameters(SQLHSTMT statement, const char* sql, SQLSMALLINT nameBufferLength)
{
    SQLSMALLINT parameters = 0;
    SQLHDESC ipd = NULL;
    int ok = Check(SQLPrepare(statement, (SQLCHAR*)sql, SQL_NTS), SQL_HANDLE_STMT, statement, "SQLPrepare") &&
             Check(SQLNumParams(statement, &parameters), SQL_HANDLE_STMT, statement, "SQLNumParams") &&
             Check(SQLGetStmtAttr(statement, SQL_ATTR_IMP_PARAM_DESC, &ipd, 0, NULL), SQL_HANDLE_STMT,
                   statement, "SQLGetStmtAttr");
    for (SQLSMALLINT p = 1; ok && p <= parameters; ++p)
    {
        SQLSMALLINT type = 0, digits = 0, nullable = 0;
        SQLULEN size = 0;
        char typeName[128] = "";
        ok = Check(SQLDescribeParam(statement, (SQLUSMALLINT)p, &type, &size, &digits, &nullable),
                   SQL_HANDLE_STMT, statement, "SQLDescribeParam") &&
             Check(SQLGetDescField(ipd, p, SQL_DESC_TYPE_NAME, typeName, sizeof typeName, NULL),
                   SQL_HANDLE_DESC, ipd, "SQLGetDescField");
        if (ok)
        {
            printf("param %d %d %s\n", (int)p, (int)type, typeName);
        }
    }
    SQLSMALLINT columns = 0;
    return ok && DescribeColumns(statement, nameBufferLength, &columns);
}

static int Describe(SQLHDBC connection, const char* sql)
{
    static const SQLUSMALLINT kLimits[] = {
        SQL_MAX_DRIVER_CONNECTIONS, SQL_MAX_CONCURRENT_ACTIVITIES, SQL_MAX_COLUMN_NAME_LEN,
        SQL_MAX_CURSOR_NAME_LEN,    SQL_MAX_SCHEMA_NAME_LEN,       SQL_MAX_PROCEDURE_NAME_LEN,
        SQL_MAX_CATALOG_NAME_LEN,   SQL_MAX_TABLE_NAME_LEN,        SQL_MAX_COLUMNS_IN_GROUP_BY,
        SQL_MAX_COLUMNS_IN_INDEX,   SQL_MAX_COLUMNS_IN_ORDER_BY,   SQL_MAX_COLUMNS_IN_SELECT,
        SQL_MAX_COLUMNS_IN_TABLE,   SQL_MAX_TABLES_IN_SELECT,      SQL_MAX_USER_NAME_LEN,
        SQL_MAX_IDENTIFIER_LEN};
    SQLSMALLINT maxColumnName = 0;
    for (size_t i = 0; i < sizeof kLimits / sizeof kLimits[0]; ++i)
    {
        SQLSMALLINT limit = 0; /* signed, as those applications keep it */
        if (!Check(SQLGetInfo(connection, kLimits[i], &limit, sizeof limit, NULL), SQL_HANDLE_DBC, connection,
                   "SQLGetInfo"))
        {
            return 0;
        }
        printf("limit %u %d\n", (unsigned)kLimits[i], (int)limit);
        if (kLimits[i] == SQL_MAX_COLUMN_NAME_LEN)
        {
            maxColumnName = limit;
        }
    }
    /* The name buffer is as long as the limit says, with room for the terminator added in the
     * same signed 16-bit variable, and a length of their own when the limit is 0 (none), the way
     * those applications size it. */
    if (maxColumnName == 0)
    {
        maxColumnName = 128;
    }
    const SQLSMALLINT nameBufferLength = (SQLSMALLINT)(maxColumnName + 1);
    SQLHSTMT statement;
    if (!AllocateStatement(connection, &statement))
    {
        return 0;
    }
    SQLRETURN rc;
    if (strcmp(sql, "types") == 0)
    {
        rc = SQLGetTypeInfo(statement, SQL_ALL_TYPES);
    }
    else if (strcmp(sql, "tables") == 0)
    {
        rc = SQLTables(statement, NULL, 0, NULL, 0, NULL, 0, NULL, 0);
    }
    else if (strcmp(sql, "columns") == 0)
    {
        rc = SQLColumns(statement, NULL, 0, NULL, 0, NULL, 0, NULL, 0);
    }
    else if (strchr(sql, '?') != NULL)
    {
        int ok = DescribeParameters(statement, sql, nameBufferLength);
        return Check(SQLFreeHandle(SQL_HANDLE_STMT, statement), SQL_HANDLE_STMT, statement,
                     "SQLFreeHandle") &&
               ok;
    }
    else
    {
        rc = SQLExecDirect(statement, (SQLCHAR*)sql, SQL_NTS);
    }
    SQLSMALLINT columns = 0;
    int ok = Check(rc, SQL_HANDLE_STMT, statement, "execute") &&
             DescribeColumns(statement, nameBufferLength, &columns);
    ok = ok && PrintRows(statement, columns);
    return Check(SQLFreeHandle(SQL_HANDLE_STMT, statement), SQL_HANDLE_STMT, statement, "SQLFreeHandle") &&
           ok;
}

/* Sets the current catalog and prints the one in force after it, set or refused. */
static int CurrentCatalog(SQLHDBC connection, const char* name)
{
    int ok = Check(SQLSetConnectAttr(connection, SQL_ATTR_CURRENT_CATALOG, (SQLPOINTER)name, SQL_NTS),
                   SQL_HANDLE_DBC, connection, "SQLSetConnectAttr");
    char current[kColumnBytes] = "";
    SQLINTEGER length = 0;
    if (!Check(SQLGetConnectAttr(connection, SQL_ATTR_CURRENT_CATALOG, current, sizeof current, &length),
               SQL_HANDLE_DBC, connection, "SQLGetConnectAttr"))
    {
        return 0;
    }
    printf("catalog %s\n", current);
    return ok;
}

/* Prints one column of every row of the statement's catalog result. */
static int PrintCatalogColumn(SQLHSTMT statement, SQLRETURN rc, SQLUSMALLINT column, const char* label)
{
    if (!Check(rc, SQL_HANDLE_STMT, statement, label))
    {
        return 0;
    }
    while (SQL_SUCCEEDED(rc = SQLFetch(statement)))
    {
        char value[kColumnBytes];
        SQLLEN indicator = 0;
        if (!Check(SQLGetData(statement, column, SQL_C_CHAR, value, sizeof value, &indicator),
                   SQL_HANDLE_STMT, statement, "SQLGetData"))
        {
            return 0;
        }
        printf("%s %s\n", label, indicator == SQL_NULL_DATA ? "NULL" : value);
    }
    return Check(rc, SQL_HANDLE_STMT, statement, "SQLFetch") &&
           Check(SQLFreeStmt(statement, SQL_CLOSE), SQL_HANDLE_STMT, statement, "SQLFreeStmt");
}

static int Lookup(SQLHDBC connection, const char* given)
{
    SQLUSMALLINT identifierCase = 0, quotedCase = 0;
    if (!Check(SQLGetInfo(connection, SQL_IDENTIFIER_CASE, &identifierCase, sizeof identifierCase, NULL),
               SQL_HANDLE_DBC, connection, "SQLGetInfo") ||
        !Check(SQLGetInfo(connection, SQL_QUOTED_IDENTIFIER_CASE, &quotedCase, sizeof quotedCase, NULL),
               SQL_HANDLE_DBC, connection, "SQLGetInfo"))
    {
        return 0;
    }
    char name[kColumnBytes];
    snprintf(name, sizeof name, "%s", given);
    for (char* c = name; *c != '\0'; ++c)
    {
        if (identifierCase == SQL_IC_UPPER && *c >= 'a' && *c <= 'z')
        {
            *c = (char)(*c - 'a' + 'A');
        }
        else if (identifierCase == SQL_IC_LOWER && *c >= 'A' && *c <= 'Z')
        {
            *c = (char)(*c - 'A' + 'a');
        }
    }
    printf("case %u %u %s\n", (unsigned)identifierCase, (unsigned)quotedCase, name);
    SQLHSTMT statement;
    if (!AllocateStatement(connection, &statement))
    {
        return 0;
    }
    int ok = PrintCatalogColumn(
        statement, SQLTables(statement, NULL, 0, NULL, 0, (SQLCHAR*)name, SQL_NTS, NULL, 0), 3, "table");
    ok = ok && PrintCatalogColumn(statement,
                                  SQLColumns(statement, NULL, 0, NULL, 0, (SQLCHAR*)name, SQL_NTS, NULL, 0),
                                  4, "column");
    return Check(SQLFreeHandle(SQL_HANDLE_STMT, statement), SQL_HANDLE_STMT, statement, "SQLFreeHandle") &&
           ok;
}

static int BindDescribed(SQLHDBC connection, const char* sql, const char* text)
{
    SQLHSTMT statement;
    if (!AllocateStatement(connection, &statement))
    {
        return 0;
    }
    SQLSMALLINT type = 0, digits = 0, nullable = 0;
    SQLULEN size = 0;
    SQLLEN length = (SQLLEN)strlen(text);
    int ok = Check(SQLPrepare(statement, (SQLCHAR*)sql, SQL_NTS), SQL_HANDLE_STMT, statement, "SQLPrepare") &&
             Check(SQLDescribeParam(statement, 1, &type, &size, &digits, &nullable), SQL_HANDLE_STMT, statement,
                   "SQLDescribeParam");
    if (ok)
    {
        printf("param %d %lu\n", (int)type, (unsigned long)size);
        ok = Check(SQLBindParameter(statement, 1, SQL_PARAM_INPUT, SQL_C_CHAR, type, size, digits, (SQLPOINTER)text,
                                    length, &length),
                   SQL_HANDLE_STMT, statement, "SQLBindParameter");
    }
    if (ok)
    {
        SQLRETURN rc = SQLExecute(statement);
        printf("execute %d\n", (int)rc);
        ok = Check(rc, SQL_HANDLE_STMT, statement, "SQLExecute");
    }
    return Check(SQLFreeHandle(SQL_HANDLE_STMT, statement), SQL_HANDLE_STMT, statement, "SQLFreeHandle") &&
           ok;
}

/* An ASCII text widened to UTF-16 with its terminator; its length in code units goes to length. */
static SQLWCHAR* Widen(const char* text, SQLSMALLINT* length)
{
    const size_t units = strlen(text);
    SQLWCHAR* wide = calloc(units + 1, sizeof(SQLWCHAR));
    for (size_t i = 0; wide != NULL && i < units; ++i)
    {
        wide[i] = (SQLWCHAR)(unsigned char)text[i];
    }
    *length = (SQLSMALLINT)units;
    return wide;
}

static int CountedLengths(SQLHDBC connection, const char* sql, const char* table)
{
    SQLSMALLINT sqlLength = 0, tableLength = 0;
    SQLWCHAR* wideSql = Widen(sql, &sqlLength);
    SQLWCHAR* wideTable = Widen(table, &tableLength);
    SQLHSTMT statement;
    int ok = wideSql != NULL && wideTable != NULL && AllocateStatement(connection, &statement);
    if (!ok)
    {
        free(wideSql);
        free(wideTable);
        return 0;
    }
    SQLWCHAR native[kColumnBytes] = {0};
    SQLINTEGER nativeLength = 0;
    ok = Check(SQLNativeSqlW(connection, wideSql, sqlLength + 1, native, kColumnBytes, &nativeLength), SQL_HANDLE_DBC,
               connection, "SQLNativeSqlW");
    if (ok)
    {
        printf("native ");
        for (SQLINTEGER i = 0; i < nativeLength && i < kColumnBytes; ++i)
        {
            putchar(native[i] < 0x80 ? (char)native[i] : '?');
        }
        printf("\n");
    }
    SQLSMALLINT columns = 0;
    ok = ok && Check(SQLPrepareW(statement, wideSql, sqlLength + 1), SQL_HANDLE_STMT, statement, "SQLPrepareW") &&
         Check(SQLExecute(statement), SQL_HANDLE_STMT, statement, "SQLExecute") &&
         Check(SQLNumResultCols(statement, &columns), SQL_HANDLE_STMT, statement, "SQLNumResultCols") &&
         (columns == 0 || PrintRows(statement, columns)) &&
         Check(SQLFreeStmt(statement, SQL_CLOSE), SQL_HANDLE_STMT, statement, "SQLFreeStmt");
    ok = ok && PrintCatalogColumn(statement,
                                  SQLTablesW(statement, NULL, 0, NULL, 0, wideTable, tableLength + 1, NULL, 0), 3,
                                  "table");
    ok = ok && PrintCatalogColumn(statement,
                                  SQLColumnsW(statement, NULL, 0, NULL, 0, wideTable, tableLength + 1, NULL, 0), 4,
                                  "column");
    free(wideSql);
    free(wideTable);
    return Check(SQLFreeHandle(SQL_HANDLE_STMT, statement), SQL_HANDLE_STMT, statement, "SQLFreeHandle") &&
           ok;
}

/* Runs SQL on a connection of its own again and again until the process ends. */
static void* KeepBusy(void* sql)
{
    for (;;)
    {
        SQLHDBC connection;
        if (Connect(&connection))
        {
            CountRows(connection, sql);
            Disconnect(connection);
        }
    }
    return NULL;
}

static int Leave(int count, const char* sql, long rows, const char* how, long delayMilliseconds)
{
    if (count < 1 || count > 64)
    {
        return 0;
    }
    int freeConnections = strcmp(how, "connections") == 0;
    int freeEnvironment = strcmp(how, "environment") == 0;
    int busy = strcmp(how, "busy") == 0;
    if (!freeConnections && !freeEnvironment && !busy && strcmp(how, "exit") != 0)
    {
        return 0;
    }
    SQLHDBC connections[64];
    for (int i = 0; i < count; ++i)
    {
        SQLHSTMT statement;
        if (!Connect(&connections[i]) || !AllocateStatement(connections[i], &statement) ||
            !Check(SQLExecDirect(statement, (SQLCHAR*)sql, SQL_NTS), SQL_HANDLE_STMT, statement, "SQLExecDirect"))
        {
            return 0;
        }
        for (long row = 0; row < rows; ++row)
        {
            if (!Check(SQLFetch(statement), SQL_HANDLE_STMT, statement, "SQLFetch"))
            {
                return 0;
            }
        }
    }
    printf("open %d\n", count);
    if (busy)
    {
        pthread_t thread;
        pthread_create(&thread, NULL, KeepBusy, (void*)sql);
        pthread_detach(thread);
    }
    for (int i = 0; freeConnections && i < count; ++i)
    {
        printf("free dbc %d\n", (int)SQLFreeHandle(SQL_HANDLE_DBC, connections[i]));
    }
    if (freeEnvironment)
    {
        printf("free env %d\n", (int)SQLFreeHandle(SQL_HANDLE_ENV, g_environment));
    }
    SleepMilliseconds(delayMilliseconds);
    printf("leaving %s\n", how);
    fflush(stdout);
    exit(0);
}

/* Runs SQL to its end on the connection, then on a new connection ("executed <rows> <rows>"). */
static void* ExecuteToTheEnd(void* connection)
{
    long rows = CountRows((SQLHDBC)connection, g_threadSql);
    SQLHDBC again;
    long moreRows = -1;
    if (Connect(&again))
    {
        moreRows = CountRows(again, g_threadSql);
        moreRows = Disconnect(again) ? moreRows : -1;
    }
    pthread_mutex_lock(&g_outputLock);
    printf("executed %ld %ld\n", rows, moreRows);
    fflush(stdout);
    pthread_mutex_unlock(&g_outputLock);
    return NULL;
}

/* The application's own exit handler (inflight): it waits for the test's word while the threads
 * left in the driver go on. */
static void WaitAtExit(void)
{
    pthread_mutex_lock(&g_outputLock);
    printf("at exit\n");
    fflush(stdout);
    pthread_mutex_unlock(&g_outputLock);
    char line[64];
    if (fgets(line, sizeof line, stdin) != NULL)
    {
        pthread_mutex_lock(&g_outputLock);
        printf("ended\n");
        fflush(stdout);
        pthread_mutex_unlock(&g_outputLock);
    }
}

/* The steps of standard input; gives the exit status main returns with ("return"), or exits. */
static int InFlight(const char* sql)
{
    /* Registered before the first connect loads the driver: exit handlers run newest first. */
    if (atexit(WaitAtExit) != 0)
    {
        return 1;
    }
    SQLHDBC connections[2];
    for (int i = 0; i < 2; ++i)
    {
        if (!Connect(&connections[i]))
        {
            return 1;
        }
    }
    printf("open\n");
    fflush(stdout);
    g_threadSql = sql;
    char step[64];
    while (fgets(step, sizeof step, stdin) != NULL)
    {
        step[strcspn(step, "\n")] = '\0';
        pthread_mutex_lock(&g_outputLock);
        if (strcmp(step, "execute") == 0)
        {
            pthread_t thread;
            int started = pthread_create(&thread, NULL, ExecuteToTheEnd, connections[1]) == 0;
            if (started)
            {
                pthread_detach(thread);
            }
            printf(started ? "started\n" : "thread failed\n");
        }
        else if (strcmp(step, "exit") == 0 || strcmp(step, "return") == 0)
        {
            printf("leaving %s\n", step);
        }
        else
        {
            printf("unknown step %s\n", step);
        }
        fflush(stdout);
        pthread_mutex_unlock(&g_outputLock);
        if (strcmp(step, "exit") == 0)
        {
            exit(0);
        }
        if (strcmp(step, "return") == 0)
        {
            return 0;
        }
    }
    return 1;
}

static int ParseAttribute(const char* text, Attribute* attributes, int* count)
{
    char* end;
    long id = strtol(text, &end, 10);
    if (*end != '=' || *count == kMaxAttributes)
    {
        return 0;
    }
    attributes[*count].id = (SQLINTEGER)id;
    attributes[*count].value = (SQLULEN)strtoul(end + 1, NULL, 10);
    ++*count;
    return 1;
}

static int Usage(void)
{
    fprintf(stderr, "usage: odbc_client [-a ATTR=N]... [-s ATTR=N]... CONNECTION-STRING COMMAND [ARGS]\n");
    return 2;
}

int main(int argc, char** argv)
{
    int at = 1;
    for (; at + 1 < argc && (strcmp(argv[at], "-a") == 0 || strcmp(argv[at], "-s") == 0); at += 2)
    {
        int connection = argv[at][1] == 'a';
        if (!ParseAttribute(argv[at + 1], connection ? g_connectionAttributes : g_statementAttributes,
                            connection ? &g_connectionAttributeCount : &g_statementAttributeCount))
        {
            return Usage();
        }
    }
    if (argc - at < 2)
    {
        return Usage();
    }
    setvbuf(stdout, NULL, _IOLBF, 0);
    g_connectionString = argv[at];
    const char* command = argv[at + 1];
    char** args = argv + at + 2;
    int argCount = argc - at - 2;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &g_environment)) ||
        !Check(SQLSetEnvAttr(g_environment, SQL_ATTR_ODBC_VERSION, (SQLPOINTER)SQL_OV_ODBC3_80, 0), SQL_HANDLE_ENV,
               g_environment, "SQLSetEnvAttr"))
    {
        return 1;
    }
    int ok;
    if (strcmp(command, "cycles") == 0 && argCount == 1)
    {
        ok = Cycles(atoi(args[0]));
    }
    else if (strcmp(command, "leave") == 0 && argCount == 5)
    {
        ok = Leave(atoi(args[0]), args[1], atol(args[2]), args[3], atol(args[4]));
    }
    else if (strcmp(command, "inflight") == 0 && argCount == 1)
    {
        return InFlight(args[0]);
    }
    else if (strcmp(command, "threads") == 0 && (argCount == 1 || argCount == 2))
    {
        g_threadSql = argCount == 2 ? args[1] : NULL;
        ok = Threads(atoi(args[0]));
    }
    else
    {
        SQLHDBC connection;
        if (!Connect(&connection))
        {
            return 1;
        }
        if (strcmp(command, "async") == 0 && argCount == 1)
        {
            ok = Async(connection, args[0]);
        }
        else if (strcmp(command, "cancel") == 0 && argCount == 2)
        {
            ok = Cancel(connection, args[0], atol(args[1]));
        }
        else if (strcmp(command, "getdata") == 0 && argCount == 3)
        {
            ok = GetDataInParts(connection, args[0], args[1], atol(args[2]));
        }
        else if (strcmp(command, "fetch") == 0 && argCount == 2)
        {
            ok = FetchBound(connection, args[0], atol(args[1]));
        }
        else if (strcmp(command, "statuses") == 0 && argCount == 3)
        {
            ok = FetchStatuses(connection, args[0], atol(args[1]), atol(args[2]));
        }
        else if (strcmp(command, "putdata") == 0 && argCount == 3)
        {
            ok = PutData(connection, args[0], args[1], atol(args[2]), 0);
        }
        else if (strcmp(command, "putcancel") == 0 && argCount == 2)
        {
            ok = PutData(connection, args[0], args[1], 1 << 20, 1);
        }
        else if (strcmp(command, "direct") == 0 && argCount == 2)
        {
            ok = DirectExecute(connection, args[0], args[1]);
        }
        else if (strcmp(command, "describe") == 0 && argCount == 1)
        {
            ok = Describe(connection, args[0]);
        }
        else if (strcmp(command, "lookup") == 0 && argCount == 1)
        {
            ok = Lookup(connection, args[0]);
        }
        else if (strcmp(command, "bound") == 0 && argCount == 2)
        {
            ok = BindDescribed(connection, args[0], args[1]);
        }
        else if (strcmp(command, "counted") == 0 && argCount == 2)
        {
            ok = CountedLengths(connection, args[0], args[1]);
        }
        else if (strcmp(command, "catalog") == 0 && argCount == 1)
        {
            ok = CurrentCatalog(connection, args[0]);
        }
        else
        {
            Disconnect(connection);
            return Usage();
        }
        ok = Disconnect(connection) && ok;
    }
    SQLFreeHandle(SQL_HANDLE_ENV, g_environment);
    return ok ? 0 : 1;
}
