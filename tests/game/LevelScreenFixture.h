// Common ground of the level screen's and the dialogs' tests: a fresh engine and store, the
// fixture levels in front of the game's resources, every atlas frame the screens name, and
// touches aimed at nodes by name, as a player's finger would.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"

class MapScene;

class LevelScreenTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A running scene to put screens and dialogs in.
    engine::Scene* scene() const { return scene_; }
    // A fresh engine and store again, for tables of cases that each need one.
    void resetWorld() {
        TearDown();
        SetUp();
    }
    void frames(int count);
    void seconds(float s) { frames(int(s * 60 + 0.5f)); }

    // Touches at the centre of a node (world space), one frame after each event.
    static engine::Vec2 centreOf(const engine::Node* node);
    void touchDown(const engine::Vec2& at);
    void touchMove(const engine::Vec2& at);
    void touchUp(const engine::Vec2& at);
    void tap(const engine::Node* node);
    // A press on the node released away from it: the cancelled event.
    void tapAndSlideOff(const engine::Node* node);

    // The first node of that name in the running scene (depth first).
    engine::Node* find(const std::string& name) const;
    template <class T>
    T* find(const std::string& name) const {
        return dynamic_cast<T*>(find(name));
    }

    std::vector<std::string> takeSounds();

    // The requests sent to the host since the last call, oldest first.
    struct HostRequest {
        std::string group, eventcode, callback, info;
    };
    std::vector<HostRequest> takeHostRequests();
    std::vector<std::string> takeHostEvents();   // their event codes only
    // An answer of the host, as the bridge receives it; delivered before this returns.
    void deliverHostAnswer(const std::string& json);
    // The host's "BuyCallBack" answer to `group`: resultCode `result` for `pack`.
    void answerPurchase(const std::string& group, int pack, int result);
    std::vector<std::string> logs;
    int countLogs(const std::string& part) const;

    // The scene the director is switching to, or null when no switch was asked for.
    engine::Scene* pendingSwitch() const;
    // The level map of that scene, or null.
    MapScene* mapDestination() const;

private:
    engine::Scene* scene_ = nullptr;
    std::vector<std::string> hostMessages_;
    std::string storePath_;
};
