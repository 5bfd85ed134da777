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
    std::string sqlState; // the custom state when there is one
    std::int32_t component = 0;
    std::int32_t nativeCode = 0;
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
        failure.sqlState = e.GetCustomState().IsSet() ? std::string(e.GetCustomState().GetState())
                                                      : std::string(Orvane::Support::GetSqlState(e.GetDiagState()));
        failure.nativeCode = e.GetNativeErrorCode();
        failure.component = e.GetComponentId();
    }
    return failure;
}
} // namespace OrvaneTest
