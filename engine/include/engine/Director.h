// The director: the running scene, scene switches, the design resolution and the frame step.
#pragma once

#include <functional>
#include <vector>

#include "engine/Base.h"
#include "engine/Node.h"

namespace engine {

class Renderer;

// A scene that shows `inScene` after `duration` seconds, covering the switch. While it runs,
// input is disabled; the outgoing scene keeps running (and is drawn under the effect) and the
// incoming one has already entered, so its actions and timers run from the first frame.
class TransitionScene : public Scene {
public:
    Scene* getInScene() const { return inScene_; }
    Scene* getOutScene() const { return outScene_; }
    float getDuration() const { return duration_; }
    float getElapsed() const { return elapsed_; }
    ~TransitionScene() override;
    // Director internals.
    void begin(Scene* outScene);
    bool advance(float dt);   // true when finished
    void finish();            // the outgoing scene exits and is released
protected:
    Scene* inScene_ = nullptr;    // retained
    Scene* outScene_ = nullptr;   // retained
    float duration_ = 0;
    float elapsed_ = 0;
};

// The outgoing scene's tiles fade out, starting at the top-right corner and sweeping toward the
// bottom-left; the incoming scene appears beneath them.
class TransitionFadeTiles : public TransitionScene {
public:
    static TransitionFadeTiles* create(float duration, Scene* scene);
    void visit(Renderer& renderer, const AffineTransform& parentToWorld, uint8_t parentOpacity,
               const Color3B& parentColor) override;
};

class Director {
public:
    static Director& instance();

    // --- scenes ---------------------------------------------------------------------------
    void runWithScene(Scene* scene);   // the first scene, shown at once
    // Replaces the running scene at the end of the current frame; a TransitionScene runs first
    // and then hands over to its inner scene. The replaced scene is released.
    void replaceScene(Scene* scene);
    // The scene being shown: during a transition, the TransitionScene itself.
    Scene* getRunningScene() const { return running_; }
    bool isInTransition() const;
    // The scene that input and tools should look at: the incoming scene during a transition.
    Scene* getActiveScene() const;

    // --- resolution -----------------------------------------------------------------------
    // Fill and crop: the design area is scaled by max(frame w / design w, frame h / design h)
    // so that it covers the window; the overflow is cropped evenly on both sides.
    void setDesignResolution(float width, float height);
    void setFrameSize(float width, float height);   // the window, in pixels
    Size getWinSize() const { return design_; }     // the design resolution
    Size getFrameSize() const { return frame_; }
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    float getContentScale() const;                              // pixels per design unit
    Vec2 convertFramePointToDesign(const Vec2& pixel) const;    // y down in pixels -> y up
    Vec2 convertDesignToFramePoint(const Vec2& design) const;   // the inverse

    // --- the frame loop ---------------------------------------------------------------------
    void setAnimationInterval(double seconds) { interval_ = seconds; }
    double getAnimationInterval() const { return interval_; }
    void stopAnimation() { animating_ = false; }   // frames then do nothing
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }
    // One frame: the frame-start services, actions, per-frame updates, timers, main-thread tasks,
    // a pending scene switch, the virtual clock, then the autorelease pool. Does nothing while
    // animation is stopped. A `dt` that is not a finite number counts as 0 (one log line).
    void step(float dt);
    void stepFrames(int frames) {
        for (int i = 0; i < frames; ++i) step(float(interval_));
    }
    // Fast-forward: each frame runs this many steps of dt, each exactly the step a frame runs, so
    // what happens is unchanged, only sooner. Lowering it during a frame ends that frame's
    // remaining steps. 1 by default and after reset().
    void setStepsPerFrame(int steps) { stepsPerFrame_ = steps < 1 ? 1 : steps; }
    int getStepsPerFrame() const { return stepsPerFrame_; }
    unsigned long getTotalFrames() const { return frames_; }
    double getTotalTime() const { return time_; }

    // Draws the running scene through `renderer`.
    void render(Renderer& renderer);
    // The signature of what render() would draw now, with the frame's size (SignatureRenderer):
    // the same number, the same picture.
    uint64_t frameSignature();
    // A process that never draws (the bot) says so before it makes its scenes: particle systems
    // then keep only their particles' lifetimes and removal, and armatures keep their time and
    // events but pose no bones. What happens in the game is the same either way. On by default;
    // reset() leaves it as it is.
    void setDrawing(bool on) { drawing_ = on; }
    bool isDrawing() const { return drawing_; }

    // Tests and tools: drops every scene, action, timer, listener and cache entry.
    void reset();

    // --- hooks for engine modules ---------------------------------------------------------------
    // Called once per frame after the main-thread tasks, in the order added, for as long as the
    // process lives (reset() keeps them): the caches deliver their asynchronous completions here.
    void addFrameService(std::function<void()> service);
    // Called at the very start of each frame step, before the actions, in the order added, for as
    // long as the process lives: a host hands over the answers queued for this frame here.
    void addFrameStartService(std::function<void()> service);
    // The asynchronous loaders deliver one completion a frame between them: a loader with a
    // completion ready asks first, and only the first to ask in a frame may deliver. So a screen
    // that counts completions (the loading bar) shows each of its steps for a frame.
    bool claimCompletionTurn();
    // Called by reset() after the scenes are gone, so that a module drops its caches.
    void addResetService(std::function<void()> service);

private:
    void stepOnce(float dt);
    Vec2 designOffsetInFrame() const;   // pixels from the frame's corner to the design area's (y down)
    void finishTransition();
    Scene* running_ = nullptr;                // retained
    Scene* next_ = nullptr;                   // retained
    TransitionScene* transition_ = nullptr;   // == running_ while a transition runs
    std::vector<std::function<void()>> frameServices_;
    std::vector<std::function<void()>> frameStartServices_;
    std::vector<std::function<void()>> resetServices_;
    Size design_{800, 1280};
    Size frame_{800, 1280};
    double interval_ = 1.0 / 60.0;
    int stepsPerFrame_ = 1;
    bool animating_ = true;
    bool drawing_ = true;
    unsigned long frames_ = 0;
    double time_ = 0;
    bool completionClaimed_ = false;   // in this frame
};

// The game's application object: the host calls these on the main thread.
class Application {
public:
    struct ContextAttributes {
        int red = 8, green = 8, blue = 8, alpha = 8, depth = 24, stencil = 8;
    };
    Application();
    virtual ~Application();
    static Application* getInstance();
    virtual ContextAttributes getContextAttributes() const { return {}; }
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
};

}   // namespace engine
