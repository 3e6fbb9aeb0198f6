// Replays the committed corpus of a fuzz target through the target's own body, so that each input
// the fuzzer kept stays harmless in the ordinary (and the sanitizer) build. Each suite lists its
// targets and keeps its own clean-up between them.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fuzzcorpus {

struct Target {
    const char* name;   // the folder under fuzz/corpus/, and the test's name
    int (*body)(const uint8_t*, size_t);
};

inline void replay(const Target& target) {
    std::filesystem::path dir = std::filesystem::path(REEF_SOURCE_DIR) / "fuzz" / "corpus" / target.name;
    ASSERT_TRUE(std::filesystem::is_directory(dir)) << dir;
    size_t inputs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(target.body(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), 0) << entry.path();
        ++inputs;
    }
    EXPECT_GT(inputs, 0u);
}

inline std::string targetName(const ::testing::TestParamInfo<Target>& info) { return info.param.name; }

}   // namespace fuzzcorpus
