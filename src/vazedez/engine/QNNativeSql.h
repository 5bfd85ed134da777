// The text the server receives for an application's statement: INSERT and UPDATE become UPSERT,
// SELECT statements are parsed and written again in the server's SQL-92 (unless they carry a
// query hint the connection keeps), and everything else is only trimmed. Bad SQL never fails
// here: it goes to the server as written, and the server reports it.
#pragma once

#include "support/logging/ILogger.h"
#include "support/text/orvane_wstring.h"
#include "vazedez/base/QNConnectionSettings.h"

namespace Orvane::DSI
{
class IConnection;
}

namespace Orvane::Vazedez
{
// The connection's parse limits apply to the SELECT parse. Only exceptions that are not
// ErrorException (memory exhaustion) leave it.
Support::orvane_wstring ToNativeSql(const Support::orvane_wstring& sql, const DSI::IConnection& connection,
                                    const QNConnectionSettings& settings, Support::ILogger* logger);

// True when a comment "/*" whose text, after blanks and tabs, starts with "+" stands outside
// string literals.
bool HasQueryHint(Support::ILogger* logger, const Support::orvane_wstring& sql);
} // namespace Orvane::Vazedez
