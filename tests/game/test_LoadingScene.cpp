#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <string>
#include <vector>

#include "LoadingScene.h"
#include "MenuScene.h"
#include "NDKHelper.h"
#include "engine/Armature.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Jni.h"
#include "engine/Resources.h"
#include "engine/Store.h"

namespace {

const std::vector<std::string> kAtlases = {"img/pic.png", "img/pic2.png", "img/ele.png", "img/btn.png"};

class LoadingSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        director().reset();
        engine::Store::instance().close();
        engine::Audio::instance().reset();
        sent.clear();
        engine::jni::setStaticStringMethod(NDKHelper::HOST_CLASS, NDKHelper::HOST_METHOD,
                                           [this](const std::string& text) { sent.push_back(text); });
        savedPaths = engine::FileUtils::instance().getSearchPaths();
        savedRoot = engine::FileUtils::instance().getDefaultResourceRoot();
        engine::FileUtils::instance().addSearchPath(REEF_SOURCE_DIR "/tests/fixtures/loading", true);
    }
    void TearDown() override {
        engine::TextureCache::instance().setCompletionPicker(nullptr);
        director().reset();
        engine::FileUtils::instance().setSearchPaths(savedPaths);
        engine::FileUtils::instance().setDefaultResourceRoot(savedRoot);
        engine::jni::setStaticStringMethod(NDKHelper::HOST_CLASS, NDKHelper::HOST_METHOD, nullptr);
    }
    static engine::Director& director() { return engine::Director::instance(); }
    // Frames that wait for the animation loader first, so completions land on the same frames
    // however fast the loader thread runs.
    static void step(int frames) {
        for (int i = 0; i < frames; ++i) {
            engine::ArmatureDataManager::instance().waitForLoader();
            director().stepFrames(1);
        }
    }

    LoadingScene* launch() {
        scene = LoadingScene::createScene();
        EXPECT_NE(scene, nullptr);
        director().runWithScene(scene);
        auto* layer = dynamic_cast<LoadingScene*>(scene->getChildren().at(0));
        EXPECT_NE(layer, nullptr);
        return layer;
    }

    engine::Scene* scene = nullptr;
    std::vector<std::string> savedPaths;
    std::string savedRoot;
    std::vector<std::string> sent;   // what the game sent to the host
};

// The request for a full-screen advertisement, exactly: {"calling_method_name": "userActions",
// "calling_method_params": {"to_group": "AdsNormalGroup", "eventcode": "showFull"}}.
bool isShowFull(const std::string& text) {
    rapidjson::Document doc;
    doc.Parse(text.c_str());
    if (doc.HasParseError() || !doc.IsObject() || doc.MemberCount() != 2) return false;
    const auto name = doc.FindMember("calling_method_name");
    const auto params = doc.FindMember("calling_method_params");
    if (name == doc.MemberEnd() || !name->value.IsString() || name->value.GetString() != std::string("userActions"))
        return false;
    if (params == doc.MemberEnd() || !params->value.IsObject() || params->value.MemberCount() != 2) return false;
    const auto group = params->value.FindMember("to_group");
    const auto code = params->value.FindMember("eventcode");
    return group != params->value.MemberEnd() && group->value.IsString() &&
           group->value.GetString() == std::string("AdsNormalGroup") && code != params->value.MemberEnd() &&
           code->value.IsString() && code->value.GetString() == std::string("showFull");
}

TEST_F(LoadingSceneTest, PreloadsEverySoundAndPlaysNone) {
    LoadingScene* loading = launch();
    const std::vector<std::string> expected = {
        "sound/menu.mp3",  "sound/game.mp3", "sound/failed.mp3",  "sound/power.mp3", "sound/rewardcoin.mp3",
        "sound/ice.mp3",   "sound/line.mp3", "sound/success.mp3", "sound/color.mp3", "sound/square.mp3",
        "sound/click.mp3", "sound/star.mp3", "sound/pop.mp3",     "sound/du.mp3",    "sound/rewardprop.mp3",
        "sound/gray.mp3",  "sound/fly.mp3",
    };
    EXPECT_EQ(engine::Audio::instance().getPreloaded(), expected);
    // Up to the moment it leaves for the menu (whose music is the menu's own business).
    int frames = 0;
    while (loading->getLoadedCount() < LoadingScene::GROUPS && frames++ < 600) step(1);
    step(29);
    EXPECT_EQ(director().getRunningScene(), scene);
    EXPECT_TRUE(engine::Audio::instance().takePlayedEffects().empty());
    EXPECT_EQ(engine::Audio::instance().getMusicState(), engine::Audio::MusicState::None);
}

TEST_F(LoadingSceneTest, TheBarGrowsFromItsLeftEdge) {
    LoadingScene* loading = launch();
    engine::ProgressTimer* bar = loading->getProgressBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getType(), engine::ProgressTimer::Type::Bar);
    EXPECT_EQ(bar->getMidpoint(), engine::Vec2(0, 0.5f));
    EXPECT_EQ(bar->getBarChangeRate(), engine::Vec2(1, 0));
    EXPECT_EQ(bar->getLocalZOrder(), 3);
    EXPECT_EQ(bar->getPosition(), engine::Vec2(400, 640));
    EXPECT_EQ(bar->getSprite()->getPictureName(), "loading/loading_prog_bar.png");
    EXPECT_FLOAT_EQ(bar->getPercentage(), 0);
}

