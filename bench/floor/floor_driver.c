/* A driver that does nothing, for measuring what the driver manager alone costs per call: it
 * answers every SELECT with a result set of a fixed number of rows and columns (the connection
 * string's Rows= and Columns=) and does no work per call: SQLFetch advances a counter by the
 * rowset size and writes the rows fetched, SQLGetData writes an indicator, nothing is converted
 * or copied. It offers what the driver manager needs to allocate the handles, connect, execute,
 * bind, fetch, read with SQLGetData and free; everything else it does not export. Built only
 * with the benchmarks (bench/unixodbc/unixodbc_fetch.cpp fetches from it). */
#include <sql.h>
#include <sqlext.h>
#include <stdlib.h>
#include <string.h>

/* Keeps the entry points in the library's dynamic symbol table even when the build hides symbols
   by default; the driver manager looks a driver's functions up there by name. The helpers are
   static and stay out of it. */
#define FLOOR_EXPORT __attribute__((visibility("default")))

/* The values must differ from each other and from 0: TagOf returns 0 for an unknown handle type,
   and SQLFreeHandle writes 0 into an object before it frees it. */
enum
{
    kEnvironmentTag = 0x456e7631,
    kConnectionTag = 0x436f6e31,
    kStatementTag = 0x53746d31
};

/* In all three structs the tag must stay the first member: Is reads an int at the start of the
   object and SQLAllocHandle writes one there, whatever the handle's type. */
typedef struct
{
    int tag;
} FloorEnvironment;

/* SQLDriverConnect fills in both counts; until then they are the zeros of calloc. Each
   SQLExecDirect copies them into its statement. */
typedef struct
{
    int tag;
    SQLLEN rows;
    SQLSMALLINT columns;
} FloorConnection;

typedef struct
{
    int tag;
    /* Borrowed, not owned: SQLExecDirect reads through it, so the connection must live at least
       until the last execution. */
    FloorConnection* connection;
    SQLLEN rows;
    SQLSMALLINT columns;
    /* The number of rows already handed out, counted from the last SQLExecDirect. */
    SQLLEN position;
    /* Set by SQLExecDirect and cleared by SQLFreeStmt with SQL_CLOSE; SQLNumResultCols reports 0
       columns while it is 0. */
    int open;
    SQLULEN rowsetSize;
    /* The caller's variable, NULL until SQLSetStmtAttr sets it. SQLFetch writes through it, so it
       must stay valid as long as rows are fetched. */
    SQLULEN* rowsFetched;
    /* What SQLGetStmtAttr hands out for the implicit descriptors: never used as descriptors. */
    char descriptors[4];
} FloorStatement;

static int Is(SQLHANDLE handle, int tag)
{
    return handle != SQL_NULL_HANDLE && *(const int*)handle == tag;
}

/* The number after "key=" in a connection string, or fallback. */
static long NumberAfter(const char* text, size_t length, const char* key, long fallback)
{
    const size_t keyLength = strlen(key);
    /* The strict comparison asks for at least one character after the key, so a string that ends
       in "Rows=" gives the fallback. */
    for (size_t i = 0; i + keyLength < length; ++i)
    {
        /* A key counts only at the start of the string or right after a semicolon, so "MaxRows=5"
           does not set "Rows=". The comparison is case-sensitive and the first match wins. */
        if ((i == 0 || text[i - 1] == ';') && strncmp(text + i, key, keyLength) == 0)
        {
            /* strtol stops at the next semicolon: "Driver=x;Rows=1000;Columns=10" matches "Rows="
               at index 9 and gives 1000. A key followed by no digits gives 0, not the fallback. */
            return strtol(text + i + keyLength, NULL, 10);
        }
    }
    return fallback;
}

/* The tag of a handle type's objects, 0 for another type. */
static int TagOf(SQLSMALLINT type)
{
    return type == SQL_HANDLE_ENV    ? kEnvironmentTag
           : type == SQL_HANDLE_DBC  ? kConnectionTag
           : type == SQL_HANDLE_STMT ? kStatementTag
                                     : 0;
}

