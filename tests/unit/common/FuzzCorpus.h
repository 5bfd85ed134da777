// The inputs of one fuzz corpus folder (tests/fuzz/corpus/<name>), sorted, for the unit tests that
// replay a fuzz target's corpus and its mutations.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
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

// A corpus input with one to three single-character edits (replace, insert, erase) drawn from
// `alphabet`, the first character kept.
inline std::string MutateAfterFirst(std::string input, std::mt19937& random, const std::string& alphabet)
{
    for (int edit = 1 + static_cast<int>(random() % 3); edit > 0 && input.size() > 1; --edit)
    {
        const std::size_t at = 1 + random() % (input.size() - 1);
        switch (random() % 3)
        {
        case 0:
            input[at] = alphabet[random() % alphabet.size()];
            break;
        case 1:
            input.insert(at, 1, alphabet[random() % alphabet.size()]);
            break;
        default:
            input.erase(at, 1);
            break;
        }
    }
    return input;
}
} // namespace OrvaneTest
