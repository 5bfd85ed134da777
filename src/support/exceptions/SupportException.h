// Exceptions of the Support layer built from a Support error descriptor (component 3).
#pragma once

#include "support/exceptions/ErrorException.h"
#include "support/exceptions/SupportError.h"

namespace Orvane::Support
{
// Carries a SupportError into an ErrorException and is the root of the type-related errors below.
// The derived classes inherit its constructors and add no data, so they differ only in what a
// catch clause selects: BadTypeMetadataException also catches the precision and scale errors, but
// not InvalidTypeConversionException.
class SupportException : public ErrorException
{
public:
    explicit SupportException(const SupportError& error);
    SupportException(const SupportError& error, const MessageParameters& msgParams);
};

class InvalidTypeConversionException : public SupportException
{
public:
    using SupportException::SupportException;
};

class BadTypeMetadataException : public SupportException
{
public:
    using SupportException::SupportException;
};

class BadPrecisionException : public BadTypeMetadataException
{
public:
    using BadTypeMetadataException::BadTypeMetadataException;
};

class BadScaleException : public BadTypeMetadataException
{
public:
    using BadTypeMetadataException::BadTypeMetadataException;
};
} // namespace Orvane::Support