// Whatever order the atlases complete in, the bar moves in sevenths, one a frame, every atlas's frames are
// registered over its own texture, the animations start only after the fourth atlas, and the
// menu is requested exactly 0.5 s after the seventh completion, the advertisement right after.
TEST_F(LoadingSceneTest, CompletionsInAnyOrderLeadToTheMenu) {
    const std::vector<std::vector<std::string>> orders = {
        kAtlases,
        {"img/btn.png", "img/ele.png", "img/pic2.png", "img/pic.png"},
        {"img/ele.png", "img/pic.png", "img/btn.png", "img/pic2.png"},
    };
    const float expectedBar[] = {0, 14.3f, 28.6f, 42.9f, 57.1f, 71.4f, 85.7f, 100};
    for (const auto& order : orders) {
        SCOPED_TRACE(order[0] + " first");
        TearDown();
        SetUp();
        std::vector<std::string> delivered;
        engine::TextureCache::instance().setCompletionPicker([&](const std::vector<std::string>& ready) {
            for (const std::string& name : order) {
                auto it = std::find(ready.begin(), ready.end(), name);
                if (it != ready.end()) {
                    delivered.push_back(name);
                    return size_t(it - ready.begin());
                }
            }
            ADD_FAILURE() << "no expected atlas among the ready loads";
            return size_t(0);
        });
        LoadingScene* loading = launch();
        EXPECT_FLOAT_EQ(loading->getProgressBar()->getPercentage(), 0);
        int frames = 0;
        std::vector<int> shown;   // the counts the bar showed, each once
        while (loading->getLoadedCount() < LoadingScene::GROUPS && frames < 600) {
            step(1);
            ++frames;
            const int count = loading->getLoadedCount();
            if (count > 0 && (shown.empty() || shown.back() != count)) shown.push_back(count);
            EXPECT_NEAR(loading->getProgressBar()->getPercentage(), expectedBar[count], 0.05f) << count << " loaded";
            if (loading->getLoadedCount() < LoadingScene::ATLASES) {
                EXPECT_EQ(engine::ArmatureDataManager::instance().pendingAsyncLoads(), 0u)
                    << "animations requested after " << loading->getLoadedCount() << " atlases";
            }
        }
        ASSERT_EQ(loading->getLoadedCount(), LoadingScene::GROUPS);
        EXPECT_EQ(delivered, order);
        // One completion a frame: every step, 57.1 % (the fourth atlas) included, shows for a frame.
        EXPECT_EQ(shown, (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));

        for (const std::string& atlas : kAtlases) {
            const std::string base = atlas.substr(4, atlas.size() - 8);   // "img/NAME.png" -> NAME
            engine::SpriteFrame* frame = engine::SpriteFrameCache::instance().getSpriteFrameByName(base + "_frame.png");
            ASSERT_NE(frame, nullptr) << atlas;
            const std::string& path = frame->getTexture()->getPath();
            EXPECT_EQ(path.substr(path.size() - atlas.size()), atlas);
        }

        // 0.5 s is 30 frames: after 29 the loading screen still runs and nothing was asked.
        step(29);
        EXPECT_EQ(director().getRunningScene(), scene);
        EXPECT_FALSE(director().isInTransition());
        EXPECT_TRUE(sent.empty());
        step(1);
        auto* transition = dynamic_cast<engine::TransitionFadeTiles*>(director().getRunningScene());
        ASSERT_NE(transition, nullptr) << "the menu was not requested 0.5 s after the last completion";
        ASSERT_FALSE(transition->getInScene()->getChildren().empty());
        EXPECT_NE(dynamic_cast<MenuScene*>(transition->getInScene()->getChildren()[0]), nullptr);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_TRUE(isShowFull(sent[0])) << sent[0];
        // Nothing further is requested while the transition runs and the menu shows.
        step(60);
        EXPECT_EQ(sent.size(), 1u);
        engine::Scene* running = director().getRunningScene();
        ASSERT_TRUE(running != nullptr && !running->getChildren().empty());
        EXPECT_NE(dynamic_cast<MenuScene*>(running->getChildren()[0]), nullptr);
    }
}

TEST_F(LoadingSceneTest, MissingFilesStillComplete) {
    // Without any of the pictures or animations the loading screen still reaches the menu.
    engine::FileUtils::instance().setSearchPaths({});
    engine::FileUtils::instance().setDefaultResourceRoot(REEF_SOURCE_DIR "/tests/fixtures/loading/none");
    LoadingScene* loading = launch();
    step(8);
    EXPECT_EQ(loading->getLoadedCount(), LoadingScene::GROUPS);
    step(30 + 31);
    engine::Scene* running = director().getRunningScene();
    ASSERT_TRUE(running != nullptr && !running->getChildren().empty());
    EXPECT_NE(dynamic_cast<MenuScene*>(running->getChildren()[0]), nullptr);
}

TEST_F(LoadingSceneTest, LeavingEarlyDropsTheLateCompletions) {
    launch();
    step(2);
    director().replaceScene(engine::Scene::create());
    // The loading screen is released; completions that arrive later must not reach it.
    step(120);
    EXPECT_TRUE(sent.empty());
}

}   // namespace
