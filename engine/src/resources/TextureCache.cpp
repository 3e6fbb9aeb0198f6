#include <condition_variable>
#include <deque>
#include <fstream>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/Director.h"
#include "engine/Platform.h"
#include "engine/Resources.h"

namespace engine {

Texture2D::~Texture2D() {
    if (releaseRendererData && rendererData) releaseRendererData(rendererData);
}

namespace {

// Reads the size from the file's head; a JPEG whose frame header lies further on is read whole.
bool imageFileSize(const std::string& path, int& w, int& h) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::string head(65536, '\0');
    in.read(&head[0], std::streamsize(head.size()));
    head.resize(size_t(in.gcount()));
    if (readImageSize(head, w, h)) return true;
    if (head.size() < 65536) return false;
    std::string rest((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return readImageSize(head + rest, w, h);
}

// Whether a picture whose header was read (or not) is taken; one line says why not.
bool usable(const std::string& path, bool headerRead, int w, int h) {
    if (!headerRead) {
        logWarning("TextureCache: not a PNG or JPEG picture: %s", path.c_str());
        return false;
    }
    const std::string refusal = pictureRefusal(w, h);
    if (refusal.empty()) return true;
    logWarning("TextureCache: picture %s %s; refused", path.c_str(), refusal.c_str());
    return false;
}

struct LoadJob {
    std::string path;    // "" when the file was not found
    bool done = false;   // the fields below are written by the loader, read after done
    bool ok = false;
    int width = 0, height = 0;
};

// The loader: reads picture headers in request order, on a thread of its own where there are
// threads; in a build without them (the browser's), a waited-for job is read on the main thread
// when the frame asks for its completion, so each frame reads at most the file it delivers.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool kLoaderThread = false;
#else
constexpr bool kLoaderThread = true;
#endif

class Loader {
public:
    static Loader& instance() {
        static Loader* loader = new Loader();   // its thread lives as long as the process
        return *loader;
    }

    void submit(const std::shared_ptr<LoadJob>& job) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!kLoaderThread) return;   // read when waited for
        queue_.push_back(job);
        if (!started_) {
            started_ = true;
            std::thread([this] { run(); }).detach();
        }
        work_.notify_one();
    }

    void wait(const std::shared_ptr<LoadJob>& job) {
        if (!kLoaderThread && !job->done) {
            int w = 0, h = 0;
            bool ok = imageFileSize(job->path, w, h);
            finishNow(job, ok, w, h);
            return;
        }
        std::unique_lock<std::mutex> lock(mutex_);
        done_.wait(lock, [&] { return job->done; });
    }

