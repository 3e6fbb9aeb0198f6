// The committed resources against what the game names: every atlas loads, every frame and file the
// game fixes is there at the size its layout assumes, and every picture a screen file names exists.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Engine.h"

using namespace engine;

namespace {

// An absolute path fixed at build time, so the tests find the resources from whatever directory
// they are run in.
const std::string kRes = std::string(REEF_SOURCE_DIR) + "/resources";

// Loads the four atlases afresh for each test and empties the shared caches afterwards, so no test
// relies on frames or textures left by another.
class GameResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::instance().reset();
        // Installed before anything is loaded, so that complaints from the atlas loading below are
        // collected too.
        setLogSink([this](const std::string& line) { logLines.push_back(line); });
        FileUtils::instance().setSearchPaths({kRes});
        for (const char* a : {"pic", "pic2", "ele", "btn"}) {
            Texture2D* t = TextureCache::instance().addImage(std::string("img/") + a + ".png");
            ASSERT_NE(t, nullptr) << a;
            EXPECT_LE(t->getPixelsWide(), 2048) << a;
            EXPECT_LE(t->getPixelsHigh(), 2048) << a;
            // A failed ASSERT in SetUp makes GoogleTest skip the test body but still run TearDown,
            // so the caches are emptied either way.
            ASSERT_TRUE(SpriteFrameCache::instance().addSpriteFramesWithFile(std::string("img/") + a + ".plist", t))
                << a;
        }
    }
    void TearDown() override {
        SpriteFrameCache::instance().removeAll();
        TextureCache::instance().removeAllTextures();
        FileUtils::instance().setSearchPaths({});
        Director::instance().reset();
        // The sink captures this fixture, so it has to be removed before the fixture is destroyed.
        setLogSink(nullptr);
    }
    std::vector<std::string> logLines;
};

// Both ends are included: numbered("frozen", 1, 3) gives "frozen1.png", "frozen2.png" and
// "frozen3.png". A start above the end gives an empty list.
std::vector<std::string> numbered(const std::string& prefix, int from, int to) {
    std::vector<std::string> out;
    for (int i = from; i <= to; ++i) out.push_back(prefix + std::to_string(i) + ".png");
    return out;
}

TEST_F(GameResourcesTest, AtlasesLoadWithoutComplaint) {
    // The message after << is evaluated only when the check fails, so front() is never called on
    // an empty list.
    EXPECT_TRUE(logLines.empty()) << logLines.front();
    // An atlas that parses without a log line could still yield hardly any frames; the count
    // catches that.
    EXPECT_GT(SpriteFrameCache::instance().getFrameNames().size(), 100u);
}

TEST_F(GameResourcesTest, EveryFrameTheGameNamesExists) {
    std::vector<std::string> names = {"clear_horizontal.png",
                                      "clear_vertical.png",
                                      "clear_both.png",
                                      "clear_color.png",
                                      "longzi.png",
                                      "repair.png",
                                      "light.png",
                                      "seleted.png",
                                      "digital_bg.png",
                                      "lizi.png",
                                      "youwin.png",
                                      "youlose.png",
                                      "chess_bg.png",
                                      "chess.png",
                                      "chess2.png",
                                      "corner1.png",
                                      "corner2.png",
                                      "line1.png",
                                      "line2.png",
                                      "prop_harpoon.png",
                                      "prop_tornado.png",
                                      "prop_potion.png",
                                      "prop_bomb.png",
                                      "prop_octopus.png",
                                      "prop_harpoon_lock.png",
                                      "prop_tornado_lock.png",
                                      "prop_potion_lock.png",
                                      "prop_bomb_lock.png",
                                      "prop_harpoon_big.png",
                                      "prop_tornado_big.png",
                                      "prop_potion_big.png",
                                      "prop_bomb_big.png",
                                      "shop_coin_big.png",
                                      "coin.png",
                                      "progross_star1.png",
                                      "progross_star2.png",
                                      "x.png",
                                      "heart.png",
                                      "dax.png",
                                      "shou.png",
                                      "blue_pao.png",
                                      "map_bubble.png",
                                      "daily_crab.png",
                                      "daily_star1.png",
                                      "spin_2.png",
                                      "spin_3.png"};
    // Adds 12 + 6 + 3 = 21 numbered names. The elements of a braced list are const, so the strings
    // are copied, not moved.
    for (auto& group : {numbered("candy", 1, 12), numbered("z", 1, 6), numbered("frozen", 1, 3)})
        names.insert(names.end(), group.begin(), group.end());
    // EXPECT rather than ASSERT, so a single run reports every missing frame.
    for (const std::string& n : names) EXPECT_TRUE(SpriteFrameCache::instance().hasFrame(n)) << n;
}

