/*
 * Holds the lists of function ids behind SQLGetFunctions and turns them into its three answer
 * forms: a bitmap, an array of flags and a single flag. All three read the same lists, so a
 * function added to kSupported appears in each form that has room for its id. The output buffers
 * belong to the caller and must have the full size of the form, since nothing here checks their
 * length.
 */
#include "odbc/info/SupportedFunctions.h"

#include <algorithm>

namespace Orvane::ODBC
{
namespace
{
// In the order of the function names: exactly the functions the driver library exports
// (the driver manager answers SQLDataSources and SQLDrivers itself). SQLCancelHandle has the
// platform's own id.
constexpr SQLUSMALLINT kSupported[] = {
    SQL_API_SQLALLOCHANDLE,      SQL_API_SQLBINDCOL,
    SQL_API_SQLBINDPARAMETER,    SQL_API_SQLBROWSECONNECT,
    SQL_API_SQLCANCEL,           SQL_API_SQLCANCELHANDLE,
    SQL_API_SQLCLOSECURSOR,      SQL_API_SQLCOLATTRIBUTE,
    SQL_API_SQLCOLUMNPRIVILEGES, SQL_API_SQLCOLUMNS,
    SQL_API_SQLCONNECT,          SQL_API_SQLCOPYDESC,
    SQL_API_SQLDESCRIBECOL,      SQL_API_SQLDESCRIBEPARAM,
    SQL_API_SQLDISCONNECT,       SQL_API_SQLDRIVERCONNECT,
    SQL_API_SQLENDTRAN,          SQL_API_SQLEXECDIRECT,
    SQL_API_SQLEXECUTE,          SQL_API_SQLEXTENDEDFETCH,          SQL_API_SQLFETCH,
    SQL_API_SQLFETCHSCROLL,      SQL_API_SQLFOREIGNKEYS,
    SQL_API_SQLFREEHANDLE,       SQL_API_SQLFREESTMT,
    SQL_API_SQLGETCONNECTATTR,   SQL_API_SQLGETCURSORNAME,
    SQL_API_SQLGETDATA,          SQL_API_SQLGETDESCFIELD,
    SQL_API_SQLGETDESCREC,       SQL_API_SQLGETDIAGFIELD,
    SQL_API_SQLGETDIAGREC,       SQL_API_SQLGETENVATTR,
    SQL_API_SQLGETFUNCTIONS,     SQL_API_SQLGETINFO,
    SQL_API_SQLGETSTMTATTR,      SQL_API_SQLGETTYPEINFO,
    SQL_API_SQLMORERESULTS,      SQL_API_SQLNATIVESQL,
    SQL_API_SQLNUMPARAMS,        SQL_API_SQLNUMRESULTCOLS,
    SQL_API_SQLPARAMDATA,        SQL_API_SQLPREPARE,
    SQL_API_SQLPRIMARYKEYS,      SQL_API_SQLPROCEDURECOLUMNS,
    SQL_API_SQLPROCEDURES,       SQL_API_SQLPUTDATA,
    SQL_API_SQLROWCOUNT,         SQL_API_SQLSETCONNECTATTR,
    SQL_API_SQLSETCURSORNAME,    SQL_API_SQLSETDESCFIELD,
    SQL_API_SQLSETDESCREC,       SQL_API_SQLSETENVATTR,       SQL_API_SQLSETPOS,
    SQL_API_SQLSETSTMTATTR,      SQL_API_SQLSPECIALCOLUMNS,
    SQL_API_SQLSTATISTICS,       SQL_API_SQLTABLEPRIVILEGES,
    SQL_API_SQLTABLES,
};
static_assert(std::size(kSupported) == 59);

// Kept apart from kSupported because IsFunctionSupported reports these by declared version.
// SQLColAttributes shares id 6 with SQLColAttribute, so that id counts as supported for every
// version.
constexpr SQLUSMALLINT kOdbc2[] = {
    SQL_API_SQLALLOCCONNECT,     SQL_API_SQLALLOCENV,      SQL_API_SQLALLOCSTMT,
    SQL_API_SQLCOLATTRIBUTES,    SQL_API_SQLERROR,         SQL_API_SQLFREECONNECT,
    SQL_API_SQLFREEENV,          SQL_API_SQLSETPARAM,      SQL_API_SQLTRANSACT,
    SQL_API_SQLGETCONNECTOPTION, SQL_API_SQLGETSTMTOPTION, SQL_API_SQLSETCONNECTOPTION,
    SQL_API_SQLSETSTMTOPTION,    SQL_API_SQLPARAMOPTIONS,
};
static_assert(std::size(kOdbc2) == 14);

constexpr std::size_t kOdbc3Words = SQL_API_ODBC3_ALL_FUNCTIONS_SIZE;
constexpr std::size_t kAllWords = 100;

bool Contains(std::span<const SQLUSMALLINT> ids, SQLUSMALLINT id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}
} // namespace

std::span<const SQLUSMALLINT> GetSupportedFunctions() noexcept
{
    return kSupported;
}

std::span<const SQLUSMALLINT> GetOdbc2Functions() noexcept
{
    return kOdbc2;
}

// Clears the whole bitmap first, since the loop only sets bits and would otherwise keep what the
// caller's buffer held.
void FillOdbc3AllFunctions(SQLUSMALLINT* output)
{
    std::fill(output, output + kOdbc3Words, SQLUSMALLINT{0});
    for (const SQLUSMALLINT id : kSupported)
    {
        // The upper bits of the id pick the 16-bit word and the low four the bit in it:
        // SQLAllocHandle, id 1001, sets bit 9 of word 62 (62 * 16 + 9).
        output[id >> 4] |= static_cast<SQLUSMALLINT>(1u << (id & 0xF));
    }
}

void FillAllFunctions(SQLUSMALLINT* output)
{
    std::fill(output, output + kAllWords, SQLUSMALLINT{0});
    for (const SQLUSMALLINT id : kSupported)
    {
        // Ids such as 1001 lie beyond this 100-word array; without the test the write would run
        // past the caller's buffer.
        if (id < kAllWords)
        {
            output[id] = SQL_TRUE;
        }
    }
    // No bound check is needed as long as each id in kOdbc2 stays below 100; a larger one added
    // there would need the test above.
    for (const SQLUSMALLINT id : kOdbc2)
    {
        output[id] = SQL_TRUE;
    }
}

// Expects the id of one function. The group requests for all functions are in neither list and
// would yield SQL_FALSE, so the caller must send them to the fill functions.
void IsFunctionSupported(SQLUSMALLINT function, SQLUSMALLINT* output, std::int32_t odbcVersion)
{
    const bool supported =
        Contains(kSupported, function) || (odbcVersion == SQL_OV_ODBC2 && Contains(kOdbc2, function));
    *output = supported ? SQL_TRUE : SQL_FALSE;
}
} // namespace Orvane::ODBC
