// The environment base: its properties, the output-NTS rule, and reads that stay valid while
// another thread replaces the value.
#include "../common/TestDSIObjects.h"
#include "PropertyText.h"
#include "dsi/DSIException.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

using namespace Orvane;
using namespace Orvane::Support;
using OrvaneTest::ExpectedProperty;
using OrvaneTest::PropertyText;

TEST(DSIEnvironment, EveryPropertyStartsAtItsDefaultAndTheClientKindIsLeftToTheOdbcLayer)
{
    OrvaneTest::TestDSITree tree;
    DSI::IEnvironment& environment = *tree.environment;
    const ExpectedProperty expected[] = {
        {1, kAttrUint32, "1"}, {2, kAttrUint16, "0"}, {3, kAttrInt32, "3"}, {5, kAttrWstring, ""}, {6, kAttrWstring, ""},
    };
    // The list leaves out id 4, and the client kind is checked separately below because it has no
    // default.
    for (const ExpectedProperty& property : expected)
    {
        const auto value = environment.GetProperty(property.id);
        EXPECT_EQ(value->GetType(), property.kind) << property.id;
        EXPECT_EQ(PropertyText(*value), property.value) << property.id;
    }
    // Both ids are refused for now: the client kind because nobody has set it, and 7 because it
    // lies past the highest id listed. The braces give both elements one type, which the
    // initializer list needs.
    for (const std::int32_t id : {std::int32_t{DSI::kEnvClientKind}, std::int32_t{7}})
    {
        try
        {
            environment.GetProperty(id);
            ADD_FAILURE() << id;
        }
        catch (const DSI::DSIException& e)
        {
            EXPECT_EQ(e.GetMessageKeyOrText().GetAsUTF8(), "DSIEnvPropNotFound");
            EXPECT_EQ(e.GetMessageParameters().at(0).GetAsUTF8(), std::to_string(id));
        }
    }
    // Setting the client kind is what creates it, so the read that threw a moment ago now
    // succeeds, even for the value 0.
    environment.SetProperty(DSI::kEnvClientKind, MakeNewInt32AttributeData(0));
    EXPECT_EQ(PropertyText(*environment.GetProperty(DSI::kEnvClientKind)), "0");
    environment.SetProperty(DSI::kEnvOdbcVersion, MakeNewInt32AttributeData(380));
    EXPECT_EQ(PropertyText(*environment.GetProperty(DSI::kEnvOdbcVersion)), "380");
    EXPECT_EQ(environment.GetParentDriver(), &tree.driver);
    // The environment has no message source of its own here; it passes on the driver's.
    EXPECT_EQ(environment.GetMessageSource(), tree.driver.GetMessageSource());
}

TEST(DSIEnvironment, OutputNtsAcceptsAnyTrueValueAndRefusesFalseOfEitherKind)
{
    OrvaneTest::TestDSITree tree;
    DSI::IEnvironment& environment = *tree.environment;
    // Kept so that the checks below can compare pointers. They prove that an accepted value is not
    // stored at all: even after setting 7 the property is the original object.
    const auto original = environment.GetProperty(DSI::kEnvOutputNts);
    // The plus sign turns each lambda into a plain function pointer, giving the list one element
    // type. Each call makes a new attribute to hand over.
    for (auto make : {+[] { return MakeNewUInt32AttributeData(1); }, +[] { return MakeNewInt32AttributeData(1); },
                      +[] { return MakeNewUInt32AttributeData(7); }})
    {
        environment.SetProperty(DSI::kEnvOutputNts, make());
        EXPECT_EQ(environment.GetProperty(DSI::kEnvOutputNts), original);
    }
    for (auto make : {+[] { return MakeNewUInt32AttributeData(0); }, +[] { return MakeNewInt32AttributeData(0); }})
    {
        try
        {
            environment.SetProperty(DSI::kEnvOutputNts, make());
            ADD_FAILURE();
        }
        catch (const ErrorException& e)
        {
            EXPECT_EQ(e.GetMessageKeyOrText().GetAsUTF8(), "EnvAttrOutputNtsNotSupported");
            EXPECT_EQ(e.GetDiagState(), DIAG_OPTL_FEAT_NOT_IMPLD);
            EXPECT_EQ(e.GetComponentId(), DSI_ERROR);
        }
        // A refused false leaves the property at 1.
        EXPECT_EQ(PropertyText(*environment.GetProperty(DSI::kEnvOutputNts)), "1");
    }
}

TEST(DSIEnvironment, AValueReadStaysValidWhileAnotherThreadReplacesIt)
{
    OrvaneTest::TestDSITree tree;
    DSI::IEnvironment& environment = *tree.environment;
    std::atomic<bool> done{false};
    std::thread writer(
        [&]
        {
            for (int i = 0; i < 2000; ++i)
            {
                environment.SetProperty(DSI::kEnvApplicationKey,
                                        MakeNewWStringAttributeData(orvane_wstring("key " + std::to_string(i))));
            }
            // Set only after the last write, so the reader keeps going for as long as values are
            // being replaced.
            done = true;
        });
    int reads = 0;
    // The second condition guarantees at least one read even if the writer finishes before the
    // loop begins.
    while (!done || reads == 0)
    {
        // The returned pointer is held for the whole check, since the writer may replace the
        // property between the calls below.
        const auto value = environment.GetProperty(DSI::kEnvApplicationKey);
        // Empty is allowed because the first read may come before the first write. Anything else
        // must begin with "key".
        EXPECT_TRUE(value->GetWStringValue().GetAsUTF8().rfind("key", 0) == 0 || value->GetWStringValue().IsEmpty());
        ++reads;
    }
    // The thread uses the environment and the flag by reference, so it must end before they go out
    // of scope. Destroying a thread that was not joined would also end the program.
    writer.join();
}
