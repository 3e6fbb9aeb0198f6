/*
 * Loads armature files, keeps the parsed data by name and plays its animations on sprites. Both
 * kinds of load go through readArmature and then finish, which stores the data; async loads wait
 * in a queue that the loader thread reads ahead, while a frame service delivers at most one
 * request per call, in request order. An Armature shares ownership of its data from init on and
 * builds a sprite for each bone, so the data must be loaded before the Armature is created. Its
 * update then advances the animation's frame number, which applyFrame turns into sprite poses.
 */
#include "engine/Armature.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <thread>

#include "armature/ArmatureData.h"
#include "engine/Director.h"
#include "engine/Platform.h"
#include "engine/Resources.h"

namespace engine {

namespace {

struct Parsed {
    std::shared_ptr<ArmatureData> data;   // null on failure
    std::string error;
};

// Reads and parses one file ("" when it was not found); runs on either thread, touches nothing
// shared.
Parsed readArmature(const std::string& fullPath) {
    Parsed out;
    if (fullPath.empty()) {
        out.error = "not found";
        return out;
    }
    std::ifstream in(fullPath, std::ios::binary);
    if (!in) {
        out.error = "cannot be read";
        return out;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto data = std::make_shared<ArmatureData>();
    // A failed parse can leave the data half filled; out.data stays null, and that is what finish
    // tests.
    if (!parseArmatureJson(text, *data, out.error)) return out;
    out.data = data;
    return out;
}

// Without threads (the browser's build) a file is read on the main thread by the frame that
// delivers its completion: one file a frame, as with the loader thread.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool kLoaderThread = false;
#else
constexpr bool kLoaderThread = true;
#endif

// Drops the folders and the last extension: "anim/hero.ExportJson" gives "hero", and
// "hero.v2.json" gives "hero.v2".
std::string baseName(const std::string& file) {
    size_t slash = file.rfind('/');
    std::string base = slash == std::string::npos ? file : file.substr(slash + 1);
    size_t dot = base.rfind('.');
    return dot == std::string::npos ? base : base.substr(0, dot);
}

}   // namespace

// The loader thread executes run(), which works on the queue and its requests but not on loaded or
// the batch counts; that is why finish can write loaded without the lock.
struct ArmatureDataManager::Impl {
    struct Request {
        std::string file, fullPath;
        std::function<void(float)> done;
        bool taken = false;   // the loader thread is reading it
        bool ready = false;
        Parsed result;
    };
    std::map<std::string, std::shared_ptr<const ArmatureData>> loaded;
    // Shared with the loader thread, under `mutex`.
    std::mutex mutex;
    std::condition_variable wake, idle;
    std::deque<std::shared_ptr<Request>> queue;   // request order; the head is delivered first
    bool stopping = false;
    std::thread thread;
    // Main thread only: the batch the completion percentage counts.
    size_t batchTotal = 0, batchDone = 0;

    // The flag is set under the mutex so that the loader cannot miss it between testing its
    // condition and falling asleep. The join lets a read in progress end first, since the thread
    // uses this object through a raw pointer.
    ~Impl() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
        }
        wake.notify_all();
        if (thread.joinable()) thread.join();
    }

    // Call with the mutex held. Taken requests stay queued until they are delivered, so the loader
    // can be several files ahead of the head.
    std::shared_ptr<Request> nextUntaken() const {
        for (const auto& r : queue)
            if (!r->taken) return r;
        return nullptr;
    }

    void run() {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            wake.wait(lock, [&] { return stopping || nextUntaken(); });
            if (stopping) return;
            std::shared_ptr<Request> next = nextUntaken();
            // Marked, and its path copied, before the lock is dropped, so the slow read does not
            // block calls that need the queue. The shared pointer keeps the request alive if
            // cancelAsyncLoads empties the queue meanwhile.
            next->taken = true;
            std::string path = next->fullPath;
            lock.unlock();
            Parsed result = readArmature(path);
            lock.lock();
            next->result = std::move(result);
            next->ready = true;
            idle.notify_all();
        }
    }

    // Main thread: registers a parsed armature and the frames beside it.
    bool finish(const std::string& file, const Parsed& parsed) {
        if (!parsed.data) {
            logWarning("Armature: %s %s", file.c_str(), parsed.error.c_str());
            return false;
        }
        // Data without a name is stored under its file's base name: "anim/hero.ExportJson" becomes
        // "hero", with its frames taken from "anim/hero.plist" if that exists. Loading the same
        // name again replaces the entry, while armatures already built keep the old data through
        // their own pointer.
        if (parsed.data->name.empty()) parsed.data->name = baseName(file);
        size_t dot = file.rfind('.');
        std::string plist = (dot == std::string::npos ? file : file.substr(0, dot)) + ".plist";
        if (FileUtils::instance().isFileExist(plist)) SpriteFrameCache::instance().addSpriteFramesWithFile(plist);
        loaded[parsed.data->name] = parsed.data;
        return true;
    }
};

ArmatureDataManager& ArmatureDataManager::instance() {
    static ArmatureDataManager manager;
    return manager;
}

