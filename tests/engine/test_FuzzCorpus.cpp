// Replays the committed corpus of every engine fuzz target.
#include "FuzzCorpusReplay.h"

#include "../../fuzz/EngineFuzz.h"

namespace {

using fuzzcorpus::Target;

// Takes its target as a parameter, so that each one is reported as a test of its own.
class EngineFuzzCorpus : public ::testing::TestWithParam<Target> {};

TEST_P(EngineFuzzCorpus, EveryInputRunsCleanly) { fuzzcorpus::replay(GetParam()); }

// A target is replayed once it is listed here with its name and the function that takes the input;
// targetName makes the test's name suffix from it.
INSTANTIATE_TEST_SUITE_P(Engine, EngineFuzzCorpus,
                         ::testing::Values(Target{"fuzz_sprite_frames", enginefuzz::spriteFrames},
                                           Target{"fuzz_image_header", enginefuzz::imageHeader},
                                           Target{"fuzz_screen_file", enginefuzz::screenFile},
                                           Target{"fuzz_resource_text", enginefuzz::resourceText}),
                         fuzzcorpus::targetName);

}   // namespace
