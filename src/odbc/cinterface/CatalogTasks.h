// The catalog functions: every text argument becomes an owned wide string when the call starts,
// a missing catalog name is filled in from the connection's current catalog where the data
// source uses catalogs, and the argument list goes to the connection's catalog call.
#pragma once

#include "odbc/cinterface/TextArguments.h"
#include "odbc/connection/Connection.h"
#include "odbc/statement/Statement.h"
#include "support/attributes/Variant.h"
#include "support/text/orvane_wstring.h"

#include <array>
#include <cstdint>
#include <vector>

namespace Orvane::ODBC
{
// An application's text argument: its pointer (ANSI or wide) and its length (characters, SQL_NTS).
struct CatalogText
{
    const void* text;
    SQLSMALLINT length;
};

// The owned copy of a text argument: null for a null pointer, empty for a length of 0. A
// negative length other than SQL_NTS is HY090. Zero units that end a text given with its length
// are dropped (applications that count the terminator); one inside the text stays.
Support::orvane_wstring CopyCatalogText(TextForm form, const CatalogText& argument);

// The catalog item of a catalog name: the name when given (also empty); otherwise the
// connection's current catalog when the data source uses catalogs and SQL_ATTR_METADATA_ID is
// off (as a search-pattern literal when escaped), else a null text.
Support::Variant CatalogNameItem(Statement& statement, const Support::orvane_wstring& name, bool escaped);

// Whether SQLTables escapes a filled-in catalog: for ODBC 3 applications.
bool EscapesCatalogForTables(Statement& statement);

// What one catalog function is: its numbers, its text and integer arguments, its argument list.
struct CatalogFunction
{
    int index;
    int apiNumber;
    const char* taskName;
    std::int32_t functionId;
};

template <std::size_t kTexts, std::size_t kNumbers> struct CatalogArguments
{
    std::array<CatalogText, kTexts> texts;
    std::array<SQLUSMALLINT, kNumbers> numbers;
};

// Spec gives kFunction (a CatalogFunction), kTexts, kNumbers and
// Build(Statement&, const std::array<orvane_wstring, kTexts>&, const std::array<SQLUSMALLINT, kNumbers>&,
// bool wide) returning the argument list.
template <class Spec> struct CatalogTask
{
    using Handle = Statement;
    static constexpr int kIndex = Spec::kFunction.index;
    static constexpr int kApiNumber = Spec::kFunction.apiNumber;
    static constexpr const char* kTaskName = Spec::kFunction.taskName;
    using Arguments = CatalogArguments<Spec::kTexts, Spec::kNumbers>;

    CatalogTask(TextForm form, const Arguments& arguments)
        : numbers(arguments.numbers), wide(form == TextForm::kWide)
    {
        for (std::size_t i = 0; i < Spec::kTexts; ++i)
        {
            texts[i] = CopyCatalogText(form, arguments.texts[i]);
        }
    }
    SQLRETURN DoSynchronously(Statement& statement)
    {
        const std::vector<Support::Variant> list = Spec::Build(statement, texts, numbers, wide);
        return statement.GetParentConnection().ExecuteCatalogFunction(statement, Spec::kFunction.functionId,
                                                                      list);
    }
    SQLRETURN Deliver(SQLRETURN result, Statement&, TextForm, const Arguments&) { return result; }

    std::array<Support::orvane_wstring, Spec::kTexts> texts;
    std::array<SQLUSMALLINT, Spec::kNumbers> numbers;
    bool wide;
};

// The argument list of the functions whose list is the catalog item and the other texts.
template <std::size_t kTexts>
std::vector<Support::Variant>
NameThenTexts(Statement& statement, const std::array<Support::orvane_wstring, kTexts>& texts, bool escaped)
{
    std::vector<Support::Variant> list;
    list.reserve(kTexts);
    list.push_back(CatalogNameItem(statement, texts[0], escaped));
    for (std::size_t i = 1; i < kTexts; ++i)
    {
        list.emplace_back(texts[i]);
    }
    return list;
}

#define ORVANE_CATALOG_SPEC(Name, texts, numbers, index, api, function)                                      \
    struct Name##Spec                                                                                        \
    {                                                                                                        \
        static constexpr CatalogFunction kFunction{index, api, #Name "Task", function};                      \
        static constexpr std::size_t kTexts = texts;                                                         \
        static constexpr std::size_t kNumbers = numbers;                                                     \
        static std::vector<Support::Variant> Build(Statement& statement,                                     \
                                                   std::array<Support::orvane_wstring, texts>& copies,       \
                                                   const std::array<SQLUSMALLINT, numbers>& values,          \
                                                   bool wide);                                               \
    };                                                                                                       \
    using Name##Task = CatalogTask<Name##Spec>;

ORVANE_CATALOG_SPEC(SQLTables, 4, 0, 31, SQL_API_SQLTABLES, 0)
ORVANE_CATALOG_SPEC(SQLTablePrivileges, 3, 0, 30, SQL_API_SQLTABLEPRIVILEGES, 4)
ORVANE_CATALOG_SPEC(SQLColumns, 4, 0, 3, SQL_API_SQLCOLUMNS, 5)
ORVANE_CATALOG_SPEC(SQLColumnPrivileges, 4, 0, 2, SQL_API_SQLCOLUMNPRIVILEGES, 6)
ORVANE_CATALOG_SPEC(SQLForeignKeys, 6, 0, 14, SQL_API_SQLFOREIGNKEYS, 7)
ORVANE_CATALOG_SPEC(SQLPrimaryKeys, 3, 0, 22, SQL_API_SQLPRIMARYKEYS, 8)
ORVANE_CATALOG_SPEC(SQLSpecialColumns, 3, 3, 28, SQL_API_SQLSPECIALCOLUMNS, 9)
ORVANE_CATALOG_SPEC(SQLStatistics, 3, 2, 29, SQL_API_SQLSTATISTICS, 10)
ORVANE_CATALOG_SPEC(SQLProcedures, 3, 0, 24, SQL_API_SQLPROCEDURES, 11)
ORVANE_CATALOG_SPEC(SQLProcedureColumns, 4, 0, 23, SQL_API_SQLPROCEDURECOLUMNS, 12)
ORVANE_CATALOG_SPEC(SQLGetTypeInfo, 0, 1, 16, SQL_API_SQLGETTYPEINFO, 13)
#undef ORVANE_CATALOG_SPEC
} // namespace Orvane::ODBC