ArmatureDataManager::ArmatureDataManager() : impl_(std::make_shared<Impl>()) {
    Director::instance().addFrameService([] { ArmatureDataManager::instance().deliverAsyncCompletion(); });
    Director::instance().addResetService([] {
        ArmatureDataManager::instance().cancelAsyncLoads();
        ArmatureDataManager::instance().removeAll();
    });
}

bool ArmatureDataManager::addArmatureFileInfo(const std::string& file) {
    std::string full = FileUtils::instance().fullPathForFilename(file);
    Parsed parsed = readArmature(full);
    return impl_->finish(file, parsed);
}

void ArmatureDataManager::addArmatureFileInfoAsync(const std::string& file, const std::function<void(float)>& done) {
    auto request = std::make_shared<Impl::Request>();
    request->file = file;
    // Resolved on the calling thread, so the loader thread has no need of FileUtils.
    request->fullPath = FileUtils::instance().fullPathForFilename(file);
    request->done = done;
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        // An empty queue starts a new batch; otherwise the request joins the current one. With
        // three files queued and one delivered, adding a fourth makes the next percentage 2 of 4,
        // or 50.
        if (impl_->queue.empty()) impl_->batchTotal = impl_->batchDone = 0;
        impl_->queue.push_back(request);
        ++impl_->batchTotal;
        // The first request starts the thread; later ones find it joinable and only wake it.
        if (kLoaderThread && !impl_->thread.joinable())
            impl_->thread = std::thread([impl = impl_.get()] { impl->run(); });
    }
    impl_->wake.notify_one();
}

void ArmatureDataManager::deliverAsyncCompletion() {
    std::shared_ptr<Impl::Request> head;
    {
        // Waiting for the loader (the files are small) makes the frame of each completion
        // independent of thread timing, so replays and the bot see the same frames every run.
        std::unique_lock<std::mutex> lock(impl_->mutex);
        // The queue is tested first, so an empty one does not claim a turn.
        if (impl_->queue.empty() || !Director::instance().claimCompletionTurn()) return;
        head = impl_->queue.front();
        // The wait gives up the mutex while it sleeps, which the loader needs in order to set
        // ready.
        if (kLoaderThread) impl_->idle.wait(lock, [&] { return head->ready; });
        impl_->queue.pop_front();
    }
    // Still unready here only without a loader thread. The lock is released by now, which matters
    // below: done may queue another file, and addArmatureFileInfoAsync locks the same
    // non-recursive mutex.
    if (!head->ready) {
        head->result = readArmature(head->fullPath);
        head->ready = true;
    }
    // A failed file is logged here but still counts as done, so its callback runs and the batch
    // still reaches 100. Three files report about 33.3, 66.7 and 100.
    impl_->finish(head->file, head->result);
    ++impl_->batchDone;
    float percent = impl_->batchTotal ? 100.0f * float(impl_->batchDone) / float(impl_->batchTotal) : 100.0f;
    if (head->done) head->done(percent);
}

size_t ArmatureDataManager::pendingAsyncLoads() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->queue.size();
}

void ArmatureDataManager::waitForLoader() {
    if (!kLoaderThread) return;   // nothing runs behind the frames
    std::unique_lock<std::mutex> lock(impl_->mutex);
    impl_->idle.wait(lock, [&] {
        return std::all_of(impl_->queue.begin(), impl_->queue.end(), [](const auto& r) { return r->ready; });
    });
}

void ArmatureDataManager::cancelAsyncLoads() {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->queue.clear();   // a file being read finishes into a request nobody holds
    impl_->batchTotal = impl_->batchDone = 0;
}

// The pointer is borrowed: removeAll, or a reload under the same name, can free the data. Code
// that keeps it should use getArmatureDataShared.
const ArmatureData* ArmatureDataManager::getArmatureData(const std::string& name) const {
    auto it = impl_->loaded.find(name);
    return it == impl_->loaded.end() ? nullptr : it->second.get();
}

std::shared_ptr<const ArmatureData> ArmatureDataManager::getArmatureDataShared(const std::string& name) const {
    auto it = impl_->loaded.find(name);
    return it == impl_->loaded.end() ? nullptr : it->second;
}

void ArmatureDataManager::removeAll() { impl_->loaded.clear(); }

// --- playing ---------------------------------------------------------------------------------

void ArmatureAnimation::playWithIndex(int index, int loop) {
    const ArmatureData* data = owner_->getData();
    if (!data || index < 0 || size_t(index) >= data->animations.size()) {
        logWarning("Armature: %s has no animation %d", owner_->getArmatureName().c_str(), index);
        playing_ = false;
        return;
    }
    index_ = index;
    frame_ = 0;
    // A negative loop takes the setting from the file, 0 plays once and a positive value repeats.
    loop_ = loop < 0 ? data->animations[size_t(index)].loop : loop > 0;
    playing_ = true;
    owner_->applyFrame();
}

