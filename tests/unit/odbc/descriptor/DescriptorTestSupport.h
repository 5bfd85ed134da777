// What the descriptor tests share: the typed-data objects installed, a message source, the
// SQLSTATE and message key of a handle's first record, and a statement double that records the
// descriptors it was told to drop.
#pragma once

#include "../OdbcTestSupport.h"
#include "odbc/descriptor/Descriptor.h"
#include "odbc/diagnostics/DiagManager.h"
#include "support/typed_data/TypedDataGlobals.h"
#include "support/typed_data/TypedDataObjectFactory.h"

#include <gtest/gtest.h>

#include <vector>

namespace OrvaneTest
{
class DescriptorTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        Orvane::Support::TypedDataObjectFactory factory;
        Orvane::Support::TypedDataGlobals::Install(factory);
    }

    std::shared_ptr<RecordingMessageSource> m_source = std::make_shared<RecordingMessageSource>();
};

// The SQLSTATE of the first record, or "" when there is none.
inline std::string FirstState(Orvane::ODBC::DiagManager& diagnostics)
{
    SQLWCHAR state[6] = {};
    if (diagnostics.GetDiagRec(1, state, nullptr, nullptr, 0, nullptr) != SQL_SUCCESS)
    {
        return "";
    }
    return Orvane::Support::orvane_wstring(reinterpret_cast<const char16_t*>(state)).GetAsUTF8();
}

// The message text of the first record ("[Test] <key>" from the recording source).
inline std::string FirstMessage(Orvane::ODBC::DiagManager& diagnostics)
{
    SQLWCHAR text[256] = {};
    if (diagnostics.GetDiagRec(1, nullptr, nullptr, text, 256, nullptr) != SQL_SUCCESS)
    {
        return "";
    }
    return Orvane::Support::orvane_wstring(reinterpret_cast<const char16_t*>(text)).GetAsUTF8();
}

// A field write a descriptor refuses: the value, and the SQLSTATE and message it posts.
struct FieldErrorCase
{
    SQLSMALLINT field;
    SQLPOINTER value;
    const char* state;
    const char* message;
};

class FakeDescriptorStatement : public Orvane::ODBC::IDescriptorStatement
{
public:
    void DropDescriptor(Orvane::ODBC::Descriptor& descriptor) override { dropped.push_back(&descriptor); }
    Orvane::Support::CriticalSection& GetStatementLock() override { return lock; }
    std::int32_t GetStatementOdbcVersion() override { return odbcVersion; }
    bool AreBookmarksOff() override { return bookmarksOff; }

    std::vector<Orvane::ODBC::Descriptor*> dropped;
    Orvane::Support::CriticalSection lock;
    std::int32_t odbcVersion = 380;
    bool bookmarksOff = true;
};

// An integer in a pointer's bits, as SQLSetDescField takes it.
template <typename T>
SQLPOINTER Carried(T value)
{
    return reinterpret_cast<SQLPOINTER>(static_cast<std::intptr_t>(value));
}
} // namespace OrvaneTest
