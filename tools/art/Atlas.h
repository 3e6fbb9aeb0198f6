// Texture atlases: frames drawn one by one, packed on shelves into one texture of at most
// 2048 × 2048, written as "img/NAME.png" with its frame list "img/NAME.plist".
#pragma once

#include <map>
#include <string>
#include <vector>

#include "Draw.h"

namespace art {

struct Frame {
    std::string name;
    int w = 0, h = 0;
    Painter paint;
    std::vector<std::string> aliases;   // further names of the same picture
};

class Atlas {
public:
    explicit Atlas(std::string name) : name_(std::move(name)) {}
    const std::string& name() const { return name_; }
    void add(Frame f);
    bool has(const std::string& frameName) const;
    std::vector<std::string> names() const;   // every frame name and alias
    // The frame's picture alone (caller destroys it); null when absent.
    cairo_surface_t* renderFrame(const std::string& frameName) const;
    size_t frameCount() const { return frames_.size(); }
    // Packs, draws and writes both files below `outDir`; returns false when the frames do not
    // fit one 2048 × 2048 texture or a file cannot be written.
    bool write(const std::string& outDir);
    int textureWidth() const { return texW_; }
    int textureHeight() const { return texH_; }
    size_t decodedBytes() const { return size_t(texW_) * size_t(texH_) * 4; }

private:
    struct Placed {
        const Frame* frame;
        int x, y;
    };
    static bool pack(std::vector<const Frame*>& order, int width, int& height, std::vector<Placed>& out);
    std::string name_;
    std::vector<Frame> frames_;
    std::map<std::string, size_t> names_;
    int texW_ = 0, texH_ = 0;
};

}   // namespace art
