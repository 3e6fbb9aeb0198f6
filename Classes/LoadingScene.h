// The loading screen: preloads the two music tracks and fifteen effects, the four atlases
// (asynchronously, in whatever order the engine completes them) and then the three skeletal
// animations, shows the progress on a bar in sevenths, and 0.5 s after the seventh completion
// opens the main menu and asks the host for a full-screen advertisement.
//
// Completions are only counted: a picture or animation that failed to load still advances the
// bar (the engine logs the failure), so a missing file never holds the player here.
#pragma once

#include <memory>
#include <string>

#include "QuorvexUtil.h"
#include "engine/Node.h"

namespace engine {
class ProgressTimer;
class Texture2D;
}   // namespace engine

class LoadingScene : public engine::Layer, public QuorvexUtil {
public:
    static constexpr int GROUPS = 7;   // four atlases, then three animations
    static constexpr int ATLASES = 4;
    static constexpr float LEAVE_DELAY = 0.5f;   // after the seventh completion

    static engine::Scene* createScene();
    static LoadingScene* create();
    ~LoadingScene() override;
    bool init() override;

    // One atlas texture is in; `plist` is its frame list.
    void loadingCallBack(engine::Texture2D* texture, const std::string& plist);
    // One skeletal animation is in (the percentage is not used).
    void dataLoaded(float percent);
    // Leaves for the main menu (the elapsed time is not used).
    void loadingDone(float dt);

    int getLoadedCount() const { return loadedCount; }
    engine::ProgressTimer* getProgressBar() const { return progressBar; }

protected:
    void advance();

    int loadedCount = 0;
    engine::ProgressTimer* progressBar = nullptr;   // owned by the scene graph
    // Completions arrive on later frames and may outlive this screen (a switch away before the
    // loads are done); they check this flag before touching it.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
