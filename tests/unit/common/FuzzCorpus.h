// The inputs of one fuzz corpus folder (tests/fuzz/corpus/<name>), sorted, for the unit tests that
// replay a fuzz target's corpus and its mutations.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace OrvaneTest
{
inline std::vector<std::string> ReadFuzzCorpus(const std::string& name)
{
    const std::filesystem::path folder = std::filesystem::path(ORVANE_TESTS_DIR) / "fuzz" / "corpus" / name;
    std::vector<std::string> inputs;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
    {
        std::ifstream in(entry.path(), std::ios::binary);
        inputs.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::sort(inputs.begin(), inputs.end());
    return inputs;
}
} // namespace OrvaneTest
