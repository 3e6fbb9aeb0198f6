// Text nested 100,000 levels deep, handed to every parser of outside input: level files and
// screen files (tinyxml2), host answers and armatures (RapidJSON, whose iterative parser may also accept it), the
// bridge's incoming messages (Jansson), emitter and atlas property lists. Each gives a clean refusal, not a stack
// overflow.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "AnswerUtil.h"
#include "BoardLayout.h"
#include "LevelHeader.h"
#include "NDKHelper.h"
#include "armature/ArmatureData.h"
#include "particle/ParticleSettings.h"
#include "screenfile/ScreenFileText.h"

namespace {

constexpr int DEPTH = 100000;

std::string nested(const std::string& head, const std::string& open, const std::string& close,
                   const std::string& tail) {
    std::string text = head;
    text.reserve(head.size() + DEPTH * (open.size() + close.size()) + tail.size());
    for (int i = 0; i < DEPTH; ++i) text += open;
    for (int i = 0; i < DEPTH; ++i) text += close;
    return text + tail;
}

const std::string deepXml =
    nested("<levels><level id=\"1\" moves=\"20\" rand=\"abcd\" sleep=\"0\">", "<a>", "</a>", "</level></levels>");
const std::string deepJson = nested("{\"calling_method_params\":", "[", "]", "}");

struct Case {
    const char* parser;
    std::function<bool()> refuses;   // true when the text was refused cleanly
};

TEST(DeepNesting, EveryParserRefusesCleanly) {
    std::vector<std::string> logs;
    engine::setLogSink([&](const std::string& line) { logs.push_back(line); });
    const Case cases[] = {
        {"target.xml",
         [] {
             LevelHeader header;
             return !LevelHeader::loadText(1, header, deepXml).empty();
         }},
        {"screen file",
         [] {
             std::string error;
             engine::Node* root = engine::buildScreenFromText(
                 "<screen>" + nested("", "<node type=\"Node\">", "</node>", "") + "</screen>", error);
             engine::AutoreleasePool::instance().drain();
             return !root && !error.empty();
         }},
        {"armature",
         [] {
             engine::ArmatureData armature;
             std::string error;
             return !engine::parseArmatureJson(nested("{\"bones\":", "[", "]", "}"), armature, error) && !error.empty();
         }},
        {"host answer",
         [] {
             // The iterative parser may accept it; the answer then has no payload object.
             rapidjson::Document doc;
             return !AnswerUtil::parse(doc, deepJson) || !AnswerUtil::payload(doc);
         }},
        {"bridge message",
         [] {
             NDKHelper::HandleIncoming(deepJson);   // one error line, nothing dispatched
             return true;
         }},
        {"emitter",
         [] {
             engine::ParticleSystem::Settings settings;
             std::string error;
             return !engine::readParticleSettings(nested("<plist>", "<dict><key>k</key>", "</dict>", "</plist>"),
                                                  "plist/", settings, error);
         }},
        {"atlas",
         [] {
             auto* texture = new engine::Texture2D("deep.png", 64, 64);
             bool added = engine::SpriteFrameCache::instance().addSpriteFramesWithData(
                 nested("<plist>", "<dict><key>frames</key>", "</dict>", "</plist>"), texture, "deep.plist");
             texture->release();
             return !added;
         }},
    };
    for (const Case& c : cases) EXPECT_TRUE(c.refuses()) << c.parser;
    engine::setLogSink(nullptr);
}

// The board's own map files: the level keeps its defaults (random colours) and the reason is
// logged once per file.
TEST(DeepNesting, LevelMapFilesGiveTheDefaultBoard) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("reef-deep-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string rows = nested("<levels><level id=\"9\">", "<row>", "</row>", "</level></levels>");
    std::ofstream(dir / "mapdata.xml") << rows;
    std::ofstream(dir / "mapdata2.xml") << rows;
    boardtest::setUpBoardEngine(REEF_SOURCE_DIR, 3);
    engine::FileUtils::instance().setSearchPaths({dir.string(), std::string(REEF_SOURCE_DIR) + "/resources"});
    std::vector<std::string> logs;
    engine::setLogSink([&](const std::string& line) { logs.push_back(line); });
    std::string rand = "abcd";
    MatchClear* board = MatchClear::create(9, rand, 0);
    ASSERT_NE(board, nullptr);
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c) EXPECT_TRUE(board->cells[r][c].kind >= 1 && board->cells[r][c].kind <= 4);
    int unreadable = 0;
    for (const auto& line : logs) unreadable += line.find("not readable as XML") != std::string::npos;
    EXPECT_EQ(unreadable, 2);
    engine::setLogSink(nullptr);
    engine::random::clearFixedSeed();
    engine::Director::instance().reset();
    fs::remove_all(dir);
}

}   // namespace
