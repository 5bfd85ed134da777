// Helpers of the Vazedez tests: what a thrown ErrorException carried.
#pragma once

#include "support/exceptions/ErrorException.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace OrvaneTest
{
struct Failure
{
    bool thrown = false;
    std::string key;
    std::vector<std::string> parameters;
    std::string sqlState;
    std::int32_t component = 0;
};

// Runs the body and tells what ErrorException came out of it (nothing thrown: thrown is false).
inline Failure FailureOf(const std::function<void()>& body)
{
    Failure failure;
    try
    {
        body();
    }
    catch (const Orvane::Support::ErrorException& e)
    {
        failure.thrown = true;
        failure.key = e.GetMessageKeyOrText().GetAsUTF8();
        for (const auto& parameter : e.GetMessageParameters())
        {
            failure.parameters.push_back(parameter.GetAsUTF8());
        }
        failure.sqlState = std::string(Orvane::Support::GetSqlState(e.GetDiagState()));
        failure.component = e.GetComponentId();
    }
    return failure;
}
} // namespace OrvaneTest
