// libprotobuf's own lines (an answer's invalid UTF-8) reach the driver's log, not the
// application's standard error, and the handler before the route comes back after it.
#include "../../common/CapturingLogger.h"
#include "WireBytes.h"
#include "orvane/vazedez/common.pb.h"
#include "vazedez/base/ParseFromNetwork.h"
#include "vazedez/base/QNProtobufLogRoute.h"

#include <gtest/gtest.h>

namespace pb = Orvane::Vazedez::Protobuf;

TEST(ProtobufLogRoute, LibprotobufLinesGoToTheDriverLogWhileTheRouteLasts)
{
    google::protobuf::LogHandler* const before = google::protobuf::SetLogHandler(nullptr);
    google::protobuf::SetLogHandler(before);
    OrvaneTest::CapturingLogger logger;
    {
        Orvane::Vazedez::QNProtobufLogRoute route(&logger);
        testing::internal::CaptureStderr();
        pb::WireMessage message;
        EXPECT_FALSE(pb::ParseFromNetwork(WireTest::Bytes("0a 02 c3 28"), message));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    }
    const std::vector<std::string> errors = logger.Texts(Orvane::Support::kLogLevelError);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("invalid UTF-8"), std::string::npos) << errors[0];
    EXPECT_EQ(google::protobuf::SetLogHandler(before), before) << "the earlier handler is back";
}
