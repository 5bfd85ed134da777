/*
 * Holds what the catalog filters share: a text filter's typed value holder, two text helpers and a
 * logging routine. A string filter creates its metadata once and a value from it; the caller loads
 * the current row's column into that value, and GetValueText turns it into wide text using the
 * encoding the metadata reported. The logging functions swallow exceptions, so tracing cannot stop
 * a row from being filtered.
 */
#include "dsi/catalog/DSIMetadataFilter.h"

#include "dsi/DSILog.h"
#include "support/exceptions/InvalidArgumentException.h"
#include "support/logging/ILogger.h"
#include "support/numbers/NumberConverter.h"
#include "support/text/Platform.h"
#include "support/text/IWideStringConverter.h"
#include "support/trace/Trace.h"
#include "support/typed_data/SqlData.h"
#include "support/typed_data/SqlDataFactory.h"
#include "support/typed_data/SqlTypeMetadataFactory.h"
#include "support/typed_data/TypedDataGlobals.h"
#include "support/OdbcTypes.h"

#include <algorithm>

namespace Orvane::DSI
{
using Support::orvane_wstring;

std::unique_ptr<DSIMetadataFilter> DSIMetadataFilter::Clone() const
{
    // A filter class that does not override Clone can be used for matching but not copied, and the
    // attempt fails at run time.
    ORVANE_THROW(Support::InvalidOperationException(
        Support::kDsiComponent, Support::SupportError(Support::SI_ERR_INVALID_OPR),
        {orvane_wstring("DSIMetadataFilter::Clone"), orvane_wstring("dsi/catalog/DSIMetadataFilter.cpp"),
         Support::NumberConverter::ConvertInt32ToWString(__LINE__)}));
}

// The initialisers depend on the declaration order in the header: the value is created from
// m_metadata and the encoding is read from it, so m_metadata must stay declared before both.
DSIStringMetadataFilter::DSIStringMetadataFilter(DSIOutputMetadataColumnTag tag, bool isWide)
    : DSIMetadataFilter(tag), m_isWide(isWide),
      m_metadata(Support::TypedDataGlobals::GetSqlTypeMetadataFactory().CreateNewSqlTypeMetadata(
          isWide ? SQL_WVARCHAR : SQL_VARCHAR)),
      m_value(Support::TypedDataGlobals::GetSqlDataFactory().CreateNewSqlData(m_metadata.get())),
      m_encoding(m_metadata->GetEncoding())
{
}

// Defined here because the header only forward-declares SqlData and SqlTypeMetadata, and
// destroying the unique_ptr members needs the complete types.
DSIStringMetadataFilter::~DSIStringMetadataFilter() = default;

orvane_wstring DSIStringMetadataFilter::GetValueText()
{
    if (m_value->IsNull() || m_value->GetBuffer() == nullptr)
    {
        return orvane_wstring();
    }
    return orvane_wstring(m_value->GetBuffer(), m_value->GetLength(), m_encoding);
}

void DSIStringMetadataFilter::LogText(Support::ILogger* logger, const char* className,
                                      const orvane_wstring& text) noexcept
{
    // GetAsUTF8 and the conversion to std::string run before LogFilterLine is entered, so its own
    // try block would not cover them.
    try
    {
        LogFilterLine(logger, className, "Filter string (in UTF-8) is %s", text.IsNull() ? "<NULL>" : text.GetAsUTF8());
    }
    catch (...)
    {
    }
}

EncodedText EncodeWideString(const orvane_wstring& text, Support::EncodingType encoding)
{
    EncodedText encoded;
    if (text.IsNull())
    {
        return encoded;
    }
    // From here on even an empty text counts as not null: it differs from the null text by this
    // flag, not by its bytes.
    encoded.isNull = false;
    Support::IWideStringConverter& converter = Support::Platform::Get().GetWideStringConverter();
    const std::int32_t size = converter.GetEncodedLength(text, encoding);
    encoded.bytes.resize(static_cast<std::size_t>(std::max(size, 0)));
    bool truncated = false;
    const std::int32_t produced = converter.ConvertFromWString(text, encoded.bytes.data(), size, encoding, truncated);
    // The buffer was sized from the announced length, so it is cut to what was produced: 10
    // announced and 8 written leaves 8 bytes.
    encoded.bytes.resize(static_cast<std::size_t>(std::clamp(produced, 0, size)));
    return encoded;
}

bool TextBetweenQuotes(const orvane_wstring& text, const orvane_wstring& quote, orvane_wstring& between)
{
    if (text.IsNull() || quote.IsNull() || quote.IsEmpty())
    {
        return false;
    }
    const std::int32_t open = text.Find(quote);
    if (open < 0)
    {
        return false;
    }
    // The search resumes after the whole opening quote, which may be longer than one character.
    // With the text x"ab"c and the quote ", open is 1, start is 2 and close is 4, so two
    // characters, ab, are taken and x and c are ignored. On every false return the output argument
    // is left untouched.
    const std::int32_t start = open + quote.GetLength();
    const std::int32_t close = text.Find(quote, start);
    if (close < 0)
    {
        return false;
    }
    between = text.Substr(start, close - start);
    return true;
}

void LogFilterLine(Support::ILogger* logger, const char* className, const char* format, const std::string& value) noexcept
{
    try
    {
        // The trace and the logger are tested separately, so either can receive the line without
        // the other.
        if (Support::GetTraceWord() > 3)
        {
            Support::trace_printf(4, className, __FILE__, __LINE__, format, value.c_str());
        }
        if (logger != nullptr && logger->GetLogLevel() > Support::kLogLevelDebug)
        {
            logger->LogTrace(kDsiNamespace, className, "LogFilter", format, value.c_str());
        }
    }
    catch (...)
    {
        // A filter that cannot be logged still filters.
    }
}
} // namespace Orvane::DSI
