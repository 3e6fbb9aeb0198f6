// `snap FILE`: an 800 x 1280 PNG of the frame being shown, its folders made as needed; a file
// that cannot be written is a script error naming the line.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Sim.h"
#include "engine/Engine.h"
#ifdef ENGINE_HAS_SDL
#include "engine/SdlBackend.h"
#endif

namespace {

namespace fs = std::filesystem;

struct Result {
    int code;
    std::string err;
};

Result runScript(const std::string& script) {
    std::istringstream in(script);
    std::ostringstream out, err;
    // The script's standard output is dropped; these tests look at the exit code, the errors and
    // the written files.
    const int code = sim::run({"--resources", std::string(REEF_SOURCE_DIR) + "/resources", "run", "-"}, in, out, err);
    return {code, err.str()};
}

// Width and height from a PNG's header; (0, 0) when it is not a PNG.
std::pair<unsigned, unsigned> pngSize(const fs::path& file) {
    // A PNG has an 8-byte signature, then the length and type of its first chunk, then width at
    // byte 16 and height at byte 20, so 24 bytes are enough. A missing or shorter file fails the
    // read and gives (0, 0).
    std::ifstream in(file, std::ios::binary);
    unsigned char header[24] = {};
    in.read(reinterpret_cast<char*>(header), sizeof header);
    if (!in || header[1] != 'P' || header[2] != 'N' || header[3] != 'G') return {0, 0};
    // PNG numbers have their highest byte first: 0, 0, 3, 32 is 3 * 256 + 32 = 800.
    auto big = [&](int at) {
        return unsigned(header[at]) << 24 | unsigned(header[at + 1]) << 16 | unsigned(header[at + 2]) << 8 |
               unsigned(header[at + 3]);
    };
    return {big(16), big(20)};
}

class SimSnap : public ::testing::Test {
protected:
    void SetUp() override {
#ifndef ENGINE_HAS_SDL
        GTEST_SKIP() << "reef-sim was built without the rendering backend";
#else
        // A tiny frame is tried first, so a machine that cannot render skips these tests instead
        // of failing them.
        if (!engine::sdl::OffscreenFrame::create(8, 8)) GTEST_SKIP() << "no offscreen renderer here";
#endif
        char tmpl[] = "/tmp/reef-snap-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override {
        // TearDown also runs after a skip in SetUp, when no folder was made and dir_ is still
        // empty.
        if (!dir_.empty()) fs::remove_all(dir_);
    }
    fs::path dir_;
};

}   // namespace

TEST_F(SimSnap, WritesTheShownFrameAsAnEightHundredByTwelveEightyPng) {
    const fs::path loading = dir_ / "loading.png";
    // Neither folder exists yet; snap has to make both.
    const fs::path menu = dir_ / "deeper" / "still" / "menu.png";
    // The first snap comes before start, so a frame must be there to save even before the game is
    // launched.
    const Result r = runScript("snap " + loading.string() + "\nstart\nsnap " + menu.string() + "\n");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(pngSize(loading), std::make_pair(800u, 1280u));
    EXPECT_EQ(pngSize(menu), std::make_pair(800u, 1280u));
}

TEST_F(SimSnap, UnwritableFileIsAScriptError) {
    // An ordinary file where a folder is needed stops the write for every user, even one whom file
    // permissions would not stop.
    std::ofstream(dir_ / "plain-file") << "x";
    const Result r = runScript("start\nsnap " + (dir_ / "plain-file" / "shot.png").string() + "\n");
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find(":2:"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("snap"), std::string::npos) << r.err;
    const Result usage = runScript("snap\n");
    EXPECT_EQ(usage.code, 2);
    EXPECT_NE(usage.err.find("snap FILE"), std::string::npos) << usage.err;
}
