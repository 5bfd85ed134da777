// The catalog sources that SQLTables and SQLColumns get: the one catalog, the schema list, the
// table list and the column list, each from the server's catalog answer but the first.
#pragma once

#include "vazedez/catalog/QNServerMetadataSource.h"

#include <string>

namespace Orvane::Vazedez
{
// One row: TABLE_CAT "VAZEDEZ#".
class QNCatalogOnlyMetadataSource final : public DSI::DSIMetadataSource
{
public:
    explicit QNCatalogOnlyMetadataSource(DSI::DSIMetadataRestrictions restrictions);

    void CloseCursor() override {}
    bool GetMetadata(DSI::DSIOutputMetadataColumnTag tag, Support::SqlData& target, std::int64_t offset,
                     std::int64_t maxSize) override;
    bool Move(std::int32_t direction, std::int64_t offset) override;

private:
    bool m_rowPending = true;
};

// TABLE_CAT and TABLE_SCHEM of every schema; the schema restriction is the DSI's to apply.
class QNSchemaOnlyMetadataSource final : public QNServerMetadataSource
{
public:
    QNSchemaOnlyMetadataSource(DSI::DSIMetadataRestrictions restrictions, IQNAvaticaClient& client,
                               const QNConnectionSettings& settings);

    bool GetMetadata(DSI::DSIOutputMetadataColumnTag tag, Support::SqlData& target, std::int64_t offset,
                     std::int64_t maxSize) override;
};

// TABLE_CAT to REMARKS of the tables the restrictions select.
class QNTablesMetadataSource final : public QNServerMetadataSource
{
public:
    QNTablesMetadataSource(DSI::DSIMetadataRestrictions restrictions, IQNAvaticaClient& client,
                           const QNConnectionSettings& settings);

    bool GetMetadata(DSI::DSIOutputMetadataColumnTag tag, Support::SqlData& target, std::int64_t offset,
                     std::int64_t maxSize) override;
};

// The SQLColumns row of every column the restrictions select, the ODBC columns the server does
// not give derived from its type code and column size.
class QNColumnsMetadataSource final : public QNServerMetadataSource
{
public:
    QNColumnsMetadataSource(DSI::DSIMetadataRestrictions restrictions, IQNAvaticaClient& client,
                            const QNConnectionSettings& settings, bool odbc2);

    bool GetMetadata(DSI::DSIOutputMetadataColumnTag tag, Support::SqlData& target, std::int64_t offset,
                     std::int64_t maxSize) override;

private:
    // The column size of the current row; false when the server gave none.
    bool ColumnSize(std::int16_t code, const Support::SqlTypeMetadata& type, std::int64_t& size);
    // The server's integer of the tag in the current row, read into scratch; false when the
    // answer lacks it or it is null.
    bool ServerInteger(std::uint32_t tag, Support::SqlData& scratch, std::int64_t& number);
    // The fraction digits of the current row's time or timestamp, from the server's
    // DECIMAL_DIGITS and COLUMN_SIZE as a result column of it takes them from its signature.
    std::int16_t FractionDigits(std::int16_t odbcType);
    // The server's TYPE_NAME of the current row in UTF-8; empty when it gives none.
    std::string ServerTypeName();

    std::unique_ptr<Support::SqlTypeMetadata> m_integerType;
    std::unique_ptr<Support::SqlData> m_typeCode;     // the row's DATA_TYPE
    std::unique_ptr<Support::SqlData> m_serverSize;   // the row's COLUMN_SIZE
    std::unique_ptr<Support::SqlData> m_serverDigits; // the row's DECIMAL_DIGITS
    std::unique_ptr<Support::SqlTypeMetadata> m_textType;
    std::unique_ptr<Support::SqlData> m_serverTypeName; // the row's TYPE_NAME
    bool m_odbc2;
    Support::ILogger& m_log;
};
} // namespace Orvane::Vazedez
