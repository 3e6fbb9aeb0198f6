// Files, textures, atlases.
//
// Atlas frame lists (".plist") are property-list XML:
//   <plist><dict><key>frames</key><dict>
//     <key>candy1.png</key><dict>
//       <key>frame</key><string>{{x,y},{w,h}}</string>      rectangle in the texture, y down
//       <key>offset</key><string>{0,0}</string>             trimmed centre offset, y up
//       <key>sourceSize</key><string>{w,h}</string>         untrimmed size = the sprite's size
//     </dict> ...
//   </dict><key>metadata</key><dict><key>textureFileName</key><string>pic.png</string></dict></dict></plist>
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/Base.h"

namespace engine {

class FileUtils {
public:
    static FileUtils& instance();
    // Directories searched in order; the first holding a file wins. The built-in resources
    // directory comes last.
    void addSearchPath(const std::string& dir, bool front = false);
    void setSearchPaths(const std::vector<std::string>& dirs);
    const std::vector<std::string>& getSearchPaths() const { return searchPaths_; }
    // The built-in resources: the repository's "resources/" directory, found by walking up from
    // the executable's directory (then from the working directory) unless set here.
    void setDefaultResourceRoot(const std::string& dir);
    const std::string& getDefaultResourceRoot() const;
    // The full path of a resource, or "" when no search path holds it. Absolute paths are
    // returned as they are when the file exists. A relative name with a ".." component is
    // refused (one log line): a resource name never leaves the resource directories.
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& name) const;
    // Whole file; nullopt (and one log line) when missing or unreadable.
    std::optional<std::string> getStringFromFile(const std::string& name) const;
    // Where the game may write (the store, downloaded pictures); ends with '/'.
    std::string getWritablePath() const;
    void setWritablePath(const std::string& dir);

private:
    std::vector<std::string> searchPaths_;
    std::string writablePath_;
    mutable std::string defaultRoot_;
};

// Reads the pixel size from a PNG (IHDR) or JPEG (start-of-frame) header without decoding;
// false for anything else or a truncated header. The size is the header's, 0 or huge as it may
// be: whether the picture is taken is the caller's to say (pictureRefusal).
bool readImageSize(const std::string& bytes, int& width, int& height);

// The most a picture may take once decoded: 4096 x 4096 pixels of 4 bytes. A larger one is
// refused from its header, before anything is decoded or allocated for it.
constexpr unsigned long long MAX_PICTURE_BYTES = 64ull << 20;
// Why a picture of that header size is refused ("" when it is taken): empty, or too large.
std::string pictureRefusal(int width, int height);

// A picture. Headless backends read only its size; a renderer uploads pixels on first draw.
class Texture2D : public Ref {
public:
    Texture2D(std::string path, int width, int height) : path_(std::move(path)), width_(width), height_(height) {}
    ~Texture2D() override;
    const std::string& getPath() const { return path_; }   // full path
    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    Size getContentSize() const { return Size(float(width_), float(height_)); }
    // Backend-owned data (the uploaded texture); released with the texture.
    void* rendererData = nullptr;
    void (*releaseRendererData)(void*) = nullptr;

private:
    std::string path_;
    int width_, height_;
};

class TextureCache {
public:
    static TextureCache& instance();
    // Loads now; null (and one log line) when missing or unreadable.
    Texture2D* addImage(const std::string& name);
    // Reads on the loader thread; the callback runs on the main thread on a later frame, one
    // completion per frame, in the order the completion picker chooses (default: request order).
    // A failed load completes with null.
    void addImageAsync(const std::string& name, const std::function<void(Texture2D*)>& callback);
    // Tests: choose which of the ready completions is delivered next (an index into `ready`,
    // the names in request order).
    using CompletionPicker = std::function<size_t(const std::vector<std::string>& ready)>;
    void setCompletionPicker(CompletionPicker picker);
    Texture2D* getTextureForKey(const std::string& name) const;
    void removeAllTextures();
    // Decoded size of every cached texture (width × height × 4 bytes each).
    size_t getDecodedBytes() const;
    std::vector<Texture2D*> getAllTextures() const;
    // Called by the director once per frame: delivers at most one ready completion, and none when another
    // loader has delivered one this frame (Director::claimCompletionTurn).
    void deliverAsyncCompletion();
    size_t pendingAsyncLoads() const;
    // Forgets every asynchronous load not yet delivered (their callbacks are never called).
    void cancelAsyncLoads();

private:
    TextureCache() = default;
    struct Pending;
    std::map<std::string, Texture2D*> textures_;   // retained
    std::map<std::string, Texture2D*> named_;      // names resolved under namedPaths_
    std::vector<std::string> namedPaths_;
    std::vector<Pending*> pending_;
    CompletionPicker picker_;
};

class SpriteFrame : public Ref {
public:
    SpriteFrame(Texture2D* texture, const Rect& rect, const Vec2& offset, const Size& originalSize);
    ~SpriteFrame() override;
    Texture2D* getTexture() const { return texture_; }
    const Rect& getRect() const { return rect_; }   // in the texture, pixels, y down
    const Vec2& getOffset() const { return offset_; }
    const Size& getOriginalSize() const { return originalSize_; }
    const std::string& getName() const { return name_; }
    void setName(const std::string& name) { name_ = name; }

private:
    Texture2D* texture_;   // retained
    Rect rect_;
    Vec2 offset_;
    Size originalSize_;
    std::string name_;
};

class SpriteFrameCache {
public:
    static SpriteFrameCache& instance();
    // Registers every frame of the list over `texture`; false (and one log line) on a broken list,
    // which registers none of its frames (a frame outside the texture breaks the list).
    bool addSpriteFramesWithFile(const std::string& plist, Texture2D* texture);
    // The same from the list's text; `source` names it in the log line.
    bool addSpriteFramesWithData(const std::string& text, Texture2D* texture, const std::string& source);
    // Loads the texture named in the list's metadata (beside the list) first.
    bool addSpriteFramesWithFile(const std::string& plist);
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;   // null when absent
    bool hasFrame(const std::string& name) const { return getSpriteFrameByName(name) != nullptr; }
    std::vector<std::string> getFrameNames() const;
    void removeAll();

private:
    std::map<std::string, SpriteFrame*> frames_;   // retained
};

}   // namespace engine