// Layouts that depend on a picture's size: pieces fill a 100-unit square, the board frame's
// pieces its 32-unit cells, and the squares' scales (16/11, 125/87) assume 88 and 87.
TEST_F(GameResourcesTest, FramesHaveTheSizesTheirLayoutsAssume) {
    // The scales bring the pictures to board units: 88 × 16/11 = 128 fills a whole square, and 87
    // × 125/87 = 125 leaves a margin of 1.5 on each side. A picture of another size would overlap
    // or leave gaps without any load error.
    struct Case {
        std::string name;
        float w, h;
    };
    std::vector<Case> cases = {{"chess_bg.png", 88, 88}, {"chess.png", 87, 87},   {"chess2.png", 87, 87},
                               {"corner1.png", 32, 32},  {"corner2.png", 32, 32}, {"line1.png", 32, 32},
                               {"line2.png", 32, 32}};
    for (const std::string& n : numbered("candy", 1, 12)) cases.push_back({n, 100, 100});
    for (const Case& c : cases) {
        SpriteFrame* f = SpriteFrameCache::instance().getSpriteFrameByName(c.name);
        // Has to be ASSERT, since the next lines read through the pointer; the first missing frame
        // therefore ends the test.
        ASSERT_NE(f, nullptr) << c.name;
        EXPECT_EQ(f->getOriginalSize().width, c.w) << c.name;
        EXPECT_EQ(f->getOriginalSize().height, c.h) << c.name;
    }
}

TEST_F(GameResourcesTest, EveryFileTheGameNamesExists) {
    // Paths are relative to the resources directory, which SetUp made the only search path.
    std::vector<std::string> files = {"bgs/bg_menu.jpg",
                                      "loading/loading_txt.png",
                                      "loading/loading_prog_bg.png",
                                      "loading/loading_prog_bar.png",
                                      "fnt/blue_font.fnt",
                                      "fnt/gold_font.fnt",
                                      "ani/jiantou/jiantou.ExportJson",
                                      "ani/shuiliu/shuiliu.ExportJson",
                                      "ani/dahetun/dahetun.ExportJson",
                                      "plist/evengn.plist",
                                      "plist/explosion_1.plist",
                                      "sound/eggmove.ogg"};
    // These names share one folder and extension, so "menu" becomes "sound/menu.mp3". The one .ogg
    // sound is listed in full above.
    for (const char* s : {"menu", "game", "failed", "power", "rewardcoin", "ice", "line", "success", "color", "square",
                          "click", "star", "pop", "du", "rewardprop", "gray", "fly"})
        files.push_back(std::string("sound/") + s + ".mp3");
    // Tests presence only; a damaged file would pass here, which is why the pictures are also
    // decoded below.
    for (const std::string& f : files) EXPECT_TRUE(FileUtils::instance().isFileExist(f)) << f;
    // Pictures loaded as files decode as what their names say.
    for (const char* p :
         {"bgs/bg_menu.jpg", "loading/loading_txt.png", "loading/loading_prog_bg.png", "loading/loading_prog_bar.png",
          "map/map_page_1.jpg", "map/map_page_2.jpg", "map/map_top.jpg"})
        EXPECT_NE(TextureCache::instance().addImage(p), nullptr) << p;
    // Finds the texture under the path the loop above loaded it with, so the picture must stay in
    // that loop's list.
    Texture2D* bg = TextureCache::instance().getTextureForKey("bgs/bg_menu.jpg");
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(bg->getPixelsWide(), 800);
    EXPECT_EQ(bg->getPixelsHigh(), 1280);
}

// One sweep over the screen files: each picture they name is an atlas frame or a file, each font
// a file.
TEST_F(GameResourcesTest, EveryPictureAScreenFileNamesExists) {
    // Group 1 is the attribute name, group 2 the whole value and group 3 its extension. The raw
    // string needs its own delimiter because the pattern itself contains a parenthesis followed by
    // a quote, which would end a plain one.
    const std::regex attr(R"re(\b([A-Za-z]+)="([^"]+\.(png|jpg|fnt))")re");
    int seen = 0;
    for (auto& entry : std::filesystem::directory_iterator(kRes + "/csb")) {
        if (entry.path().extension() != ".csb") continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        // The match iterators point into this string, so it must be a named object that outlives
        // the loop, not a temporary.
        const std::string s = text.str();
        for (std::sregex_iterator it(s.begin(), s.end(), attr), end; it != end; ++it) {
            const std::string key = (*it)[1], value = (*it)[2];
            // Three signs mark a value as a file: the attribute is called "file", the value has a
            // folder in it, or it is a font. Anything else must be an atlas frame, so "coin.png"
            // under another attribute is looked up in the frame cache, while "map/map_top.jpg" is
            // looked up on disk.
            const bool file = key == "file" || value.find('/') != std::string::npos || (*it)[3] == "fnt";
            const bool found =
                file ? FileUtils::instance().isFileExist(value) : SpriteFrameCache::instance().hasFrame(value);
            EXPECT_TRUE(found) << entry.path().filename().string() << " names " << value;
            ++seen;
        }
    }
    // Without this the test would pass having checked nothing, for example if the folder held no
    // .csb files or the pattern stopped matching their text.
    EXPECT_GT(seen, 0);
}

}   // namespace