FLOOR_EXPORT SQLRETURN SQL_API SQLAllocHandle(SQLSMALLINT type, SQLHANDLE input, SQLHANDLE* output)
{
    if (output == NULL)
    {
        return SQL_ERROR;
    }
    *output = SQL_NULL_HANDLE;
    /* A connection comes from an environment, a statement from a connection. */
    const int parent = type == SQL_HANDLE_DBC    ? kEnvironmentTag
                       : type == SQL_HANDLE_STMT ? kConnectionTag
                                                 : 0;
    /* For an environment, and for a type this driver does not know, parent is 0 and the input
       handle is not looked at. */
    if (parent != 0 && !Is(input, parent))
    {
        return SQL_INVALID_HANDLE;
    }
    /* An unknown type also gets the statement's size here, but its tag of 0 keeps calloc from
       running below, and the call ends in SQL_ERROR. */
    const size_t size = type == SQL_HANDLE_ENV   ? sizeof(FloorEnvironment)
                        : type == SQL_HANDLE_DBC ? sizeof(FloorConnection)
                                                 : sizeof(FloorStatement);
    const int tag = TagOf(type);
    /* The zeroed memory is the initial state the other functions count on: no rows, no open
       result, no rows-fetched pointer. */
    int* handle = tag == 0 ? NULL : calloc(1, size);
    if (handle == NULL)
    {
        return SQL_ERROR;
    }
    *handle = tag;
    if (type == SQL_HANDLE_STMT)
    {
        FloorStatement* statement = (FloorStatement*)handle;
        statement->connection = input;
        /* ODBC's default rowset is one row. Left at 0, the first SQLFetch would count no rows and
           report the end of the data. */
        statement->rowsetSize = 1;
    }
    *output = handle;
    return SQL_SUCCESS;
}

FLOOR_EXPORT SQLRETURN SQL_API SQLFreeHandle(SQLSMALLINT type, SQLHANDLE handle)
{
    const int tag = TagOf(type);
    /* The test for 0 comes first because an unknown type's tag would otherwise match an object
       that begins with a zero int. */
    if (tag == 0 || !Is(handle, tag))
    {
        return SQL_INVALID_HANDLE;
    }
    *(int*)handle = 0;
    free(handle);
    return SQL_SUCCESS;
}

/* Accepts any attribute and value for a valid environment and keeps none of them. */
FLOOR_EXPORT SQLRETURN SQL_API SQLSetEnvAttr(SQLHENV environment, SQLINTEGER attribute, SQLPOINTER value,
                                             SQLINTEGER length)
{
    return Is(environment, kEnvironmentTag) ? SQL_SUCCESS : SQL_INVALID_HANDLE;
}

FLOOR_EXPORT SQLRETURN SQL_API SQLSetConnectAttr(SQLHDBC connection, SQLINTEGER attribute, SQLPOINTER value,
                                                 SQLINTEGER length)
{
    return Is(connection, kConnectionTag) ? SQL_SUCCESS : SQL_INVALID_HANDLE;
}

/* Connects to nothing: it reads the two counts out of the connection string and hands the string
   back as the completed one. */
FLOOR_EXPORT SQLRETURN SQL_API SQLDriverConnect(SQLHDBC handle, SQLHWND window, SQLCHAR* in,
                                                SQLSMALLINT inLength, SQLCHAR* out, SQLSMALLINT outLength,
                                                SQLSMALLINT* outWritten, SQLUSMALLINT completion)
{
    if (!Is(handle, kConnectionTag))
    {
        return SQL_INVALID_HANDLE;
    }
    FloorConnection* connection = handle;
    const char* text = in != NULL ? (const char*)in : "";
    /* SQL_NTS marks a null-terminated string. Any other negative length counts as 0, which leaves
       the defaults of 0 rows and 1 column. */
    const size_t length = inLength == SQL_NTS ? strlen(text) : (size_t)(inLength < 0 ? 0 : inLength);
    connection->rows = NumberAfter(text, length, "Rows=", 0);
    connection->columns = (SQLSMALLINT)NumberAfter(text, length, "Columns=", 1);
    if (out != NULL && outLength > 0)
    {
        /* One byte is kept for the terminator: a 25-character string and an outLength of 10 give 9
           characters and the null, while outWritten still receives 25. */
        const size_t room = (size_t)outLength - 1;
        const size_t copied = length < room ? length : room;
        memcpy(out, text, copied);
        out[copied] = '\0';
    }
    if (outWritten != NULL)
    {
        *outWritten = (SQLSMALLINT)length;
    }
    return SQL_SUCCESS;
}

FLOOR_EXPORT SQLRETURN SQL_API SQLDisconnect(SQLHDBC connection)
{
    return Is(connection, kConnectionTag) ? SQL_SUCCESS : SQL_INVALID_HANDLE;
}

/* Copies as much as fits, always terminated, and reports the full length: "03.80" into a 4-byte
   buffer becomes "03." with 5 written. A NULL value or an empty buffer just asks for the length. */
