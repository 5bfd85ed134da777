// The listener of one single-value conversion, on the converter's stack: it keeps a heap copy of
// the most severe result posted (an error is never replaced by a later warning; among results of
// the same severity the later one counts) and hands it to the caller.
#pragma once

#include "support/conversion/IWarningListener.h"

#include <memory>

namespace Orvane::Support
{
class SimpleWarningListener : public IWarningListener
{
public:
    void PostResult(const ConversionResult& result) override;

    // The held result, or null after a clean conversion; the listener then holds nothing.
    std::unique_ptr<ConversionResult> TakeResult() { return std::move(m_result); }
    const ConversionResult* GetResult() const { return m_result.get(); }
    bool HasError() const { return m_result && !IsWarningResult(*m_result); }

private:
    std::unique_ptr<ConversionResult> m_result;
};

// A single owner of one heap result that the caller hands over as a plain pointer (as the
// converters return them); Assign and Reset keep the held result when given it again.
class OwnedConversionResult
{
public:
    OwnedConversionResult() = default;
    explicit OwnedConversionResult(std::unique_ptr<ConversionResult> result) : m_result(std::move(result)) {}

    OwnedConversionResult& Assign(ConversionResult* result)
    {
        Reset(result);
        return *this;
    }
    void Reset(ConversionResult* result)
    {
        if (result != m_result.get())
        {
            m_result.reset(result);
        }
    }
    ConversionResult* Get() const { return m_result.get(); }
    std::unique_ptr<ConversionResult> Release() { return std::move(m_result); }

private:
    std::unique_ptr<ConversionResult> m_result;
};
} // namespace Orvane::Support
