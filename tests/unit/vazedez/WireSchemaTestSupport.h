// The wire schema as the tests read it: the descriptor set protoc wrote beside the driver's
// message classes, built into a descriptor pool of the tests' own (the driver's lite classes put
// nothing into libprotobuf's generated pool), and messages of that pool standing in for the
// reflection the lite classes lack: a message's text, the comparison of two messages.
#pragma once

#include <fstream>
#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/dynamic_message.h>
#include <google/protobuf/message.h>
#include <google/protobuf/message_lite.h>
#include <google/protobuf/util/message_differencer.h>
#include <memory>
#include <stdexcept>
#include <string>

namespace OrvaneTest
{
// The schema's files as protoc described them at build time.
inline const google::protobuf::FileDescriptorSet& WireSchemaFiles()
{
    static const google::protobuf::FileDescriptorSet files = []
    {
        std::ifstream in(ORVANE_PROTO_DESCRIPTOR_SET, std::ios::binary);
        google::protobuf::FileDescriptorSet read;
        if (!read.ParseFromIstream(&in))
        {
            throw std::runtime_error("cannot read " ORVANE_PROTO_DESCRIPTOR_SET);
        }
        return read;
    }();
    return files;
}

// The schema's files built into a pool of the tests' own.
inline const google::protobuf::DescriptorPool& WireSchemaPool()
{
    static const std::unique_ptr<const google::protobuf::DescriptorPool> pool = []
    {
        auto built = std::make_unique<google::protobuf::DescriptorPool>();
        for (const google::protobuf::FileDescriptorProto& file : WireSchemaFiles().file())
        {
            if (built->BuildFile(file) == nullptr)
            {
                throw std::runtime_error("the schema file " + file.name() + " does not build");
            }
        }
        return built;
    }();
    return *pool;
}

// The type of the pool by its full name; throws for a name the schema does not define.
inline const google::protobuf::Descriptor& WireSchemaType(const std::string& fullName)
{
    const google::protobuf::Descriptor* type = WireSchemaPool().FindMessageTypeByName(fullName);
    if (type == nullptr)
    {
        throw std::runtime_error("the schema has no message type " + fullName);
    }
    return *type;
}

// An empty message of the pool's type of that full name.
inline std::unique_ptr<google::protobuf::Message> NewReflectedMessage(const std::string& fullName)
{
    static google::protobuf::DynamicMessageFactory factory(&WireSchemaPool());
    return std::unique_ptr<google::protobuf::Message>(factory.GetPrototype(&WireSchemaType(fullName))->New());
}

// message read into a message of the pool of its type: its fields, the unknown ones too, open to
// reflection.
inline std::unique_ptr<google::protobuf::Message> Reflected(const google::protobuf::MessageLite& message)
{
    std::unique_ptr<google::protobuf::Message> reflected = NewReflectedMessage(message.GetTypeName());
    if (!reflected->ParseFromString(message.SerializeAsString()))
    {
        throw std::runtime_error("a " + message.GetTypeName() + " does not read back");
    }
    return reflected;
}

// The text of message (its fields, unknown ones by number), for the messages of a failed check.
inline std::string DebugText(const google::protobuf::MessageLite& message)
{
    return Reflected(message)->DebugString();
}

inline std::string ShortDebugText(const google::protobuf::MessageLite& message)
{
    return Reflected(message)->ShortDebugString();
}

// Whether two messages of one type hold the same fields, unknown ones included.
inline bool SameMessage(const google::protobuf::MessageLite& a, const google::protobuf::MessageLite& b)
{
    return a.GetTypeName() == b.GetTypeName() &&
           google::protobuf::util::MessageDifferencer::Equals(*Reflected(a), *Reflected(b));
}
} // namespace OrvaneTest
