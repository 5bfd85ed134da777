// Installs the standard typed-data objects for tests that create metadata and values.
#pragma once

#include "support/typed_data/TypedDataGlobals.h"
#include "support/typed_data/TypedDataObjectFactory.h"

#include <gtest/gtest.h>

class TypedDataTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        Orvane::Support::TypedDataObjectFactory factory;
        Orvane::Support::TypedDataGlobals::Install(factory);
    }
};
