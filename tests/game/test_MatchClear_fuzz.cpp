// The level-map fuzz corpus replayed through the fuzz target's body: broken, odd and hostile map
// files still build a board that runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "../../fuzz/BoardFuzz.h"

TEST(MatchClearFuzzTest, LevelMapCorpusBuildsBoardsThatRun) {
    std::filesystem::path dir = std::filesystem::path(REEF_SOURCE_DIR) / "fuzz" / "corpus" / "fuzz_level_map";
    ASSERT_TRUE(std::filesystem::is_directory(dir)) << dir;
    size_t inputs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(boardfuzz::levelMaps(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                                       std::string(REEF_SOURCE_DIR) + "/resources"),
                  0)
            << entry.path();
        ++inputs;
    }
    EXPECT_GT(inputs, 0u);
}