    void finishNow(const std::shared_ptr<LoadJob>& job, bool ok, int w, int h) {
        std::lock_guard<std::mutex> lock(mutex_);
        job->ok = ok;
        job->width = w;
        job->height = h;
        job->done = true;
    }

private:
    void run() {
        for (;;) {
            std::shared_ptr<LoadJob> job;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                work_.wait(lock, [&] { return !queue_.empty(); });
                job = queue_.front();
                queue_.pop_front();
            }
            int w = 0, h = 0;
            bool ok = imageFileSize(job->path, w, h);
            {
                std::lock_guard<std::mutex> lock(mutex_);
                job->ok = ok;
                job->width = w;
                job->height = h;
                job->done = true;
            }
            done_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable work_, done_;
    std::deque<std::shared_ptr<LoadJob>> queue_;
    bool started_ = false;
};

}   // namespace

struct TextureCache::Pending {
    std::string name;
    std::function<void(Texture2D*)> callback;
    std::shared_ptr<LoadJob> job;
};

TextureCache& TextureCache::instance() {
    static TextureCache* cache = [] {
        auto* c = new TextureCache();
        Director::instance().addFrameService([c] { c->deliverAsyncCompletion(); });
        return c;
    }();
    return *cache;
}

Texture2D* TextureCache::addImage(const std::string& name) {
    // Resolving a name probes the file system once per search path; pieces and effects ask for
    // the same few pictures many times a frame, so a name seen under the same paths is answered
    // from memory.
    const std::vector<std::string>& searchPaths = FileUtils::instance().getSearchPaths();
    if (namedPaths_ != searchPaths) {
        named_.clear();
        namedPaths_ = searchPaths;
    }
    auto known = named_.find(name);
    if (known != named_.end()) return known->second;
    std::string path = FileUtils::instance().fullPathForFilename(name);
    if (path.empty()) {
        logWarning("TextureCache: image not found: %s", name.c_str());
        return nullptr;
    }
    auto it = textures_.find(path);
    if (it != textures_.end()) {
        named_[name] = it->second;
        return it->second;
    }
    int w = 0, h = 0;
    const bool headerRead = imageFileSize(path, w, h);
    if (!usable(path, headerRead, w, h)) return nullptr;
    auto* t = new Texture2D(path, w, h);   // the cache keeps the first reference
    textures_[path] = t;
    named_[name] = t;
    return t;
}

void TextureCache::addImageAsync(const std::string& name, const std::function<void(Texture2D*)>& callback) {
    auto* p = new Pending{name, callback, std::make_shared<LoadJob>()};
    p->job->path = FileUtils::instance().fullPathForFilename(name);
    pending_.push_back(p);
    auto cached = textures_.find(p->job->path);
    if (p->job->path.empty() || cached != textures_.end()) {
        bool ok = !p->job->path.empty();
        Loader::instance().finishNow(p->job, ok, ok ? cached->second->getPixelsWide() : 0,
                                     ok ? cached->second->getPixelsHigh() : 0);
    } else {
        Loader::instance().submit(p->job);
    }
}

void TextureCache::setCompletionPicker(CompletionPicker picker) { picker_ = std::move(picker); }

void TextureCache::deliverAsyncCompletion() {
    if (pending_.empty() || !Director::instance().claimCompletionTurn()) return;
    // Waiting for the loader keeps the order of completions independent of thread timing.
    size_t pick = 0;
    if (picker_) {
        std::vector<std::string> names;
        for (Pending* p : pending_) {
            Loader::instance().wait(p->job);
            names.push_back(p->name);
        }
        pick = picker_(names);
        if (pick >= pending_.size()) pick = 0;
    } else {
        Loader::instance().wait(pending_.front()->job);
    }
    Pending* p = pending_[pick];
    pending_.erase(pending_.begin() + long(pick));
    Texture2D* texture = nullptr;
    const LoadJob& job = *p->job;
    if (job.path.empty()) {
        logWarning("TextureCache: image not found: %s", p->name.c_str());
    } else if (usable(job.path, job.ok, job.width, job.height)) {
        auto it = textures_.find(job.path);
        if (it != textures_.end()) {
            texture = it->second;
        } else {
            texture = new Texture2D(job.path, job.width, job.height);
            textures_[job.path] = texture;
        }
    }
    if (p->callback) p->callback(texture);
    delete p;
}

size_t TextureCache::pendingAsyncLoads() const { return pending_.size(); }

void TextureCache::cancelAsyncLoads() {
    std::vector<Pending*> old;
    old.swap(pending_);
    for (Pending* p : old) delete p;   // the loader keeps its own reference to the job
}

Texture2D* TextureCache::getTextureForKey(const std::string& name) const {
    auto it = textures_.find(name);
    if (it != textures_.end()) return it->second;
    std::string path = FileUtils::instance().fullPathForFilename(name);
    it = textures_.find(path);
    return it == textures_.end() ? nullptr : it->second;
}

void TextureCache::removeAllTextures() {
    named_.clear();
    std::map<std::string, Texture2D*> old;
    old.swap(textures_);
    for (auto& e : old) e.second->release();
}

size_t TextureCache::getDecodedBytes() const {
    size_t bytes = 0;
    for (auto& e : textures_) bytes += size_t(e.second->getPixelsWide()) * size_t(e.second->getPixelsHigh()) * 4;
    return bytes;
}

std::vector<Texture2D*> TextureCache::getAllTextures() const {
    std::vector<Texture2D*> out;
    for (auto& e : textures_) out.push_back(e.second);
    return out;
}

}   // namespace engine
