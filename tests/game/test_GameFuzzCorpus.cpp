// Replays the committed corpus of every game fuzz target through the target's own body, so that
// each input the fuzzer kept stays harmless in the ordinary (and the sanitizer) build.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "../../fuzz/GameFuzz.h"
#include "engine/Director.h"

namespace {

struct Target {
    const char* name;
    int (*body)(const uint8_t*, size_t);
};

class GameFuzzCorpus : public ::testing::TestWithParam<Target> {
protected:
    void TearDown() override { engine::Director::instance().reset(); }
};

TEST_P(GameFuzzCorpus, EveryInputRunsCleanly) {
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

INSTANTIATE_TEST_SUITE_P(Game, GameFuzzCorpus,
                         ::testing::Values(Target{"fuzz_level_header", gamefuzz::levelHeader},
                                           Target{"fuzz_board_frame", gamefuzz::boardFrame}),
                         [](const ::testing::TestParamInfo<Target>& info) { return std::string(info.param.name); });

}  // namespace