void ArmatureAnimation::play(const std::string& name, int loop) {
    const ArmatureData* data = owner_->getData();
    if (data)
        for (size_t i = 0; i < data->animations.size(); ++i)
            if (data->animations[i].name == name) return playWithIndex(int(i), loop);
    logWarning("Armature: %s has no animation \"%s\"", owner_->getArmatureName().c_str(), name.c_str());
    playing_ = false;
}

// Like pause, this leaves index_ and frame_ alone, so resume continues from the same frame after
// either.
void ArmatureAnimation::stop() { playing_ = false; }
void ArmatureAnimation::pause() { playing_ = false; }

void ArmatureAnimation::resume() {
    const ArmatureData* data = owner_->getData();
    if (data && index_ >= 0 && size_t(index_) < data->animations.size()) playing_ = true;
}

int ArmatureAnimation::getMovementCount() const {
    const ArmatureData* data = owner_->getData();
    return data ? int(data->animations.size()) : 0;
}

void ArmatureAnimation::update(float dt) {
    const ArmatureData* data = owner_->getData();
    if (!playing_ || !data || dt <= 0) return;
    const auto& anim = data->animations[size_t(index_)];
    float length = float(anim.frames);
    // With dt 0.1, a frameRate of 60 and speed 1 this adds 6 frames. In a loop of 20 frames, 18
    // becomes 24 and wraps to 4, keeping the excess so that the rhythm does not drift.
    frame_ += dt * data->frameRate * speed_;
    if (loop_) {
        if (length > 0)
            frame_ = std::fmod(frame_, length);
        else
            frame_ = 0;
        owner_->applyFrame();
        return;
    }
    // The margin absorbs rounding: 19.9995 of 20 frames counts as the end. frame_ is then set to
    // the exact length, so keys on the last frame are posed in full.
    if (frame_ >= length - 1e-3f) {
        frame_ = length;
        playing_ = false;
        owner_->applyFrame();
        if (done_) {
            // Called through a copy, with playing_ already false, so the callback may start
            // another animation and the function object survives even if done_ is replaced while
            // it runs.
            auto callback = done_;
            callback(owner_, index_);
        }
        return;
    }
    owner_->applyFrame();
}

Armature* Armature::create(const std::string& name) {
    auto* a = new Armature();
    a->init(name);   // unknown data leaves an empty armature
    a->autorelease();
    return a;
}

bool Armature::init(const std::string& name) {
    Node::init();
    setAnchorPoint(Vec2(0.5f, 0.5f));
    armatureName_ = name;
    scheduleUpdate();
    // keep_ owns a share of the data, so data_ stays valid after the manager's removeAll.
    keep_ = ArmatureDataManager::instance().getArmatureDataShared(name);
    data_ = keep_.get();
    if (!data_) {
        logWarning("Armature: %s is not loaded", name.c_str());
        return false;
    }
    for (const ArmatureData::Bone& b : data_->bones) {
        Sprite* s = b.frame.empty() ? Sprite::create() : Sprite::createWithSpriteFrameName(b.frame);
        s->setName(b.name);
        s->setPosition(Vec2(b.x, b.y));
        addChild(s, b.z);
        // Must follow the order of data_->bones, because a track refers to its bone by that index.
        bones_.push_back(s);
    }
    return true;
}

void Armature::onEnter() { Node::onEnter(); }

void Armature::update(float dt) { animation_.update(dt); }

void Armature::applyFrame() {
    int index = animation_.getCurrentIndex();
    // Bones that nobody will see are not posed; the animation's time and completion still run.
    if (!data_ || index < 0 || !Director::instance().isDrawing()) return;
    const auto& anim = data_->animations[size_t(index)];
    float f = animation_.getCurrentFrame();
    for (const ArmatureData::Track& track : anim.tracks) {
        Sprite* s = bones_[track.bone];
        const auto& keys = track.keys;
        // b ends as the number of keys at or before f, so a is the key behind and n the key ahead.
        // With keys at frames 0 and 10 whose x is 0 and 20, f = 4 gives t = 0.4 and x = 8. Before
        // the first key or past the last, both are the same key and its pose holds. The parser
        // rejects empty tracks, so keys[0] exists.
        size_t b = 0;
        while (b < keys.size() && keys[b].frame <= f) ++b;
        const ArmatureData::Key& a = keys[b == 0 ? 0 : b - 1];
        const ArmatureData::Key& n = b < keys.size() ? keys[b] : a;
        float t = (b > 0 && b < keys.size() && n.frame > a.frame) ? (f - a.frame) / (n.frame - a.frame) : 0;
        auto lerp = [t](float x, float y) { return x + (y - x) * t; };
        s->setPosition(Vec2(lerp(a.x, n.x), lerp(a.y, n.y)));
        s->setScaleX(lerp(a.scaleX, n.scaleX));
        s->setScaleY(lerp(a.scaleY, n.scaleY));
        s->setRotation(lerp(a.rotation, n.rotation));
        // The parser clamps opacity to 0..255 and t stays within 0..1, so the result fits a byte.
        // Halfway from 255 to 0 is 127.5, rounded to 128.
        s->setOpacity(uint8_t(std::lround(lerp(a.opacity, n.opacity))));
    }
}

}   // namespace engine
