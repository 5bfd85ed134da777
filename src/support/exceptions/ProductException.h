// General errors of the product: DIAG_GENERAL_ERROR, component 3, a message key.
#pragma once

#include "support/exceptions/ErrorException.h"

namespace Orvane::Support
{
class ProductException : public ErrorException
{
public:
    explicit ProductException(const orvane_wstring& messageKey);
    ProductException(const orvane_wstring& messageKey, const MessageParameters& msgParams);

protected:
    using ErrorException::ErrorException;
};

// A failure during start-up; the text stands in the place of the message key.
class StartupInitException : public ProductException
{
public:
    explicit StartupInitException(const orvane_wstring& text);
};

class NumberConversionException : public ProductException
{
public:
    using ProductException::ProductException;
};

class NumberConversionInvalidDataException : public NumberConversionException
{
public:
    using NumberConversionException::NumberConversionException;
};

class NumberConversionOutOfRangeException : public NumberConversionException
{
public:
    using NumberConversionException::NumberConversionException;
};
} // namespace Orvane::Support
