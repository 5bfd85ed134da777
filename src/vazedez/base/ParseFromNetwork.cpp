#include "vazedez/base/ParseFromNetwork.h"

#include "orvane/vazedez/common.pb.h"

#include <cstdint>
#include <google/protobuf/descriptor.h>
#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/unknown_field_set.h>

namespace Orvane::Vazedez::Protobuf
{

namespace
{

void ClearOwnUnknownFields(google::protobuf::Message& message, const google::protobuf::Reflection& reflection)
{
    if (!reflection.GetUnknownFields(message).empty())
    {
        reflection.MutableUnknownFields(&message)->Clear();
    }
}

void ClearOwnUnknownFields(google::protobuf::Message& message)
{
    ClearOwnUnknownFields(message, *message.GetReflection());
}

// The reflection of a generated message type, looked up once: a frame holds tens of thousands of
// messages of four types.
template <typename Type> const google::protobuf::Reflection& ReflectionOf()
{
    static const google::protobuf::Reflection* const reflection = Type::GetReflection();
    return *reflection;
}

// Frames hold nearly every message of a large answer; walking them with the generated
// accessors instead of reflection keeps the walk a small part of the cost of the parse.
void DropFrameUnknownFields(Frame& frame)
{
    const google::protobuf::Reflection& rowReflection = ReflectionOf<Row>();
    const google::protobuf::Reflection& columnReflection = ReflectionOf<ColumnValue>();
    const google::protobuf::Reflection& valueReflection = ReflectionOf<TypedValue>();
    ClearOwnUnknownFields(frame, ReflectionOf<Frame>());
    for (Row& row : *frame.mutable_rows())
    {
        ClearOwnUnknownFields(row, rowReflection);
        for (ColumnValue& column : *row.mutable_value())
        {
            ClearOwnUnknownFields(column, columnReflection);
            for (TypedValue& value : *column.mutable_value())
                ClearOwnUnknownFields(value, valueReflection);
            for (TypedValue& value : *column.mutable_array_value())
                ClearOwnUnknownFields(value, valueReflection);
            if (column.has_scalar_value())
                ClearOwnUnknownFields(*column.mutable_scalar_value(), valueReflection);
        }
    }
}

} // namespace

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
    // The runtime keeps unknown fields of proto3 messages; this walk clears them at every depth.
    using google::protobuf::FieldDescriptor;
    if (message.GetDescriptor() == Frame::descriptor())
    {
        DropFrameUnknownFields(static_cast<Frame&>(message));
        return;
    }
    ClearOwnUnknownFields(message);
    const google::protobuf::Reflection* reflection = message.GetReflection();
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
