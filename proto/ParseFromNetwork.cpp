#include "ParseFromNetwork.h"

#include <cstdint>
#include <google/protobuf/descriptor.h>
#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/unknown_field_set.h>

namespace Orvane::Vazedez::Protobuf
{

bool ParseFromNetwork(std::string_view bytes, google::protobuf::Message& message)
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

void DropUnknownFields(google::protobuf::Message& message)
{
    // The runtime keeps unknown fields of proto3 messages; this walk visits only message-typed
    // fields and allocates nothing, so it stays cheap on large frames.
    const google::protobuf::Reflection* reflection = message.GetReflection();
    if (!reflection->GetUnknownFields(message).empty())
    {
        reflection->MutableUnknownFields(&message)->Clear();
    }
    using google::protobuf::FieldDescriptor;
    const google::protobuf::Descriptor* descriptor = message.GetDescriptor();
    for (int i = 0; i < descriptor->field_count(); ++i)
    {
        const FieldDescriptor* field = descriptor->field(i);
        // Map entries of string pairs cannot hold unknown fields; the map parser drops them.
        if (field->cpp_type() != FieldDescriptor::CPPTYPE_MESSAGE || field->is_map())
        {
            continue;
        }
        if (field->is_repeated())
        {
            const int size = reflection->FieldSize(message, field);
            for (int j = 0; j < size; ++j)
            {
                DropUnknownFields(*reflection->MutableRepeatedMessage(&message, field, j));
            }
        }
        else if (reflection->HasField(message, field))
        {
            DropUnknownFields(*reflection->MutableMessage(&message, field));
        }
    }
}

} // namespace Orvane::Vazedez::Protobuf