static SQLRETURN PutText(const char* text, SQLPOINTER value, SQLSMALLINT bufferLength, SQLSMALLINT* written)
{
    const size_t length = strlen(text);
    if (value != NULL && bufferLength > 0)
    {
        const size_t room = (size_t)bufferLength - 1;
        const size_t copied = length < room ? length : room;
        memcpy(value, text, copied);
        ((char*)value)[copied] = '\0';
    }
    if (written != NULL)
    {
        *written = (SQLSMALLINT)length;
    }
    return SQL_SUCCESS;
}

FLOOR_EXPORT SQLRETURN SQL_API SQLGetInfo(SQLHDBC connection, SQLUSMALLINT type, SQLPOINTER value,
                                          SQLSMALLINT bufferLength, SQLSMALLINT* written)
{
    if (!Is(connection, kConnectionTag))
    {
        return SQL_INVALID_HANDLE;
    }
    switch (type)
    {
    case SQL_DRIVER_ODBC_VER:
        return PutText("03.80", value, bufferLength, written);
    case SQL_DRIVER_NAME:
        return PutText("floor", value, bufferLength, written);
    case SQL_CURSOR_COMMIT_BEHAVIOR:
    case SQL_CURSOR_ROLLBACK_BEHAVIOR:
    case SQL_TXN_CAPABLE:
        /* These three answers are 16-bit values and SQL_GETDATA_EXTENSIONS below is a 32-bit mask;
           the width written must match what the caller reserved. */
        if (value != NULL)
        {
            *(SQLUSMALLINT*)value = type == SQL_TXN_CAPABLE ? SQL_TC_NONE : SQL_CB_PRESERVE;
        }
        return SQL_SUCCESS;
    case SQL_GETDATA_EXTENSIONS:
        if (value != NULL)
        {
            *(SQLUINTEGER*)value = SQL_GD_ANY_COLUMN | SQL_GD_ANY_ORDER | SQL_GD_BOUND;
        }
        return SQL_SUCCESS;
    default:
        return SQL_ERROR;
    }
}

/* The statement text is not read; whatever it says, the result has the connection's shape.
   Executing again starts over at the first row. */
FLOOR_EXPORT SQLRETURN SQL_API SQLExecDirect(SQLHSTMT handle, SQLCHAR* text, SQLINTEGER length)
{
    if (!Is(handle, kStatementTag))
    {
        return SQL_INVALID_HANDLE;
    }
    FloorStatement* statement = handle;
    statement->rows = statement->connection->rows;
    statement->columns = statement->connection->columns;
    statement->position = 0;
    statement->open = 1;
    return SQL_SUCCESS;
}

FLOOR_EXPORT SQLRETURN SQL_API SQLNumResultCols(SQLHSTMT handle, SQLSMALLINT* columns)
{
    if (!Is(handle, kStatementTag))
    {
        return SQL_INVALID_HANDLE;
    }
    const FloorStatement* statement = handle;
    if (columns != NULL)
    {
        *columns = statement->open ? statement->columns : 0;
    }
    return SQL_SUCCESS;
}

/* Nothing is remembered about the binding, so SQLFetch leaves bound buffers and their indicators
   untouched. */
FLOOR_EXPORT SQLRETURN SQL_API SQLBindCol(SQLHSTMT handle, SQLUSMALLINT column, SQLSMALLINT type,
                                          SQLPOINTER target, SQLLEN bufferLength, SQLLEN* indicator)
{
    return Is(handle, kStatementTag) ? SQL_SUCCESS : SQL_INVALID_HANDLE;
}

FLOOR_EXPORT SQLRETURN SQL_API SQLSetStmtAttr(SQLHSTMT handle, SQLINTEGER attribute, SQLPOINTER value,
                                              SQLINTEGER length)
{
    if (!Is(handle, kStatementTag))
    {
        return SQL_INVALID_HANDLE;
    }
    FloorStatement* statement = handle;
    if (attribute == SQL_ATTR_ROW_ARRAY_SIZE)
    {
        /* The size arrives as an integer inside the pointer argument. A 0 becomes 1, since
           SQLFetch takes a count of 0 for the end of the rows. */
        statement->rowsetSize = (SQLULEN)value != 0 ? (SQLULEN)value : 1;
    }
    else if (attribute == SQL_ATTR_ROWS_FETCHED_PTR)
    {
        statement->rowsFetched = value;
    }
    /* Other attributes are accepted too and have no effect. */
    return SQL_SUCCESS;
}

