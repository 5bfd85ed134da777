#include "vazedez/base/ParseFromNetwork.h"

#include "orvane/vazedez/unknown_fields.h"

#include <cstdint>
#include <google/protobuf/io/coded_stream.h>

namespace Orvane::Vazedez::Protobuf
{

bool ParseFromNetwork(std::string_view bytes, google::protobuf::MessageLite& message)
{
    message.Clear();
    if (bytes.size() > kMaxAnswerBytes)
    {
        return false;
    }
    google::protobuf::io::CodedInputStream input(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                                 static_cast<int>(bytes.size()));
    input.SetRecursionLimit(kMaxNestingDepth);
    // A tag of 0 or an end-group tag stops the parse early; only a parse that reaches the end of
    // the input is a whole message.
    if (!message.MergeFromCodedStream(&input) || !input.ConsumedEntireMessage() ||
        input.CurrentPosition() != static_cast<int>(bytes.size()))
    {
        message.Clear();
        return false;
    }
    DropUnknownFields(message);
    return true;
}

void DropUnknownFields(google::protobuf::MessageLite& message)
{
    // The runtime keeps unknown fields of proto3 messages; the walk generated from the schema
    // clears them at every depth.
    ClearUnknownFields(message);
}

} // namespace Orvane::Vazedez::Protobuf
