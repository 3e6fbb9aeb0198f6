// Replays the committed corpus of reef-sim's script fuzz target.
#include "FuzzCorpusReplay.h"

#include "../../fuzz/SimFuzz.h"

namespace {

TEST(SimFuzzCorpus, EveryScriptRunsCleanly) { fuzzcorpus::replay({"fuzz_sim_script", simfuzz::script}); }

}   // namespace
