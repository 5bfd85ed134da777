// The typed-data objects that process-wide start-up installs from the driver and removes again.
#include "../common/TestDSIObjects.h"
#include "dsi/SharedSingletonManager.h"
#include "support/typed_data/SqlCDataPool.h"
#include "support/typed_data/SqlTypeMetadataFactory.h"
#include "support/typed_data/SqlTypeUtilities.h"
#include "support/typed_data/TypedDataGlobals.h"
#include "support/typed_data/TypedDataObjectFactory.h"

#include <gtest/gtest.h>

using namespace Orvane;

namespace
{
// Counts the calls that ask the driver for its object factory, which shows how often start-up
// really installs the typed-data objects.
int g_factoriesCreated = 0;

// A driver type: code 1234 is the driver's own SQL type.
class DriverTypes : public Support::SqlTypeMetadataFactory
{
public:
    std::unique_ptr<Support::SqlTypeMetadata> CreateNewCustomSqlTypeMetadata(std::int16_t code, bool,
                                                                             bool) override
    {
        // Null means that the code is not the driver's own. The standard codes asked for in the
        // test still get their usual metadata from the base factory.
        if (code != 1234)
        {
            return nullptr;
        }
        auto metadata = std::make_unique<Support::SqlTypeMetadata>();
        metadata->SetTypeName(Support::orvane_wstring("DRIVER_TYPE"));
        return metadata;
    }
};

class DriverObjects : public Support::TypedDataObjectFactory
{
public:
    // Start-up reaches DriverTypes through this chain: the driver gives the object factory, which
    // gives the metadata factory that TypedDataGlobals then returns.
    std::unique_ptr<Support::SqlTypeMetadataFactory> CreateSqlTypeMetadataFactory() override
    {
        return std::make_unique<DriverTypes>();
    }
};

class TestDriver : public OrvaneTest::TestDSIDriver
{
public:
    std::unique_ptr<Support::TypedDataObjectFactory> CreateTypedDataObjectFactory() override
    {
        ++g_factoriesCreated;
        return std::make_unique<DriverObjects>();
    }
};

// Matches the signature SetDriverFactory takes; the reference parameter is left as it came.
std::unique_ptr<DSI::IDriver> MakeDriver(const void*&)
{
    return std::make_unique<TestDriver>();
}
} // namespace

TEST(StartUpTypedData, InstallsTheDriversObjectsAndRemovesThem)
{
    DSI::SharedSingletonManager::SetDriverFactory(&MakeDriver);
    g_factoriesCreated = 0;
    for (int round = 0; round < 2; ++round)
    {
        DSI::SharedSingletonManager::Initialize();
        // The second start only raises the count, so the first stop below must leave the objects
        // installed and the second removes them.
        DSI::SharedSingletonManager::Initialize();
        ASSERT_TRUE(Support::TypedDataGlobals::IsInstalled());
        EXPECT_NE(Support::SqlCDataPool::GetInstance(), nullptr);
        auto& types = Support::TypedDataGlobals::GetSqlTypeMetadataFactory();
        EXPECT_EQ(types.CreateNewSqlTypeMetadata(1234)->GetTypeName().GetAsUTF8(), "DRIVER_TYPE");
        // Codes -9 and 12 are ODBC's SQL_WVARCHAR and SQL_VARCHAR: the wide type takes UTF-16, the
        // narrow one the ANSI encoding in force.
        EXPECT_EQ(types.CreateNewSqlTypeMetadata(-9)->GetEncoding(), Support::kEncUtf16Le);
        EXPECT_EQ(types.CreateNewSqlTypeMetadata(12)->GetEncoding(),
                  Support::orvane_wstring::GetAnsiEncoding());
        DSI::SharedSingletonManager::Uninitialize();
        EXPECT_TRUE(Support::TypedDataGlobals::IsInstalled());
        DSI::SharedSingletonManager::Uninitialize();
        EXPECT_FALSE(Support::TypedDataGlobals::IsInstalled());
        EXPECT_EQ(Support::SqlCDataPool::GetInstance(), nullptr);
    }
    // Two rounds with two starts each make four starts but two installations.
    EXPECT_EQ(g_factoriesCreated, 2);
    // The factory setting is process-wide, so it is cleared for the tests that follow.
    DSI::SharedSingletonManager::SetDriverFactory(nullptr);
}
