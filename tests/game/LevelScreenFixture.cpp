/*
 * Runs level screen tests without a display: each test gets a fresh engine, its own store file, a
 * generated sprite sheet and an empty running scene. Touches go in through the event dispatcher
 * and host answers through the native callback, each followed by a frame so that the game reacts
 * before the test looks. What the game sends out is collected in two lists, log lines and host
 * messages, which the query helpers search or drain. Setup installs callbacks that point into the
 * test object, so teardown has to take them out again.
 */
#include "LevelScreenFixture.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include <rapidjson/document.h>

#include "MapScene.h"
#include "NDKHelper.h"
#include "SoundUtil.h"
#include "StringUtil.h"
#include "engine/Jni.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {
// Frames every level screen test may need beyond those named in the screen files.
const char* const EXTRA_FRAMES[] = {"chess_bg.png",
                                    "chess.png",
                                    "chess2.png",
                                    "corner1.png",
                                    "corner2.png",
                                    "line1.png",
                                    "line2.png",
                                    "progross_star1.png",
                                    "progross_star2.png",
                                    "dax.png",
                                    "tick.png",
                                    "x.png",
                                    "shop_coin_big.png",
                                    "prop_harpoon_big.png",
                                    "prop_tornado_big.png",
                                    "prop_potion_big.png",
                                    "prop_bomb_big.png",
                                    "longzi.png",
                                    "frozen1.png",
                                    "repair.png",
                                    "digital_bg.png",
                                    "lizi.png",
                                    "youwin.png",
                                    "youlose.png",
                                    "shou.png",
                                    "blue_pao.png",
                                    "heart.png",
                                    "map_bubble.png",
                                    "daily_crab.png",
                                    "daily_star1.png",
                                    "lock.png",
                                    "spin_3.png"};

