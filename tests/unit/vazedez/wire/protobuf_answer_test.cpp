// Reading an answer's envelope where it was received: the same envelopes pass and fail as the
// bounded parse of a whole WireMessage would have them.
#include "WireBytes.h"
#include "orvane/vazedez/common.pb.h"
#include "orvane/vazedez/responses.pb.h"
#include "support/exceptions/ErrorException.h"
#include "vazedez/wire/QNProtobufAnswer.h"

#include <gtest/gtest.h>
#include <string>

namespace pb = Orvane::Vazedez::Protobuf;
using WireTest::Bytes;

namespace
{
// A length-delimited field of number field holding bytes.
std::string Field(int field, const std::string& bytes)
{
    return std::string(1, static_cast<char>(field << 3 | 2)) + static_cast<char>(bytes.size()) + bytes;
}

const std::string& Name()
{
    static const std::string name = Field(1, "org.apache.calcite.avatica.proto.Responses$FetchResponse");
    return name;
}

std::string Fetch(std::uint64_t offset)
{
    pb::FetchResponse response;
    response.mutable_frame()->set_offset(offset);
    return response.SerializeAsString();
}
} // namespace

TEST(ProtobufAnswer, EnvelopesAreReadAsTheBoundedParseReadsThem)
{
    const struct
    {
        const char* what;
        std::string answer;
        std::int64_t offset; // of the frame read; -1: the answer is refused
    } cases[] = {
        {"name then message", Name() + Field(2, Fetch(7)), 7},
        {"message then name", Field(2, Fetch(7)) + Name(), 7},
        {"unknown fields skipped", Bytes("18 05") + Name() + Bytes("25 01 02 03 04") + Field(2, Fetch(7)), 7},
        {"the last message holds", Name() + Field(2, Fetch(1)) + Field(2, Fetch(9)), 9},
        {"name not UTF-8", Field(1, "\xff") + Field(2, Fetch(7)), -1},
        {"message cut short", Name() + Bytes("12 40 08 07"), -1},
        {"bytes after a zero tag", Name() + Field(2, Fetch(7)) + Bytes("00 01"), -1},
        {"an end-group tag", Name() + Bytes("0c") + Field(2, Fetch(7)), -1},
        {"an unterminated length", Name() + Bytes("12 ff ff"), -1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        pb::FetchResponse response;
        if (c.offset < 0)
        {
            EXPECT_THROW(Orvane::Vazedez::ReadAnswer(c.answer, "FetchRequest", response),
                         Orvane::Support::ErrorException);
            continue;
        }
        Orvane::Vazedez::ReadAnswer(c.answer, "FetchRequest", response);
        EXPECT_EQ(response.frame().offset(), static_cast<std::uint64_t>(c.offset));
    }
}
