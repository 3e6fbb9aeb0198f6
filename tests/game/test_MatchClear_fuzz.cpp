// The level-map fuzz corpus replayed through the fuzz target's body: broken, odd and hostile map
// files still build a board that runs.
#include "FuzzCorpusReplay.h"

#include "../../fuzz/BoardFuzz.h"

TEST(MatchClearFuzzTest, LevelMapCorpusBuildsBoardsThatRun) {
    fuzzcorpus::replay({"fuzz_level_map", [](const uint8_t* data, size_t size) {
                            return boardfuzz::levelMaps(data, size, std::string(REEF_SOURCE_DIR) + "/resources");
                        }});
}