FLOOR_EXPORT SQLRETURN SQL_API SQLGetStmtAttr(SQLHSTMT handle, SQLINTEGER attribute, SQLPOINTER value,
                                              SQLINTEGER bufferLength, SQLINTEGER* written)
{
    if (!Is(handle, kStatementTag))
    {
        return SQL_INVALID_HANDLE;
    }
    FloorStatement* statement = handle;
    SQLPOINTER answer = NULL;
    switch (attribute)
    {
    /* Each descriptor gets its own non-null address inside the statement, valid until the
       statement is freed. */
    case SQL_ATTR_APP_ROW_DESC:
        answer = &statement->descriptors[0];
        break;
    case SQL_ATTR_APP_PARAM_DESC:
        answer = &statement->descriptors[1];
        break;
    case SQL_ATTR_IMP_ROW_DESC:
        answer = &statement->descriptors[2];
        break;
    case SQL_ATTR_IMP_PARAM_DESC:
        answer = &statement->descriptors[3];
        break;
    case SQL_ATTR_ROW_ARRAY_SIZE:
        answer = (SQLPOINTER)statement->rowsetSize;
        break;
    default:
        return SQL_ERROR;
    }
    if (value != NULL)
    {
        *(SQLPOINTER*)value = answer;
    }
    if (written != NULL)
    {
        *written = (SQLINTEGER)sizeof answer;
    }
    return SQL_SUCCESS;
}

/* With 25 rows and a rowset of 10, successive calls count 10, 10 and 5 rows, then return
   SQL_NO_DATA. */
FLOOR_EXPORT SQLRETURN SQL_API SQLFetch(SQLHSTMT handle)
{
    if (!Is(handle, kStatementTag))
    {
        return SQL_INVALID_HANDLE;
    }
    FloorStatement* statement = handle;
    const SQLLEN left = statement->rows - statement->position;
    /* The test for left <= 0 must come before the cast: a negative value turned unsigned would
       look like a huge number of rows. */
    const SQLULEN count = left <= 0                               ? 0
                          : (SQLULEN)left < statement->rowsetSize ? (SQLULEN)left
                                                                  : statement->rowsetSize;
    /* Written before the end is reported, so the caller sees 0 rather than the previous rowset's
       count. */
    if (statement->rowsFetched != NULL)
    {
        *statement->rowsFetched = count;
    }
    if (count == 0)
    {
        return SQL_NO_DATA;
    }
    statement->position += (SQLLEN)count;
    return SQL_SUCCESS;
}

FLOOR_EXPORT SQLRETURN SQL_API SQLGetData(SQLHSTMT handle, SQLUSMALLINT column, SQLSMALLINT type,
                                          SQLPOINTER target, SQLLEN bufferLength, SQLLEN* indicator)
{
    if (!Is(handle, kStatementTag))
    {
        return SQL_INVALID_HANDLE;
    }
    /* A 0 says the value is present with length zero, not null; the target buffer is not written. */
    if (indicator != NULL)
    {
        *indicator = 0;
    }
    return SQL_SUCCESS;
}

FLOOR_EXPORT SQLRETURN SQL_API SQLFreeStmt(SQLHSTMT handle, SQLUSMALLINT option)
{
    if (!Is(handle, kStatementTag))
    {
        return SQL_INVALID_HANDLE;
    }
    /* Only the open flag changes: position and counts wait for the next SQLExecDirect. Other
       options, such as unbinding columns, have nothing to undo because no binding is kept. */
    if (option == SQL_CLOSE)
    {
        ((FloorStatement*)handle)->open = 0;
    }
    return SQL_SUCCESS;
}

FLOOR_EXPORT SQLRETURN SQL_API SQLCloseCursor(SQLHSTMT handle)
{
    return SQLFreeStmt(handle, SQL_CLOSE);
}

/* No diagnostics are recorded, so an SQL_ERROR from this driver comes without a state or message. */
FLOOR_EXPORT SQLRETURN SQL_API SQLGetDiagRec(SQLSMALLINT type, SQLHANDLE handle, SQLSMALLINT record,
                                             SQLCHAR* state, SQLINTEGER* native, SQLCHAR* message,
                                             SQLSMALLINT bufferLength, SQLSMALLINT* written)
{
    return SQL_NO_DATA;
}

FLOOR_EXPORT SQLRETURN SQL_API SQLGetDiagField(SQLSMALLINT type, SQLHANDLE handle, SQLSMALLINT record,
                                               SQLSMALLINT field, SQLPOINTER value, SQLSMALLINT bufferLength,
                                               SQLSMALLINT* written)
{
    return SQL_NO_DATA;
}
