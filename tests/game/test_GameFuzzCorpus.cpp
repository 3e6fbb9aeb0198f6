// Replays the committed corpus of every game fuzz target.
#include "FuzzCorpusReplay.h"

#include "../../fuzz/GameFuzz.h"
#include "engine/Director.h"

namespace {

using fuzzcorpus::Target;

// Runs once per Target, which pairs a corpus name with the function its inputs are fed to.
class GameFuzzCorpus : public ::testing::TestWithParam<Target> {
protected:
    // Resets the shared Director so that one target's state does not reach the next.
    void TearDown() override { engine::Director::instance().reset(); }
};

TEST_P(GameFuzzCorpus, EveryInputRunsCleanly) { fuzzcorpus::replay(GetParam()); }

// A new target is replayed only once it is listed here.
INSTANTIATE_TEST_SUITE_P(Game, GameFuzzCorpus,
                         ::testing::Values(Target{"fuzz_level_header", gamefuzz::levelHeader},
                                           Target{"fuzz_board_frame", gamefuzz::boardFrame},
                                           Target{"fuzz_date_string", gamefuzz::dateStrings},
                                           Target{"fuzz_level_entries", gamefuzz::levelEntries}),
                         fuzzcorpus::targetName);

}   // namespace
