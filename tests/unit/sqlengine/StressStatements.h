// Statements at the limits of the parser, shared by the tests of both generators: long chains of
// one operator and the deepest nesting accepted, generated on a worker thread's stack.
#pragma once

#include "../common/Sanitized.h"
#include "SqlEngineTestSupport.h"
#include "sqlengine/PSNestingDepth.h"

#include <cstddef>
#include <functional>
#include <pthread.h>
#include <string>
#include <vector>

namespace Orvane::SQLEngine::Testing
{
inline std::string Repeat(const std::string& text, std::size_t count)
{
    std::string repeated;
    repeated.reserve(text.size() * count);
    for (std::size_t i = 0; i < count; ++i)
    {
        repeated += text;
    }
    return repeated;
}

// SELECT a FROM t WHERE x = 0 OR x = 1 OR ... with the given number of terms.
inline std::string LongOrChain(std::size_t terms)
{
    std::string sql = "SELECT a FROM t WHERE x = 0";
    for (std::size_t i = 1; i < terms; ++i)
    {
        sql += " OR x = 1";
    }
    return sql;
}

// A nest of unary minus signs and one of CASE expressions, each just inside the nesting limit.
inline std::vector<std::string> DeepestAcceptedStatements()
{
    const std::size_t depth = kPSMaxNestingDepth - 10;
    std::string negated = "x";
    std::string cases = "x";
    for (std::size_t i = 0; i < depth; ++i)
    {
        negated = "-(" + negated + ")";
    }
    for (std::size_t i = 0; i < depth / 3; ++i)
    {
        cases = "CASE WHEN a = 1 THEN " + cases + " ELSE 2 END";
    }
    return {"SELECT " + negated + " FROM t", "SELECT " + cases + " FROM t"};
}

// Parses and generates the statement on a thread with a worker's stack: "" when that works, else
// the failure's key (or "no text").
inline std::string ParseAndGenerateOnAWorkerStack(const std::string& sql,
                                                  const std::function<std::string(PSParseNode*)>& generate)
{
#if defined(ORVANE_TEST_SANITIZED)
    constexpr std::size_t kStack = 4 * 1024 * 1024; // sanitizer frames are several times larger
#else
    constexpr std::size_t kStack = 512 * 1024;
#endif
    struct Job
    {
        const std::string& sql;
        const std::function<std::string(PSParseNode*)>& generate;
        std::string outcome;
    } job{sql, generate, ""};
    const auto run = [](void* argument) -> void*
    {
        auto* job = static_cast<Job*>(argument);
        try
        {
            auto tree = Parse(job->sql);
            job->outcome = job->generate(tree->GetRoot()).empty() ? "no text" : "";
        }
        catch (const Support::ErrorException& e)
        {
            job->outcome = Key(e);
        }
        return nullptr;
    };
    pthread_attr_t attributes;
    pthread_t thread;
    if (pthread_attr_init(&attributes) != 0 || pthread_attr_setstacksize(&attributes, kStack) != 0 ||
        pthread_create(&thread, &attributes, run, &job) != 0)
    {
        return "no thread";
    }
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
    return job.outcome;
}
} // namespace Orvane::SQLEngine::Testing
