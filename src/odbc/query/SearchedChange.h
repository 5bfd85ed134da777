// Whether SQL text is a searched change of rows: its first word, after blanks, comments and
// opening parentheses, is UPDATE, DELETE or UPSERT (what the data source makes of an UPDATE), also
// behind a WITH clause of common table expressions. Only such a statement that touched no row
// answers SQL_NO_DATA; a definition or any other statement that counts no row succeeds, and so
// does text whose WITH clause cannot be followed to its end.
#pragma once

#include "support/text/orvane_wstring.h"

namespace Orvane::ODBC
{
bool IsSearchedChange(const Support::orvane_wstring& sql);
} // namespace Orvane::ODBC