// A file that cannot be opened gives an empty string, so the scan below simply finds no names in
// it.
std::string readAll(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// One property list naming every frame the screen files and the level screen use, laid over a
// texture that has a size and no pixels (the headless backend draws nothing).
std::string framesPlist() {
    // A set, because many screens share pictures and each name must become one key of the property
    // list.
    std::set<std::string> names(std::begin(EXTRA_FRAMES), std::end(EXTRA_FRAMES));
    for (int kind = 1; kind <= 12; ++kind) {
        names.insert("candy" + std::to_string(kind) + ".png");
        names.insert("z" + std::to_string(kind) + ".png");
    }
    // Group 2 is the picture name: normal="buy.png" yields buy.png. Values that do not end in .png
    // are passed over.
    const std::regex attribute(R"((frame|normal|pressed|disabled|image)="([^"]+\.png)\")");
    fs::path csb = fs::path(REEF_SOURCE_DIR) / "resources" / "csb";
    if (fs::exists(csb)) {
        for (const auto& file : fs::directory_iterator(csb)) {
            std::string text = readAll(file.path());
            for (auto it = std::sregex_iterator(text.begin(), text.end(), attribute); it != std::sregex_iterator();
                 ++it)
                names.insert((*it)[2]);
        }
    }
    std::string plist = "<plist><dict><key>frames</key><dict>";
    for (const std::string& name : names)
        plist += "<key>" + name +
                 "</key><dict><key>frame</key><string>{{0,0},{100,100}}</string><key>offset</key>"
                 "<string>{0,0}</string><key>sourceSize</key><string>{100,100}</string></dict>";
    plist +=
        "</dict><key>metadata</key><dict><key>textureFileName</key><string>fixture.png</string></dict></dict></plist>";
    return plist;
}
}   // namespace

void LevelScreenTest::SetUp() {
    Director::instance().reset();
    // The sink captures this test object, so it must be removed before the object dies; TearDown
    // does that.
    setLogSink([this](const std::string& line) { logs.push_back(line); });
    FileUtils::instance().setSearchPaths(
        {std::string(REEF_SOURCE_DIR) + "/tests/fixtures/game/level", std::string(REEF_SOURCE_DIR) + "/resources"});
    // The process id in the name keeps test processes running side by side out of each other's
    // store. A file left by an earlier process with the same id is removed before opening.
    storePath_ = (fs::temp_directory_path() / ("reef-level-screen-" + std::to_string(getpid()) + ".db")).string();
    fs::remove(storePath_);
    Store::instance().open(storePath_);
    // The process-wide state of a fresh start.
    StringUtil::_playCount = 0;
    SoundUtil::_soundEnabled = true;
    SoundUtil::_musicEnabled = true;
    Audio::instance().reset();

    std::string plistPath =
        (fs::temp_directory_path() / ("reef-frames-" + std::to_string(getpid()) + ".plist")).string();
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the frame cache reads it.
    std::ofstream(plistPath) << framesPlist();
    Texture2D* texture = new Texture2D("fixture.png", 2048, 2048);
    SpriteFrameCache::instance().addSpriteFramesWithFile(plistPath, texture);
    // Gives up the reference that came with new.
    texture->release();
    fs::remove(plistPath);

    hostMessages_.clear();
    engine::jni::setStaticStringMethod(NDKHelper::HOST_CLASS, NDKHelper::HOST_METHOD,
                                       [this](const std::string& text) { hostMessages_.push_back(text); });

    scene_ = Scene::create();
    Director::instance().runWithScene(scene_);
    frames(1);
    // Drops the lines logged during setup, so the count in TearDown covers the test body alone.
    logs.clear();
}

void LevelScreenTest::TearDown() {
    // Every node the screens look up must be in their screen files.
    EXPECT_EQ(countLogs("ScreenUtil: no node") + countLogs("BaseLayer: no button"), 0);
    // The expectation above counts as a failure too, so a missing node or button also prints the
    // whole log.
    if (HasFailure())
        for (const std::string& line : logs) std::fprintf(stderr, "log: %s\n", line.c_str());
    // The scenes go first, while the log sink, the host method and the store are still in place
    // for anything they call on the way out.
    Director::instance().reset();
    engine::jni::setStaticStringMethod(NDKHelper::HOST_CLASS, NDKHelper::HOST_METHOD, nullptr);
    setLogSink(nullptr);
    Store::instance().close();
    fs::remove(storePath_);
}

void LevelScreenTest::frames(int count) { Director::instance().stepFrames(count); }

// Half the content size is a point in the node's own space; a 100 x 100 node gives (50, 50), which
// is then converted to world space for the dispatcher.
Vec2 LevelScreenTest::centreOf(const Node* node) {
    Size size = node->getContentSize();
    return node->convertToWorldSpace(Vec2(size.width / 2, size.height / 2));
}

void LevelScreenTest::touchDown(const Vec2& at) {
    EventDispatcher::instance().dispatchTouchBegan(at);
    frames(1);
}

void LevelScreenTest::touchMove(const Vec2& at) {
    EventDispatcher::instance().dispatchTouchMoved(at);
    frames(1);
}

void LevelScreenTest::touchUp(const Vec2& at) {
    EventDispatcher::instance().dispatchTouchEnded(at);
    frames(1);
}

void LevelScreenTest::tap(const Node* node) {
    // A failed assertion leaves only this helper; the calling test is marked failed but runs on.
    ASSERT_NE(node, nullptr);
    // Taken once, before the press, so that down and up share one point even if the node moves or
    // scales in the frame between.
    Vec2 at = centreOf(node);
    touchDown(at);
    touchUp(at);
}

void LevelScreenTest::tapAndSlideOff(const Node* node) {
    ASSERT_NE(node, nullptr);
    Vec2 at = centreOf(node);
    touchDown(at);
    Vec2 away(-500, -500);
    touchMove(away);
    touchUp(away);
}

// Searches the active scene rather than the one made in SetUp, so after a switch it finds nodes of
// the new screen. Null when no scene is active or the name is absent.
Node* LevelScreenTest::find(const std::string& name) const {
    Scene* running = Director::instance().getActiveScene();
    return running ? running->findChildByName(name) : nullptr;
}

std::vector<std::string> LevelScreenTest::takeSounds() { return Audio::instance().takePlayedEffects(); }

int LevelScreenTest::countLogs(const std::string& part) const {
    int n = 0;
    // Adds one per matching line, however often the text occurs in it.
    for (const std::string& line : logs) n += line.find(part) != std::string::npos;
    return n;
}

// During a transition the active scene is returned without comparison; otherwise it counts as a
// switch only if it differs from the scene made in SetUp. Null means the test is still where it
// began.
Scene* LevelScreenTest::pendingSwitch() const {
    Director& director = Director::instance();
    if (director.isInTransition()) return director.getActiveScene();
    return director.getActiveScene() != scene_ ? director.getActiveScene() : nullptr;
}

// Empties the message list, skipped messages included, so each call reports only what was sent
// since the last one.
std::vector<LevelScreenTest::HostRequest> LevelScreenTest::takeHostRequests() {
    std::vector<HostRequest> requests;
    for (const std::string& text : hostMessages_) {
        rapidjson::Document doc;
        doc.Parse(text.c_str());
        // Text that does not parse leaves the document null, and IsObject must come first because
        // HasMember may only be asked of an object.
        if (!doc.IsObject() || !doc.HasMember("calling_method_params")) continue;
        const rapidjson::Value& params = doc["calling_method_params"];
        auto member = [&params](const char* name) {
            // A missing or non-string member becomes an empty string.
            return params.HasMember(name) && params[name].IsString() ? std::string(params[name].GetString()) : "";
        };
        requests.push_back({member("to_group"), member("eventcode"), member("to_be_called"), member("info")});
    }
    hostMessages_.clear();
    return requests;
}

// Drains the same list as takeHostRequests, so use one or the other for a given batch of messages.
std::vector<std::string> LevelScreenTest::takeHostEvents() {
    std::vector<std::string> events;
    for (const HostRequest& request : takeHostRequests()) events.push_back(request.eventcode);
    return events;
}

void LevelScreenTest::deliverHostAnswer(const std::string& json) {
    engine::jni::callNative(Java_com_quorvex_bridge_HostBridge_CPPNativeCallHandler, json);
    frames(1);
}

// Pack 3 with result 0 sends {"buyCallBack":{"resultCode":0,"sku":3}}, both as plain numbers.
void LevelScreenTest::answerPurchase(const std::string& group, int pack, int result) {
    deliverHostAnswer(NDKHelper::AnswerText(
        group, "BuyCallBack",
        "{\"buyCallBack\":{\"resultCode\":" + std::to_string(result) + ",\"sku\":" + std::to_string(pack) + "}}"));
}

MapScene* LevelScreenTest::mapDestination() const {
    Scene* next = pendingSwitch();
    if (!next) return nullptr;
    // Looks at direct children only. Null stands both for no switch and for a switch to a scene
    // without a map.
    for (Node* child : next->getChildren())
        if (auto* map = dynamic_cast<MapScene*>(child)) return map;
    return nullptr;
}
