/*
 * Filters catalog rows by an identifier argument. The public constructor normalizes the argument
 * once through ProcessIdentifier, so Matches only compares finished text for each row. Clone
 * passes that finished text to the Processed constructor.
 */
#include "dsi/catalog/IDMetadataFilter.h"

#include "dsi/catalog/DSIMetadataRestrictionGenerator.h"

namespace Orvane::DSI
{
using Support::orvane_wstring;

namespace
{
// Null stays null, which Matches takes as no restriction. Blanks are trimmed only when no quoted
// text is found: abc followed by two blanks gives abc.
orvane_wstring ProcessIdentifier(const orvane_wstring& argument, const orvane_wstring& quote)
{
    if (argument.IsNull())
    {
        return argument;
    }
    orvane_wstring identifier;
    if (TextBetweenQuotes(argument, quote, identifier))
    {
        return identifier;
    }
    identifier = argument;
    identifier.TrimTrailingBlanks();
    return identifier;
}
} // namespace

IDMetadataFilter::IDMetadataFilter(DSIOutputMetadataColumnTag tag, const orvane_wstring& argument,
                                   const orvane_wstring& identifierQuote, bool isWide)
    : DSIStringMetadataFilter(tag, isWide), m_identifier(ProcessIdentifier(argument, identifierQuote))
{
}

// Takes the identifier as it is; processing it a second time could strip blanks or quotes that
// belong to the name.
IDMetadataFilter::IDMetadataFilter(DSIOutputMetadataColumnTag tag, const orvane_wstring& identifier, bool isWide,
                                   Processed)
    : DSIStringMetadataFilter(tag, isWide), m_identifier(identifier)
{
}

std::unique_ptr<DSIMetadataFilter> IDMetadataFilter::Clone() const
{
    return std::make_unique<IDMetadataFilter>(GetColumnTag(), m_identifier, IsWide(), Processed{});
}

bool IDMetadataFilter::Matches()
{
    if (m_identifier.IsNull())
    {
        return true;
    }
    const orvane_wstring value = GetValueText();
    // A NULL column value fails here, since the identifier is known to be non-null.
    return !value.IsNull() && value.IsEqual(m_identifier, false);
}

void IDMetadataFilter::LogFilter(Support::ILogger* logger)
{
    LogText(logger, "IDMetadataFilter", m_identifier);
}

void IDMetadataFilter::Accept(DSIMetadataRestrictionGenerator& generator)
{
    generator.Visit(*this);
}
} // namespace Orvane::DSI
