// Replays the committed corpus of every host fuzz target.
#include "FuzzCorpusReplay.h"

#include "../../fuzz/HostFuzz.h"

namespace {

using fuzzcorpus::Target;

// Runs one test per fuzz target. The inputs write to the same singleton and store as the other
// tests, so that state has to be wiped after each target.
class FuzzCorpus : public ::testing::TestWithParam<Target> {
protected:
    // Clears the log sink too, so that no sink set during a replay outlives it and receives later
    // lines.
    void TearDown() override {
        engine::setLogSink(nullptr);
        FaceBookUtil::destroyInstance();
        engine::Store::instance().removeKey(FaceBookUtil::MESSAGES_KEY);
        engine::Store::instance().removeKey(FaceBookUtil::EVER_LOGIN_KEY);
    }
};

TEST_P(FuzzCorpus, EveryInputRunsCleanly) { fuzzcorpus::replay(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Host, FuzzCorpus,
                         ::testing::Values(Target{"fuzz_host_message", hostfuzz::hostMessage},
                                           Target{"fuzz_facade_answer", hostfuzz::facadeAnswer},
                                           Target{"fuzz_social_store", hostfuzz::socialStore}),
                         fuzzcorpus::targetName);

}   // namespace
