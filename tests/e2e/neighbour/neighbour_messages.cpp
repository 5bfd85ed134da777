// Another library's protobuf messages, generated for the full runtime from a common.proto of its
// own: loading this library registers "common.proto" in libprotobuf's generated pool.
#include "common.pb.h"

#include <google/protobuf/descriptor.h>

// 1 when a Greeting travels through its bytes unchanged and the generated pool holds this
// library's common.proto (its package, its message), 0 otherwise.
extern "C" __attribute__((visibility("default"))) int neighbour_round_trip()
{
    neighbour::Greeting greeting;
    greeting.set_text("hello");
    greeting.add_numbers(-7);
    greeting.add_numbers(1LL << 40);
    neighbour::Greeting back;
    if (!back.ParseFromString(greeting.SerializeAsString()) || back.text() != "hello" ||
        back.numbers_size() != 2 || back.numbers(1) != (1LL << 40))
    {
        return 0;
    }
    const google::protobuf::FileDescriptor* file =
        google::protobuf::DescriptorPool::generated_pool()->FindFileByName("common.proto");
    return file != nullptr && file->package() == "neighbour" &&
                   file->FindMessageTypeByName("Greeting") != nullptr &&
                   neighbour::Greeting::descriptor()->file() == file
               ? 1
               : 0;
}
