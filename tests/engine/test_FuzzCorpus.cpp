// Replays the committed corpus of every engine fuzz target through the target's own body, so that
// each input the fuzzer kept stays harmless in the ordinary (and the sanitizer) build.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "../../fuzz/EngineFuzz.h"

namespace {

struct Target {
    const char* name;
    int (*body)(const uint8_t*, size_t);
};

class EngineFuzzCorpus : public ::testing::TestWithParam<Target> {};

TEST_P(EngineFuzzCorpus, EveryInputRunsCleanly) {
    std::filesystem::path dir = std::filesystem::path(REEF_SOURCE_DIR) / "fuzz" / "corpus" / GetParam().name;
    ASSERT_TRUE(std::filesystem::is_directory(dir)) << dir;
    size_t inputs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(GetParam().body(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), 0)
            << entry.path();
        ++inputs;
    }
    EXPECT_GT(inputs, 0u);
}

INSTANTIATE_TEST_SUITE_P(Engine, EngineFuzzCorpus,
                         ::testing::Values(Target{"fuzz_sprite_frames", enginefuzz::spriteFrames},
                                           Target{"fuzz_image_header", enginefuzz::imageHeader}),
                         [](const ::testing::TestParamInfo<Target>& info) { return std::string(info.param.name); });

}  // namespace
