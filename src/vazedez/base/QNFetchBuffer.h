// Where one fetch answer lands: the client's Fetch writes the raw answer or, when the exchange
// failed, the error, and never throws; the result set that reads the buffer raises the error. A
// dialect's result set derives from it to keep what it parsed out of the answer.
#pragma once

#include "support/exceptions/ErrorException.h"

#include <memory>
#include <string>

namespace Orvane::Vazedez
{
class QNFetchBuffer
{
public:
    QNFetchBuffer() = default;
    QNFetchBuffer(const QNFetchBuffer&) = delete;
    QNFetchBuffer& operator=(const QNFetchBuffer&) = delete;
    virtual ~QNFetchBuffer() = default;

    // Forgets the answer and the error of an earlier fetch.
    virtual void Clear()
    {
        answer.clear();
        error.reset();
    }
    void SetError(const Support::ErrorException& failure) { error = std::make_unique<Support::ErrorException>(failure); }
    bool HasError() const { return error != nullptr; }
    // Throws a copy of the stored error, if there is one.
    void RaiseIfFailed() const
    {
        if (error)
        {
            throw Support::ErrorException(*error);
        }
    }

    std::string answer;
    std::unique_ptr<Support::ErrorException> error;
};
} // namespace Orvane::Vazedez
