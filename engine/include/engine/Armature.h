// Skeletal animations ("ani/NAME/NAME.ExportJson"), our own JSON:
//   {"name": "jiantou", "frameRate": 60,
//    "bones": [{"name": "arrow", "frame": "jiantou_arrow.png", "z": 0, "x": 0, "y": 0}],
//    "animations": [{"name": "0", "frames": 30, "loop": true,
//       "tracks": [{"bone": "arrow", "keys": [{"frame": 0, "x": 0, "y": 0, "scaleX": 1, "scaleY": 1,
//                                              "rotation": 0, "opacity": 255}]}]}]}
// Bone frames are sprite frames of the loaded atlases; when "ani/NAME/NAME.plist" exists it is
// loaded into the sprite frame cache with the armature.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Node.h"

namespace engine {

struct ArmatureData;

class ArmatureDataManager {
public:
    static ArmatureDataManager& instance();
    // Loads now; false (and one log line) on a missing or broken file.
    bool addArmatureFileInfo(const std::string& file);
    // Reads on the loader thread; `done(percent)` runs on the main thread on a later frame (the
    // percentage of the queued loads completed). A failed load still completes (and logs).
    // Completions come one per frame in request order, from the first frame after the request:
    // a frame waits for the loader if it is behind.
    void addArmatureFileInfoAsync(const std::string& file, const std::function<void(float)>& done);
    const ArmatureData* getArmatureData(const std::string& name) const;
    void removeAll();
    // Called by the director each frame: delivers at most one ready completion, and none when another
    // loader has delivered one this frame (Director::claimCompletionTurn).
    void deliverAsyncCompletion();
    size_t pendingAsyncLoads() const;
    // Tests and tools: blocks until the loader thread has read every queued file, so that the
    // following frames deliver them (one per frame) without a race against the thread.
    void waitForLoader();
    // Forgets every asynchronous load not yet delivered (their callbacks are never called).
    void cancelAsyncLoads();
    // The data of a name, shared: armatures keep theirs alive past removeAll().
    std::shared_ptr<const ArmatureData> getArmatureDataShared(const std::string& name) const;

private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
    ArmatureDataManager();
};

class Armature;

class ArmatureAnimation {
public:
    explicit ArmatureAnimation(Armature* owner) : owner_(owner) {}
    // Plays animation number `index`; loop -1 uses the file's setting, 0 once, 1 forever.
    void playWithIndex(int index, int loop = -1);
    void play(const std::string& name, int loop = -1);
    void stop();
    void pause();
    void resume();
    bool isPlaying() const { return playing_; }
    int getCurrentIndex() const { return index_; }
    int getMovementCount() const;
    float getCurrentFrame() const { return frame_; }
    void setSpeedScale(float s) { speed_ = s; }
    // Called when a play without loop completes.
    void setMovementCompleteCallback(const std::function<void(Armature*, int index)>& cb) { done_ = cb; }
    void update(float dt);

private:
    Armature* owner_;
    int index_ = -1;
    float frame_ = 0;
    float speed_ = 1;
    bool playing_ = false, loop_ = false;
    std::function<void(Armature*, int)> done_;
};

// A node drawing one bone sprite per bone. Creating an armature whose data is not loaded logs one
// line and yields an empty armature (never null).
class Armature : public Node {
public:
    static Armature* create(const std::string& name);
    using Node::init;
    bool init(const std::string& name);
    ArmatureAnimation* getAnimation() { return &animation_; }
    const std::string& getArmatureName() const { return armatureName_; }
    const ArmatureData* getData() const { return data_; }
    void onEnter() override;
    void update(float dt) override;
    Armature() : animation_(this) {}

private:
    friend class ArmatureAnimation;
    void applyFrame();
    std::string armatureName_;
    const ArmatureData* data_ = nullptr;
    std::vector<Sprite*> bones_;   // children
    ArmatureAnimation animation_;
    std::shared_ptr<const ArmatureData> keep_;   // keeps data_ alive past removeAll()
};

}   // namespace engine
