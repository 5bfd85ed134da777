// The diagnostics of one handle: the records of its last call and the header, the answers of
// SQLGetDiagRec and SQLGetDiagField, and the object errors and warnings are posted into. Texts come
// from the message source in the handle's locale; an application that asked for ODBC 2 behaviour
// sees ODBC 2.x SQLSTATEs.
#pragma once

#include "odbc/LockOrder.h"
#include "odbc/diagnostics/IDiagnosticListener.h"
#include "odbc/output/OrvaneWStringHelper.h"
#include "support/OdbcTypes.h"
#include "support/platform/threading/CriticalSection.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace Orvane::DSI
{
class IMessageSource;
}

namespace Orvane::ODBC
{
struct DiagRecord
{
    Support::orvane_wstring m_message;
    std::int64_t m_rowNumber = -1; // SQLLEN
    std::int32_t m_columnNumber = -1;
    std::int32_t m_diagState = 0;
    Support::SqlState m_sqlState;
    std::int32_t m_rank = 0;
    std::int32_t m_nativeError = 0;

    // Computed before the records are sorted.
    std::int32_t ComputeRank() const noexcept;
};

class DiagManager : public IDiagnosticListener
{
public:
    DiagManager(std::shared_ptr<DSI::IMessageSource> messageSource, const Support::orvane_wstring& serverName,
                const Support::orvane_wstring& connectionName);
    ~DiagManager() override;
    DiagManager(const DiagManager&) = delete;
    DiagManager& operator=(const DiagManager&) = delete;

    std::string GetLocale() override;
    void SetLocale(const std::string& locale) override;

    void PostError(Support::ErrorException& exception) override;
    void PostError(const Support::SqlState& state, std::int32_t componentId, const Support::orvane_wstring& messageKey,
                   std::int32_t rowNumber, std::int32_t columnNumber) override;
    void PostError(const Support::SqlState& state, std::int32_t componentId, const Support::orvane_wstring& messageKey,
                   const Support::MessageParameters& msgParams, std::int32_t rowNumber,
                   std::int32_t columnNumber) override;
    void PostError(Support::DiagState state, std::int32_t componentId, const Support::orvane_wstring& messageKey,
                   std::int32_t rowNumber, std::int32_t columnNumber) override;
    void PostError(Support::DiagState state, std::int32_t componentId, const Support::orvane_wstring& messageKey,
                   const Support::MessageParameters& msgParams, std::int32_t rowNumber,
                   std::int32_t columnNumber) override;
    void PostErrorText(const Support::SqlState& state, std::int32_t nativeError,
                       const Support::orvane_wstring& messageText, std::int32_t rowNumber,
                       std::int32_t columnNumber) override;
    void PostErrorText(Support::DiagState state, std::int32_t nativeError, const Support::orvane_wstring& messageText,
                       std::int32_t rowNumber, std::int32_t columnNumber) override;
    void PostWarningText(const Support::SqlState& state, std::int32_t nativeError,
                         const Support::orvane_wstring& messageText, std::int32_t rowNumber,
                         std::int32_t columnNumber) override;
    void PostWarningText(Support::DiagState state, std::int32_t nativeError,
                         const Support::orvane_wstring& messageText, std::int32_t rowNumber,
                         std::int32_t columnNumber) override;
    void PostWarning(Support::ErrorException& exception, const Support::SqlState& state) override;
    void PostWarning(Support::ErrorException& exception, Support::DiagState state) override;
    void PostWarning(const Support::SqlState& state, std::int32_t componentId,
                     const Support::orvane_wstring& messageKey, const Support::MessageParameters& msgParams,
                     std::int32_t rowNumber, std::int32_t columnNumber) override;
    void PostWarning(Support::DiagState state, std::int32_t componentId, const Support::orvane_wstring& messageKey,
                     const Support::MessageParameters& msgParams, std::int32_t rowNumber,
                     std::int32_t columnNumber) override;
    void PostWarning(const Support::SqlState& state, std::int32_t componentId,
                     const Support::orvane_wstring& messageKey, std::int32_t rowNumber,
                     std::int32_t columnNumber) override;
    void PostWarning(Support::DiagState state, std::int32_t componentId, const Support::orvane_wstring& messageKey,
                     std::int32_t rowNumber, std::int32_t columnNumber) override;

