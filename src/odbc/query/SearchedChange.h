// Whether SQL text is a searched change of rows: its first word, after blanks and comments, is
// UPDATE, DELETE or UPSERT (what the data source makes of an UPDATE). Only such a statement that
// touched no row answers SQL_NO_DATA; a definition or any other statement that counts no row
// succeeds.
#pragma once

#include "support/text/orvane_wstring.h"

namespace Orvane::ODBC
{
bool IsSearchedChange(const Support::orvane_wstring& sql);
} // namespace Orvane::ODBC
