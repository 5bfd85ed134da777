// Where one fetch answer lands: the client's Fetch writes the raw answer or, when the exchange
// failed, the error, and never throws; the result set that reads the buffer raises the error. A
// dialect's result set derives from it to keep what it parsed out of the answer. The answer's
// memory comes from the answers of buffers gone and goes back to them (SpareAnswers): each
// statement's answers land in memory the statement before it received into.
#pragma once

#include "support/exceptions/ErrorException.h"
#include "vazedez/base/QNAnswerDeadline.h"
#include "vazedez/base/QNSpareBuffers.h"

#include <cstddef>
#include <memory>
#include <string>

namespace Orvane::Vazedez
{
// The kept memory of answers: a few frames' worth.
inline QNSpareBuffers<std::string>& SpareAnswers()
{
    // Never destroyed: a buffer may go after the process's statics have.
    static auto& spare = *new QNSpareBuffers<std::string>(std::size_t{32} * 1024 * 1024);
    return spare;
}

class QNFetchBuffer
{
public:
    QNFetchBuffer() : answer(SpareAnswers().Take()) {}
    QNFetchBuffer(const QNFetchBuffer&) = delete;
    QNFetchBuffer& operator=(const QNFetchBuffer&) = delete;
    virtual ~QNFetchBuffer() { SpareAnswers().Give(answer); }

    // Forgets the answer and the error of an earlier fetch.
    virtual void Clear()
    {
        answer.clear();
        error.reset();
        deadline = QNAnswerDeadline();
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
    // The end of the fetch's time limit, which the reading of the answer keeps to.
    QNAnswerDeadline deadline;
};
} // namespace Orvane::Vazedez
