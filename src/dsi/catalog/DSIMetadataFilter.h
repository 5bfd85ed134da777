// A filter bound to one catalog column: the caller reads the current row's value of the column
// into the filter's typed value, then asks whether the row passes. The same filters fill the
// restriction map the driver's source receives.
#pragma once

#include "dsi/catalog/DSIOutputMetadataColumnTag.h"
#include "support/text/EncodingType.h"
#include "support/text/orvane_wstring.h"

#include <memory>
#include <vector>

namespace Orvane::Support
{
class ILogger;
class SqlData;
class SqlTypeMetadata;
} // namespace Orvane::Support

namespace Orvane::DSI
{
class DSIMetadataRestrictionGenerator;

class DSIMetadataFilter
{
public:
    explicit DSIMetadataFilter(DSIOutputMetadataColumnTag tag) : m_tag(tag) {}
    virtual ~DSIMetadataFilter() = default;
    DSIMetadataFilter(const DSIMetadataFilter&) = delete;
    DSIMetadataFilter& operator=(const DSIMetadataFilter&) = delete;

    // A filter equal to this one; the base refuses with "InvalidOperation".
    virtual std::unique_ptr<DSIMetadataFilter> Clone() const;
    // Whether the value now in GetSqlData passes.
    virtual bool Matches() = 0;
    virtual Support::SqlData& GetSqlData() = 0;
    // Writes the filter's value to the trace and the logger; never throws.
    virtual void LogFilter(Support::ILogger* logger) = 0;
    virtual void Accept(DSIMetadataRestrictionGenerator& generator) = 0;

    DSIOutputMetadataColumnTag GetColumnTag() const { return m_tag; }

private:
    DSIOutputMetadataColumnTag m_tag;
};

// The base of the text filters: a wide (SQL_WVARCHAR) or narrow (SQL_VARCHAR) value holder.
class DSIStringMetadataFilter : public DSIMetadataFilter
{
public:
    DSIStringMetadataFilter(DSIOutputMetadataColumnTag tag, bool isWide);
    ~DSIStringMetadataFilter() override;

    Support::SqlData& GetSqlData() override { return *m_value; }
    bool IsWide() const { return m_isWide; }

protected:
    // The value now held as wide text; a NULL value (or none at all) is the null text.
    Support::orvane_wstring GetValueText();
    Support::EncodingType GetEncoding() const { return m_encoding; }
    // Writes "Filter string (in UTF-8) is ..." for the class.
    void LogText(Support::ILogger* logger, const char* className, const Support::orvane_wstring& text) noexcept;

private:
    bool m_isWide;
    std::unique_ptr<Support::SqlTypeMetadata> m_metadata;
    std::unique_ptr<Support::SqlData> m_value;
    Support::EncodingType m_encoding;
};

// A text in an encoding: null stays null.
struct EncodedText
{
    bool isNull = true;
    std::vector<unsigned char> bytes;
};
EncodedText EncodeWideString(const Support::orvane_wstring& text, Support::EncodingType encoding);

// The text strictly between the first two occurrences of a non-empty quote, when it has two.
bool TextBetweenQuotes(const Support::orvane_wstring& text, const Support::orvane_wstring& quote,
                       Support::orvane_wstring& between);

// Writes one filter line to the trace (level 4) and, at trace level, the logger; never throws.
void LogFilterLine(Support::ILogger* logger, const char* className, const char* format, const std::string& value) noexcept;
} // namespace Orvane::DSI
