/*
 * Collects the errors and warnings posted on one handle and answers the ODBC diagnostic calls from
 * them. The many posting overloads funnel into PostRecord, directly when the text is ready or
 * through PostKey when it must first be looked up in the message source. PostRecord settles the
 * SQLSTATE and fills a record, taken from a pool that ClearPosted refills. Records are kept in
 * posting order until a record field is read, and are then sorted, so record numbers refer to the
 * sorted order. Locked methods call one another, so m_lock must allow the same thread to enter it
 * again.
 */
#include "odbc/diagnostics/DiagManager.h"

#include "odbc/diagnostics/SqlStateDialects.h"
#include "odbc/exceptions/ODBCExceptions.h"
#include "odbc/output/OutputValue.h"
#include "support/exceptions/IMessageSource.h"
#include "support/numbers/NumberConverter.h"
#include "support/settings/OrvaneSettingReader.h"
#include "support/trace/TraceMacros.h"

#include <algorithm>

namespace Orvane::ODBC
{
using namespace Support;

namespace
{
// The split between warnings and errors rests on the order of the DiagState values: 0 to 14 are
// warnings, 15 to 106 errors. A state inserted in the enumeration on the wrong side of
// DIAG_WRONG_NUM_PARAMS would be forced to a general state by ForceState.
constexpr std::int32_t kFirstErrorState = DIAG_WRONG_NUM_PARAMS; // 15
constexpr std::int32_t kLastState = kDiagStateCount - 1;        // 106
const char* const kTruncationKey = "StrRightTruncWarn";
const char* const kOdbcOrigin = "ODBC 3.0";
const char* const kIsoOrigin = "ISO 9075";

// Keeps a state that fits the severity it is posted with and replaces any other by the general
// one. Posted as an error, state 20 stays 20 but state 3 becomes DIAG_GENERAL_ERROR; posted as a
// warning, 3 stays 3 and 20 becomes DIAG_GENERAL_WARNING.
std::int32_t ForceState(bool isError, std::int32_t state)
{
    if (isError)
    {
        return state >= kFirstErrorState && state <= kLastState ? state : DIAG_GENERAL_ERROR;
    }
    return state >= 0 && state < kFirstErrorState ? state : DIAG_GENERAL_WARNING;
}

// Picks out the fields that belong to the header rather than to a record. It must list the same
// identifiers as the first switch of GetField: one missing here would be refused for record number
// 0, and one missing there would be looked up in a record.
bool IsHeaderField(SQLSMALLINT identifier)
{
    switch (identifier)
    {
    case SQL_DIAG_NUMBER:
    case SQL_DIAG_ROW_COUNT:
    case SQL_DIAG_DYNAMIC_FUNCTION:
    case SQL_DIAG_DYNAMIC_FUNCTION_CODE:
    case SQL_DIAG_CURSOR_ROW_COUNT:
        return true;
    default:
        return false;
    }
}
} // namespace

// Derives the rank from both the SQLSTATE and the DiagState, since a record posted with a custom
// state carries only a general DiagState. SortRecords stores the result in m_rank.
std::int32_t DiagRecord::ComputeRank() const noexcept
{
    return ComputeRecordRank(m_sqlState, m_diagState);
}

DiagManager::DiagManager(std::shared_ptr<DSI::IMessageSource> messageSource, const orvane_wstring& serverName,
                         const orvane_wstring& connectionName)
    : m_serverName(serverName), m_connectionName(connectionName), m_messageSource(std::move(messageSource))
{
    // Must run after m_messageSource is set, because it loads the truncation text from it. It can
    // post a warning, so a new manager may already hold one record.
    SetLocale(OrvaneSettingReader::GetDriverLocale());
}

DiagManager::~DiagManager() = default;

// Returns a copy made under the lock, so the caller's string is unaffected by a later SetLocale.
std::string DiagManager::GetLocale()
{
    CriticalSectionLock lock(m_lock);
    return m_locale;
}

// Stores the locale and reloads the cached truncation text for it, which keeps the text and native
// error used by PostWarning in step with the locale. Records already posted keep the text they
// were given.
void DiagManager::SetLocale(const std::string& locale)
{
    CriticalSectionLock lock(m_lock);
    m_locale = locale;
    if (m_messageSource == nullptr)
    {
        // Without a message source the key itself serves as the text, and no warning is posted.
        m_truncationText = orvane_wstring(kTruncationKey);
        m_truncationNativeError = -1;
        return;
    }
    m_messageSource->LoadMessage(m_locale, orvane_wstring(kTruncationKey), ODBC_ERROR, m_truncationText,
                                 m_truncationNativeError);
    // A native error of -1 after the load makes the loaded text itself a general warning, tied to
    // no row or column.
    if (m_truncationNativeError == -1)
    {
        PostWarningText(DIAG_GENERAL_WARNING, -1, m_truncationText, -1, -1);
    }
}

// Appends a record, reusing one from the pool if there is one, and sets the flag that lets Clear
// find it. The caller must hold m_lock and use the reference before releasing it. A reused record
// still has its old contents.
DiagRecord& DiagManager::AllocateRecord(bool isError)
{
    if (m_freePool.empty())
    {
        m_records.push_back(std::make_unique<DiagRecord>());
    }
    else
    {
        m_records.push_back(std::move(m_freePool.back()));
        m_freePool.pop_back();
    }
    (isError ? m_hasError : m_hasWarning) = true;
    // A new record goes to the end whatever its row and rank, so the next read has to sort again.
    m_isSorted = false;
    return *m_records.back();
}

// The point where all posting paths meet. A custom state wins over diagState, which is then
// ignored, and is stored exactly as given; a DiagState is first forced to fit the severity and
// then turned into its SQLSTATE.
void DiagManager::PostRecord(bool isError, std::int32_t diagState, const SqlState* customState,
                             std::int32_t nativeError, const orvane_wstring& text, std::int32_t rowNumber,
                             std::int32_t columnNumber)
{
    CriticalSectionLock lock(m_lock);
    const std::int32_t state =
        customState != nullptr ? (isError ? DIAG_GENERAL_ERROR : DIAG_GENERAL_WARNING) : ForceState(isError, diagState);
    SqlState sqlState = customState != nullptr ? *customState : SqlState(static_cast<DiagState>(state));
    // Translation happens once, at posting. Records posted before a change of ODBC version
    // therefore keep their SQLSTATE.
    if (customState == nullptr && m_odbcVersion == SQL_OV_ODBC2)
    {
        sqlState = TranslateToOdbc2(sqlState);
    }
    // Each field except m_rank is overwritten here, because a pooled record carries values from
    // its earlier use; SortRecords recomputes the rank before comparing. A field added to
    // DiagRecord must be set here too.
    DiagRecord& record = AllocateRecord(isError);
    record.m_message = text;
    record.m_rowNumber = rowNumber;
    record.m_columnNumber = columnNumber;
    record.m_diagState = state;
    record.m_sqlState = sqlState;
    record.m_nativeError = nativeError;
}

// Looks the message up by key and posts the result. A null msgParams selects the lookup without
// parameters. The lock is held from the lookup to the posting, so the locale cannot change in
// between.
void DiagManager::PostKey(bool isError, std::int32_t diagState, const SqlState* customState, std::int32_t componentId,
                          const orvane_wstring& messageKey, const MessageParameters* msgParams,
                          std::int32_t rowNumber, std::int32_t columnNumber)
{
    CriticalSectionLock lock(m_lock);
    orvane_wstring text;
    std::int32_t nativeError = -1;
    if (m_messageSource == nullptr)
    {
        // With no message source a fixed text is posted and the native error stays -1, so the
        // error or warning is still recorded.
        text = orvane_wstring(kNullMessageSourceText);
    }
    else if (msgParams != nullptr)
    {
        m_messageSource->LoadMessage(m_locale, messageKey, componentId, *msgParams, text, nativeError);
    }
    else
    {
        m_messageSource->LoadMessage(m_locale, messageKey, componentId, text, nativeError);
    }
    PostRecord(isError, diagState, customState, nativeError, text, rowNumber, columnNumber);
}

// Lets the exception build its text in the handle's locale. Its custom state is used if set,
// otherwise its DiagState; row and column come from the exception, unlike in the PostWarning
// overloads that take one.
void DiagManager::PostError(ErrorException& exception)
{
    CriticalSectionLock lock(m_lock);
    const orvane_wstring text = exception.GetMessageText(m_messageSource.get(), m_locale);
    const SqlState& custom = exception.GetCustomState();
    PostRecord(true, exception.GetDiagState(), custom.IsSet() ? &custom : nullptr, exception.GetNativeErrorCode(),
               text, exception.GetRowNumber(), exception.GetColumnNumber());
}

void DiagManager::PostError(const SqlState& state, std::int32_t componentId, const orvane_wstring& messageKey,
                            std::int32_t rowNumber, std::int32_t columnNumber)
{
    // DIAG_GENERAL_ERROR only fills the parameter: PostRecord ignores it when a custom state is
    // passed.
    PostKey(true, DIAG_GENERAL_ERROR, &state, componentId, messageKey, nullptr, rowNumber, columnNumber);
}

void DiagManager::PostError(const SqlState& state, std::int32_t componentId, const orvane_wstring& messageKey,
                            const MessageParameters& msgParams, std::int32_t rowNumber, std::int32_t columnNumber)
{
    PostKey(true, DIAG_GENERAL_ERROR, &state, componentId, messageKey, &msgParams, rowNumber, columnNumber);
}

void DiagManager::PostError(DiagState state, std::int32_t componentId, const orvane_wstring& messageKey,
                            std::int32_t rowNumber, std::int32_t columnNumber)
{
    PostKey(true, state, nullptr, componentId, messageKey, nullptr, rowNumber, columnNumber);
}

void DiagManager::PostError(DiagState state, std::int32_t componentId, const orvane_wstring& messageKey,
                            const MessageParameters& msgParams, std::int32_t rowNumber, std::int32_t columnNumber)
{
    PostKey(true, state, nullptr, componentId, messageKey, &msgParams, rowNumber, columnNumber);
}

void DiagManager::PostErrorText(const SqlState& state, std::int32_t nativeError, const orvane_wstring& messageText,
                                std::int32_t rowNumber, std::int32_t columnNumber)
{
    // The text is final here, so the message source is not consulted and the native error is the
    // caller's.
    PostRecord(true, DIAG_GENERAL_ERROR, &state, nativeError, messageText, rowNumber, columnNumber);
}

void DiagManager::PostErrorText(DiagState state, std::int32_t nativeError, const orvane_wstring& messageText,
                                std::int32_t rowNumber, std::int32_t columnNumber)
{
    PostRecord(true, state, nullptr, nativeError, messageText, rowNumber, columnNumber);
}

void DiagManager::PostWarningText(const SqlState& state, std::int32_t nativeError,
                                  const orvane_wstring& messageText, std::int32_t rowNumber,
                                  std::int32_t columnNumber)
{
    PostRecord(false, DIAG_GENERAL_WARNING, &state, nativeError, messageText, rowNumber, columnNumber);
}

void DiagManager::PostWarningText(DiagState state, std::int32_t nativeError, const orvane_wstring& messageText,
                                  std::int32_t rowNumber, std::int32_t columnNumber)
{
    PostRecord(false, state, nullptr, nativeError, messageText, rowNumber, columnNumber);
}

// Posts an exception as a warning under the state given by the caller, not the exception's own.
// Row and column are posted as -1.
void DiagManager::PostWarning(ErrorException& exception, const SqlState& state)
{
    // GetMessageKeyOrText yields the finished text once the message is built and a key before
    // that, so this test decides whether a lookup is needed.
    if (exception.IsMessageBuilt())
    {
        PostWarningText(state, exception.GetNativeErrorCode(), exception.GetMessageKeyOrText(), -1, -1);
    }
    else
    {
        PostWarning(state, exception.GetComponentId(), exception.GetMessageKeyOrText(),
                    exception.GetMessageParameters(), -1, -1);
    }
}

void DiagManager::PostWarning(ErrorException& exception, DiagState state)
{
    if (exception.IsMessageBuilt())
    {
        PostWarningText(state, exception.GetNativeErrorCode(), exception.GetMessageKeyOrText(), -1, -1);
    }
    else
    {
        PostWarning(state, exception.GetComponentId(), exception.GetMessageKeyOrText(),
                    exception.GetMessageParameters(), -1, -1);
    }
}

void DiagManager::PostWarning(const SqlState& state, std::int32_t componentId, const orvane_wstring& messageKey,
                              const MessageParameters& msgParams, std::int32_t rowNumber, std::int32_t columnNumber)
{
    PostKey(false, DIAG_GENERAL_WARNING, &state, componentId, messageKey, &msgParams, rowNumber, columnNumber);
}

void DiagManager::PostWarning(DiagState state, std::int32_t componentId, const orvane_wstring& messageKey,
                              const MessageParameters& msgParams, std::int32_t rowNumber, std::int32_t columnNumber)
{
    // Truncation can be posted for every column of every row: its text is looked up once per locale.
    if (componentId == ODBC_ERROR && messageKey == orvane_wstring(kTruncationKey))
    {
        // The lock covers both the read of the cached text and the posting, as SetLocale may
        // replace that text from another thread. The message parameters are not used on this path.
        CriticalSectionLock lock(m_lock);
        PostRecord(false, state, nullptr, m_truncationNativeError, m_truncationText, rowNumber, columnNumber);
        return;
    }
    PostKey(false, state, nullptr, componentId, messageKey, &msgParams, rowNumber, columnNumber);
}

void DiagManager::PostWarning(const SqlState& state, std::int32_t componentId, const orvane_wstring& messageKey,
                              std::int32_t rowNumber, std::int32_t columnNumber)
{
    PostKey(false, DIAG_GENERAL_WARNING, &state, componentId, messageKey, nullptr, rowNumber, columnNumber);
}

void DiagManager::PostWarning(DiagState state, std::int32_t componentId, const orvane_wstring& messageKey,
                              std::int32_t rowNumber, std::int32_t columnNumber)
{
    PostKey(false, state, nullptr, componentId, messageKey, nullptr, rowNumber, columnNumber);
}

// Moves the records to the pool instead of freeing them, so later postings can reuse the memory.
void DiagManager::ClearPosted()
{
    CriticalSectionLock lock(m_lock);
    // Clear tested the flags without the lock, so another thread may have cleared the records in
    // the meantime.
    if (!m_hasError && !m_hasWarning)
    {
        return;
    }
    for (auto& record : m_records)
    {
        m_freePool.push_back(std::move(record));
    }
    // The loop has left null pointers behind; they must go before the lock is released, since
    // readers dereference each entry. m_isSorted can stay as it is because AllocateRecord resets
    // it.
    m_records.clear();
    m_rowCount = 0;
    m_cursorRowCount = 0;
    m_dynamicFunctionCode = 0;
    m_hasError = false;
    m_hasWarning = false;
}

// Orders records by ascending row number, then by descending rank. Records given as row/rank 2/5,
// -1/1, 2/9 end up as -1/1, 2/9, 2/5, so those without a row (-1) precede those of row 1 and up.
// The caller must hold m_lock.
void DiagManager::SortRecords()
{
    if (m_isSorted || m_records.size() < 2)
    {
        return;
    }
    // Ranks are computed before the sort so that comparisons only read them.
    for (auto& record : m_records)
    {
        record->m_rank = record->ComputeRank();
    }
    // Stable, so that records that compare equal keep their posting order however many there are.
    std::stable_sort(m_records.begin(), m_records.end(), [](const auto& a, const auto& b) {
        if (a->m_rowNumber != b->m_rowNumber)
        {
            return a->m_rowNumber < b->m_rowNumber;
        }
        return a->m_rank > b->m_rank;
    });
    m_isSorted = true;
}

// Copies a text into the caller's buffer and returns whether it was cut. A negative buffer length
// throws, which the public callers turn into SQL_ERROR.
bool DiagManager::GetStringField(const orvane_wstring& text, std::int32_t bufferLength, bool lengthInBytes,
                                 SQLPOINTER buffer, SQLSMALLINT* stringLength, TextForm form)
{
    if (bufferLength < 0)
    {
        ORVANE_THROW(OdbcError(DIAG_GENERAL_ERROR, "NoBinaryDiagFields"));
    }
    bool truncated = false;
    OrvaneWStringHelper::DoExtract(form, text, !lengthInBytes, buffer, bufferLength, nullptr, &truncated);
    if (stringLength != nullptr)
    {
        // The length is computed without regard to the buffer size, so a caller whose buffer was
        // too small learns how much the whole text needs. It is in bytes or characters, matching
        // lengthInBytes.
        WriteOutputLength(stringLength, OrvaneWStringHelper::GetOutputLength(form, text, !lengthInBytes));
    }
    return truncated;
}

// Answers header fields first, without touching the records or the record number; other
// identifiers need a record number from 1 to the record count, which the callers check beforehand.
// Returns true only for a string that was cut.
bool DiagManager::GetField(SQLSMALLINT recordNumber, SQLSMALLINT identifier, std::int32_t bufferLength,
                           bool lengthInBytes, SQLPOINTER value, SQLSMALLINT* stringLength, TextForm form)
{
    CriticalSectionLock lock(m_lock);
    switch (identifier)
    {
    case SQL_DIAG_NUMBER:
        WriteOutputValue(value, static_cast<SQLINTEGER>(m_records.size()));
        return false;
    case SQL_DIAG_ROW_COUNT:
        WriteOutputValue(value, m_rowCount);
        return false;
    case SQL_DIAG_CURSOR_ROW_COUNT:
        WriteOutputValue(value, m_cursorRowCount);
        return false;
    case SQL_DIAG_DYNAMIC_FUNCTION_CODE:
        WriteOutputValue(value, static_cast<SQLINTEGER>(m_dynamicFunctionCode));
        return false;
    case SQL_DIAG_DYNAMIC_FUNCTION:
        return value != nullptr && GetStringField(orvane_wstring::FromUTF8(m_dynamicFunction), bufferLength,
                                                  lengthInBytes, value, stringLength, form);
    default:
        break;
    }
    // Sorting must come before the lookup, as record 1 is the first in sorted order and not the
    // first posted. With several fields read in a row, only the first read sorts.
    SortRecords();
    // Record numbers start at 1 and the vector at 0. An index out of range would throw a standard
    // exception rather than an ErrorException.
    const DiagRecord& record = *m_records.at(static_cast<std::size_t>(recordNumber - 1));
    switch (identifier)
    {
    case SQL_DIAG_SQLSTATE:
        return GetStringField(orvane_wstring(std::string(record.m_sqlState.GetState())), bufferLength, lengthInBytes,
                              value, stringLength, form);
    case SQL_DIAG_NATIVE:
        WriteOutputValue(value, static_cast<SQLINTEGER>(record.m_nativeError));
        return false;
    case SQL_DIAG_MESSAGE_TEXT:
        return GetStringField(record.m_message, bufferLength, lengthInBytes, value, stringLength, form);
    case SQL_DIAG_CLASS_ORIGIN:
        // The class origin follows from the first two characters of the SQLSTATE: IM001 gives ODBC
        // 3.0, 42000 gives ISO 9075.
        return GetStringField(orvane_wstring(record.m_sqlState.GetState().substr(0, 2) == "IM" ? kOdbcOrigin : kIsoOrigin),
                              bufferLength, lengthInBytes, value, stringLength, form);
    case SQL_DIAG_SUBCLASS_ORIGIN:
        // Unlike the class origin, this is decided from the DiagState and not from the SQLSTATE
        // text.
        return GetStringField(orvane_wstring(IsOdbcDefinedState(record.m_diagState) ? kOdbcOrigin : kIsoOrigin),
                              bufferLength, lengthInBytes, value, stringLength, form);
    case SQL_DIAG_CONNECTION_NAME:
        return GetStringField(m_connectionName, bufferLength, lengthInBytes, value, stringLength, form);
    case SQL_DIAG_SERVER_NAME:
        return GetStringField(m_serverName, bufferLength, lengthInBytes, value, stringLength, form);
    case SQL_DIAG_ROW_NUMBER:
        // ODBC defines the row number as SQLLEN and the column number as SQLINTEGER. The target is
        // an untyped pointer, so these casts must match what the application allocated.
        WriteOutputValue(value, static_cast<SQLLEN>(record.m_rowNumber));
        return false;
    case SQL_DIAG_COLUMN_NUMBER:
        WriteOutputValue(value, static_cast<SQLINTEGER>(record.m_columnNumber));
        return false;
    default:
        ORVANE_THROW(OdbcError(DIAG_GENERAL_ERROR, "InvalidDiagIdent",
                               {NumberConverter::ConvertInt16ToWString(identifier)}));
    }
}

// Reads up to three fields of one record under a single lock, so they belong to the same record
// even if other threads post. A number of 0 or less is SQL_ERROR; one past the last record is
// SQL_NO_DATA, which ends an application's loop over the records.
SQLRETURN DiagManager::GetDiagRec(SQLSMALLINT recordNumber, void* sqlState, SQLINTEGER* nativeError,
                                  void* messageText, SQLSMALLINT bufferLength, SQLSMALLINT* textLength,
                                  TextForm form)
{
    CriticalSectionLock lock(m_lock);
    if (recordNumber <= 0)
    {
        return SQL_ERROR;
    }
    if (static_cast<std::size_t>(recordNumber) > m_records.size())
    {
        return SQL_NO_DATA;
    }
    try
    {
        if (nativeError != nullptr)
        {
            GetField(recordNumber, SQL_DIAG_NATIVE, 0, false, nativeError, nullptr, form);
        }
        if (sqlState != nullptr)
        {
            // Room for the five characters of a SQLSTATE and the terminator, counted in
            // characters.
            GetField(recordNumber, SQL_DIAG_SQLSTATE, SQL_SQLSTATE_SIZE + 1, false, sqlState, nullptr, form);
        }
        // A null messageText with a textLength is still served, so an application can ask for the
        // length alone. Only a cut message gives SQL_SUCCESS_WITH_INFO.
        if ((messageText != nullptr || textLength != nullptr) &&
            GetField(recordNumber, SQL_DIAG_MESSAGE_TEXT, bufferLength, false, messageText, textLength, form))
        {
            return SQL_SUCCESS_WITH_INFO;
        }
        return SQL_SUCCESS;
    }
    catch (const ErrorException& e)
    {
        // The failure is traced and not posted, since posting would alter the very records being
        // read.
        ORVANE_TRACE_CAUGHT(e);
        return SQL_ERROR;
    }
}

SQLRETURN DiagManager::GetDiagField(SQLSMALLINT recordNumber, SQLSMALLINT identifier, SQLPOINTER value,
                                    SQLSMALLINT bufferLength, SQLSMALLINT* stringLength, TextForm form)
{
    CriticalSectionLock lock(m_lock);
    // Header fields skip the range checks: SQL_DIAG_NUMBER for record 0 on an empty manager
    // succeeds and yields 0.
    if (!IsHeaderField(identifier))
    {
        if (recordNumber <= 0)
        {
            return SQL_ERROR;
        }
        if (static_cast<std::size_t>(recordNumber) > m_records.size())
        {
            return SQL_NO_DATA;
        }
    }
    try
    {
        return GetField(recordNumber, identifier, bufferLength, true, value, stringLength, form) ? SQL_SUCCESS_WITH_INFO
                                                                                                 : SQL_SUCCESS;
    }
    catch (const ErrorException& e)
    {
        ORVANE_TRACE_CAUGHT(e);
        return SQL_ERROR;
    }
}

// Validates before taking the lock, so a refused version leaves the old one in force. The setting
// affects records posted afterwards and the lookups of HasSqlState.
void DiagManager::SetODBCVersion(std::int32_t version)
{
    if (version != SQL_OV_ODBC2 && version != SQL_OV_ODBC3 && version != SQL_OV_ODBC3_80)
    {
        ORVANE_THROW(OdbcError(DIAG_INVALID_ATTR_VAL, "InvalidAttrVal"));
    }
    CriticalSectionLock lock(m_lock);
    m_odbcVersion = version;
}

std::int32_t DiagManager::GetODBCVersion()
{
    CriticalSectionLock lock(m_lock);
    return m_odbcVersion;
}

bool DiagManager::HasSqlState(const SqlState& state)
{
    CriticalSectionLock lock(m_lock);
    // Posted DiagStates were stored translated under ODBC 2, so the wanted state needs the same
    // translation to match them.
    const SqlState wanted = m_odbcVersion == SQL_OV_ODBC2 ? TranslateToOdbc2(state) : state;
    return std::any_of(m_records.begin(), m_records.end(),
                       [&](const auto& record) { return record->m_sqlState == wanted; });
}

// Reads the atomic flag without m_lock; the answer may be outdated as soon as another thread posts
// or clears.
bool DiagManager::HasError()
{
    return m_hasError;
}

std::int32_t DiagManager::GetRecordCount()
{
    CriticalSectionLock lock(m_lock);
    return static_cast<std::int32_t>(m_records.size());
}

// Sets the header value returned for SQL_DIAG_ROW_COUNT. It sets neither of the posted flags, so a
// count on its own does not make Clear reset it.
void DiagManager::SetRowCount(SQLLEN rowCount)
{
    CriticalSectionLock lock(m_lock);
    m_rowCount = rowCount;
}

void DiagManager::SetCursorRowCount(SQLLEN rowCount)
{
    CriticalSectionLock lock(m_lock);
    m_cursorRowCount = rowCount;
}

SQLLEN DiagManager::GetRowCount()
{
    CriticalSectionLock lock(m_lock);
    return m_rowCount;
}
} // namespace Orvane::ODBC
