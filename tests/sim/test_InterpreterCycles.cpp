// Start, a short script, stop, many times in one process, as an app opens and closes the game
// through the Java host's NativeGame: each session gives back what it took. In the sanitizer
// build the leak checker looks after the cycles too.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NDKHelper.h"
#include "Sim.h"
#include "engine/Director.h"
#include "engine/Jni.h"
#include "engine/Platform.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define REEF_LEAK_CHECK 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define REEF_LEAK_CHECK 1
#endif
#if defined(REEF_LEAK_CHECK)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

void cycle() {
    sim::Interpreter game({"--resources", REEF_SOURCE_DIR "/resources", "--seed", "3", "--now", "2030-1-1-12-0-0"});
    game.run("start\nwait 0.5\ngoto map\nwait 0.5\ngoto level 3\nwait 0.5\nprint scene\n");
}

TEST(InterpreterCycles, ASessionGivesBackWhatItTook) {
    cycle();
    const size_t selectors = NDKHelper::getSelectorList().size();
    const size_t strings = engine::jni::liveLocalStrings();
    for (int i = 0; i < 30; ++i) cycle();
    EXPECT_EQ(NDKHelper::getSelectorList().size(), selectors);
    EXPECT_EQ(engine::jni::liveLocalStrings(), strings);
#if defined(REEF_LEAK_CHECK)
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0) << "the leak checker found memory no session gave back";
#endif
}

}   // namespace
