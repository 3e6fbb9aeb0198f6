// Replays the committed corpus of reef-sim's script fuzz target through the target's own body,
// so that each input the fuzzer kept stays harmless in the ordinary (and the sanitizer) build.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "../../fuzz/SimFuzz.h"

namespace {

TEST(SimFuzzCorpus, EveryScriptRunsCleanly) {
    const std::filesystem::path dir = std::filesystem::path(REEF_SOURCE_DIR) / "fuzz" / "corpus" / "fuzz_sim_script";
    ASSERT_TRUE(std::filesystem::is_directory(dir)) << dir;
    size_t inputs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(simfuzz::script(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), 0) << entry.path();
        ++inputs;
    }
    EXPECT_GT(inputs, 0u);
}

}  // namespace