    // At the start of a call: the records go back to the pool, and the header counts are reset,
    // only when something was posted since the last Clear (checked inline: most calls find
    // nothing to clear).
    void Clear()
    {
        if (m_hasError || m_hasWarning)
        {
            ClearPosted();
        }
    }

    // SQLGetDiagRec: the buffer length counts characters; the SQLSTATE buffer holds 6.
    SQLRETURN GetDiagRec(SQLSMALLINT recordNumber, void* sqlState, SQLINTEGER* nativeError, void* messageText,
                         SQLSMALLINT bufferLength, SQLSMALLINT* textLength, TextForm form = TextForm::kWide);
    // SQLGetDiagField: the buffer length counts bytes.
    SQLRETURN GetDiagField(SQLSMALLINT recordNumber, SQLSMALLINT identifier, SQLPOINTER value,
                           SQLSMALLINT bufferLength, SQLSMALLINT* stringLength, TextForm form = TextForm::kWide);

    // 2, 3 or 380; anything else throws HY024 "InvalidAttrVal".
    void SetODBCVersion(std::int32_t version);
    std::int32_t GetODBCVersion();

    // Whether a record carries the SQLSTATE (translated first under ODBC 2).
    bool HasSqlState(const Support::SqlState& state);

    bool HasError();
    bool HasWarning() { return m_hasWarning; }
    std::int32_t GetRecordCount();
    void SetRowCount(SQLLEN rowCount);
    void SetCursorRowCount(SQLLEN rowCount);
    SQLLEN GetRowCount();

    Support::CriticalSection& GetLock() noexcept { return m_lock; }

private:
    // Clear once something was posted: takes the lock and looks again.
    void ClearPosted();

    DiagRecord& AllocateRecord(bool isError);
    void PostRecord(bool isError, std::int32_t diagState, const Support::SqlState* customState,
                    std::int32_t nativeError, const Support::orvane_wstring& text, std::int32_t rowNumber,
                    std::int32_t columnNumber);
    void PostKey(bool isError, std::int32_t diagState, const Support::SqlState* customState,
                 std::int32_t componentId, const Support::orvane_wstring& messageKey,
                 const Support::MessageParameters* msgParams, std::int32_t rowNumber, std::int32_t columnNumber);
    void SortRecords();
    // Returns whether a string field was cut.
    bool GetField(SQLSMALLINT recordNumber, SQLSMALLINT identifier, std::int32_t bufferLength, bool lengthInBytes,
                  SQLPOINTER value, SQLSMALLINT* stringLength, TextForm form);
    bool GetStringField(const Support::orvane_wstring& text, std::int32_t bufferLength, bool lengthInBytes,
                        SQLPOINTER buffer, SQLSMALLINT* stringLength, TextForm form);

    SQLLEN m_rowCount = 0;
    SQLLEN m_cursorRowCount = 0;
    std::string m_dynamicFunction;
    std::int32_t m_dynamicFunctionCode = 0;
    Support::orvane_wstring m_serverName;
    Support::orvane_wstring m_connectionName;
    Support::orvane_wstring m_truncationText;
    std::string m_locale;
    Support::CriticalSection m_lock{LockOrder::kDiagnostics};
    std::vector<std::unique_ptr<DiagRecord>> m_freePool;
    std::vector<std::unique_ptr<DiagRecord>> m_records;
    std::shared_ptr<DSI::IMessageSource> m_messageSource;
    std::int32_t m_truncationNativeError = -1;
    // Written under m_lock; read without it by the checks every call makes (Clear of an empty
    // manager, HasError, HasWarning).
    std::atomic<bool> m_hasError{false};
    std::atomic<bool> m_hasWarning{false};
    bool m_isSorted = false;
    std::int32_t m_odbcVersion = SQL_OV_ODBC3_80;
};
} // namespace Orvane::ODBC
