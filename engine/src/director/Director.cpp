/*
 * Runs the program step by step and owns the scene on show. A step runs services, actions and
 * scheduled updates, then finishes or starts a scene switch, and drains the autorelease pool last.
 * Once a scene is running, replaceScene() just parks its argument in next_, so the switch waits
 * until the step's handlers are done. During a transition running_ and transition_ are the same
 * object, and finishTransition() hands running_ to the incoming scene. The resolution methods
 * convert between design units, y up, and frame pixels, y down.
 */
#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Input.h"
#include "engine/Platform.h"
#include "engine/Renderer.h"
#include "engine/Resources.h"
#include "engine/Scheduler.h"
#include "engine/Window.h"

namespace engine {

Director& Director::instance() {
    static Director* director = new Director();   // outlives every scene
    return *director;
}

void Director::runWithScene(Scene* scene) {
    assert(scene && "runWithScene(null)");
    assert(!running_ && "runWithScene: a scene is running already; use replaceScene");
    if (!scene || running_) return;
    // The first scene has nothing to fade from.
    if (auto* t = dynamic_cast<TransitionScene*>(scene)) scene = t->getInScene();
    scene->retain();
    running_ = scene;
    running_->onEnter();
}

void Director::replaceScene(Scene* scene) {
    assert(scene && "replaceScene(null)");
    if (!scene) return;
    if (!running_) {
        runWithScene(scene);
        return;
    }
    // Retained before the parked scene is released: asking twice for the same scene could
    // otherwise free it in between. Of several requests in one step the last wins.
    scene->retain();
    if (next_) next_->release();
    next_ = scene;
}

bool Director::isInTransition() const { return transition_ != nullptr; }

Scene* Director::getActiveScene() const { return transition_ ? transition_->getInScene() : running_; }

// Needs a transition in progress; the callers test transition_ first. The incoming scene gets a
// reference for running_ before the transition goes, because the transition's destructor drops its
// own. The final release gives back the reference running_ held on the transition.
void Director::finishTransition() {
    TransitionScene* t = transition_;
    Scene* in = t->getInScene();
    in->retain();
    t->finish();
    t->onExit();
    t->cleanup();
    running_ = in;
    transition_ = nullptr;
    t->release();
    EventDispatcher::instance().endSceneSwitch();
}

// --- resolution ---------------------------------------------------------------------------------

void Director::setDesignResolution(float width, float height) {
    assert(width > 0 && height > 0 && "a design resolution must not be empty");
    if (width > 0 && height > 0) design_ = Size(width, height);
}

void Director::setFrameSize(float width, float height) {
    if (width > 0 && height > 0) frame_ = Size(width, height);
}

// The larger ratio fills the frame and crops the design area along one axis. A design of 800 x
// 1280 in a frame of 1080 x 1920 has ratios 1.35 and 1.5, so the scale is 1.5 and 720 x 1280 units
// stay visible.
float Director::getContentScale() const {
    return std::max(frame_.width / design_.width, frame_.height / design_.height);
}

Size Director::getVisibleSize() const {
    float s = getContentScale();
    return Size(frame_.width / s, frame_.height / s);
}

Vec2 Director::getVisibleOrigin() const {
    Size v = getVisibleSize();
    return Vec2((design_.width - v.width) * 0.5f, (design_.height - v.height) * 0.5f);
}

Vec2 Director::designOffsetInFrame() const {
    float s = getContentScale();
    return Vec2((frame_.width - design_.width * s) * 0.5f, (frame_.height - design_.height * s) * 0.5f);
}

// Takes off the crop offset, then the scale, and flips y. In a 1080 x 1920 frame over 800 x 1280
// the offset is (-60, 0), so pixel (0, 0) becomes (40, 1280).
Vec2 Director::convertFramePointToDesign(const Vec2& pixel) const {
    float s = getContentScale();
    Vec2 off = designOffsetInFrame();
    return Vec2((pixel.x - off.x) / s, design_.height - (pixel.y - off.y) / s);
}

Vec2 Director::convertDesignToFramePoint(const Vec2& design) const {
    float s = getContentScale();
    Vec2 off = designOffsetInFrame();
    return Vec2(design.x * s + off.x, (design_.height - design.y) * s + off.y);
}

// --- the frame ------------------------------------------------------------------------------------

void Director::step(float dt) {
    if (!std::isfinite(dt)) {
        // NaN would pass every clamp and freeze each running action for good.
        logWarning("Director: a frame step of %g seconds is not a finite number; counted as 0", double(dt));
        dt = 0;
    }
    // Each step advances by the full dt: 3 steps of 0.016 s pass 0.048 s. A handler that clears
    // animating_ stops the remaining steps.
    for (int i = 0; i < stepsPerFrame_ && animating_; ++i) stepOnce(dt);
}

void Director::stepOnce(float dt) {
    for (size_t i = 0; i < frameStartServices_.size(); ++i) frameStartServices_[i]();
    Scheduler::instance().beginFrame();
    completionClaimed_ = false;
    ActionManager::instance().update(dt);
    Scheduler::instance().update(dt);
    for (size_t i = 0; i < frameServices_.size(); ++i) frameServices_[i]();

    // A transition begun below is first advanced by the next frame.
    if (transition_ && transition_->advance(dt)) finishTransition();
    if (next_) {
        Scene* incoming = next_;
        // Cleared before any scene callback runs: an onEnter() that calls replaceScene() would
        // otherwise release the scene being switched in. Its request waits for the next step.
        next_ = nullptr;
        // A switch asked for during a transition first completes the one running.
        if (transition_) finishTransition();
        // Read after finishTransition(), which may just have changed running_.
        Scene* old = running_;
        auto* t = dynamic_cast<TransitionScene*>(incoming);
        if (incoming == old || (t && t->getInScene() == old)) {
            incoming->release();   // already showing: nothing to switch
        } else if (t) {
            t->begin(old);   // takes its own reference to the outgoing scene
            old->release();
            running_ = t;
            transition_ = t;
            EventDispatcher::instance().beginSceneSwitch();
        } else {
            // running_ moves first, so getActiveScene() already gives the new scene while the old
            // one exits. The release comes last, as it may free the old scene.
            running_ = incoming;
            old->onExit();
            old->cleanup();
            running_->onEnter();
            old->release();
        }
    }

    ++frames_;
    time_ += dt;
    clock::advance(dt);
    AutoreleasePool::instance().drain();
}

void Director::render(Renderer& renderer) {
    renderer.beginFrame(Color4B(0, 0, 0, 255));
    if (running_) running_->visit(renderer, AffineTransform::IDENTITY, 255, Color3B::WHITE);
    renderer.endFrame();
}

// Texture addresses go into the sum, so signatures compare within one run of the program. The
// frame size is mixed in here because render() does not pass it on.
uint64_t Director::frameSignature() {
    SignatureRenderer signature;
    render(signature);
    const uint64_t size = uint64_t(frame_.width) << 32 | uint64_t(frame_.height);
    return signature.signature() ^ (size * 0x9E3779B97F4A7C15ull);
}

void Director::addFrameService(std::function<void()> service) { frameServices_.push_back(std::move(service)); }

void Director::addFrameStartService(std::function<void()> service) {
    frameStartServices_.push_back(std::move(service));
}

// The first caller in a step gets true, later ones false until stepOnce() clears the flag.
bool Director::claimCompletionTurn() {
    if (completionClaimed_) return false;
    completionClaimed_ = true;
    return true;
}

void Director::addResetService(std::function<void()> service) { resetServices_.push_back(std::move(service)); }

void Director::reset() {
    stepsPerFrame_ = 1;
    if (next_) {
        next_->release();
        next_ = nullptr;
    }
    // Ending the transition first leaves one plain scene in running_ for the teardown below.
    if (transition_) finishTransition();
    if (running_) {
        Scene* old = running_;
        running_ = nullptr;
        old->onExit();
        old->cleanup();
        old->release();
    }
    AutoreleasePool::instance().drain();
    ActionManager::instance().clear();
    Scheduler::instance().clear();
    EventDispatcher::instance().clear();
    TextureCache::instance().cancelAsyncLoads();
    SpriteFrameCache::instance().removeAll();
    TextureCache::instance().removeAllTextures();
    for (auto& service : resetServices_) service();
    AutoreleasePool::instance().drain();
    design_ = Size(800, 1280);
    Window* w = getWindow();
    frame_ = w ? w->getFrameSize() : Size(800, 1280);
    interval_ = 1.0 / 60.0;
    animating_ = true;
    frames_ = 0;
    time_ = 0;
    completionClaimed_ = false;
}

// --- application ----------------------------------------------------------------------------------

namespace {
Application* theApplication = nullptr;
}

Application::Application() {
    assert(!theApplication && "one Application at a time");
    theApplication = this;
}

Application::~Application() {
    // With asserts off a second object takes the pointer over; destroying the first must then
    // leave it alone.
    if (theApplication == this) theApplication = nullptr;
}

Application* Application::getInstance() { return theApplication; }

}   // namespace engine
