// What the catalog checks read, taken from a statement and its connection: the connection's
// SQLGetInfo values and current catalog, the DSI connection's schema support and the
// statement's attributes.
#pragma once

#include "odbc/catalog/CatalogFunctionUtilities.h"

namespace Orvane::ODBC
{
class Statement;

class StatementCatalogContext final : public ICatalogContext
{
public:
    explicit StatementCatalogContext(Statement& statement) : m_statement(statement) {}

    // A value that is not text reads as a null text.
    Support::orvane_wstring GetInfoText(SQLUSMALLINT infoType) override;
    // A 16-bit value is widened; a text or a missing value reads as 0.
    std::uint32_t GetInfoNumber(SQLUSMALLINT infoType) override;
    bool HasSchemaSupport() override;
    // Read under the attribute container's lock; an attribute without a value reads as 0.
    SQLULEN GetStatementAttribute(SQLINTEGER attribute) override;
    // A null text when the connection has none.
    Support::orvane_wstring GetCurrentCatalogAttribute() override;

private:
    Statement& m_statement;
};
} // namespace Orvane::ODBC
