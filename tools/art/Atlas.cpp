/*
 * Collects named frames, arranges them in one texture and writes that texture with a plist that
 * tells where each name lies. Adding a frame stores its painter and draws nothing; the painter
 * runs when a single frame is rendered and again when the atlas is written. Writing tries several
 * texture widths with the same packer, keeps the best layout, and draws and describes the frames
 * in one pass. The name map points into the frame list by index, so frames are only ever appended.
 */
#include "Atlas.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace art {

namespace {
constexpr int kPad = 2;   // transparent gap between frames, so filtering never bleeds
constexpr int kMax = 2048;
}   // namespace

// The first frame of a name wins. Aliases share the map, so a name already taken by an alias is
// refused too.
void Atlas::add(Frame f) {
    if (has(f.name)) {
        std::fprintf(stderr, "reef-art: frame %s given twice in %s\n", f.name.c_str(), name_.c_str());
        return;
    }
    // The index must be taken before the push: it is the slot the frame is about to fill, and the
    // move empties f.
    names_[f.name] = frames_.size();
    for (auto& a : f.aliases) names_[a] = frames_.size();
    frames_.push_back(std::move(f));
}

bool Atlas::has(const std::string& frameName) const { return names_.count(frameName) != 0; }

std::vector<std::string> Atlas::names() const {
    std::vector<std::string> out;
    for (auto& [n, i] : names_) out.push_back(n);
    return out;
}

cairo_surface_t* Atlas::renderFrame(const std::string& frameName) const {
    auto it = names_.find(frameName);
    if (it == names_.end()) return nullptr;
    const Frame& f = frames_[it->second];
    return render(f.w, f.h, f.paint);
}

// Skyline bottom-left packing: each frame goes where its top edge ends lowest, then leftmost.
bool Atlas::pack(std::vector<const Frame*>& order, int width, int& height, std::vector<Placed>& out) {
    // A level stretch of the skyline: from x on, w wide, everything from row y down is free. The
    // stretches run left to right and together span the full width.
    struct Seg {
        int x, y, w;
    };
    std::vector<Seg> sky = {{0, 0, width}};
    out.clear();
    height = 0;
    for (const Frame* f : order) {
        const int w = f->w + kPad, h = f->h + kPad;
        int bestI = -1, bestX = 0, bestY = 0, bestTop = INT32_MAX;
        for (size_t i = 0; i < sky.size(); ++i) {
            const int x = sky[i].x;
            // Stretches further right start even later, so none of them can fit either.
            if (x + w > width) break;
            int y = 0, covered = 0;
            // The frame rests on the highest level below its span. With levels 50 (x 0 to 40) and
            // 20 (x 40 to 128), a padded width of 52 lands at y 50 from x 0, but at y 20 from x
            // 40.
            for (size_t j = i; j < sky.size() && covered < w; ++j) {
                y = std::max(y, sky[j].y);
                covered = sky[j].x + sky[j].w - x;
            }
            // Strictly less, so the leftmost place wins a tie.
            if (y + h < bestTop) {
                bestTop = y + h;
                bestI = int(i);
                bestX = x;
                bestY = y;
            }
        }
        // bestTop includes the gap below the frame, which may hang over the texture's edge.
        if (bestI < 0 || bestTop > kMax + kPad) return false;
        out.push_back({f, bestX, bestY});
        height = std::max(height, bestY + f->h);
        // Raise the skyline under the frame.
        std::vector<Seg> next;
        for (const Seg& s : sky) {
            const int s1 = s.x + s.w, f1 = bestX + w;
            if (s1 <= bestX || s.x >= f1) {
                next.push_back(s);
                continue;
            }
            if (s.x < bestX) next.push_back({s.x, s.y, bestX - s.x});
            // Several stretches may lie under the frame, but its own is added once: after that the
            // last one ends beyond bestX.
            if (next.empty() || next.back().x + next.back().w <= bestX) next.push_back({bestX, bestTop, w});
            if (s1 > f1) next.push_back({f1, s.y, s1 - f1});
        }
        sky.clear();
        for (const Seg& s : next) {
            if (!sky.empty() && sky.back().y == s.y)
                sky.back().w += s.w;
            else
                sky.push_back(s);
        }
    }
    // Rounds up to a multiple of 4: 130 becomes 132.
    height = (height + 3) / 4 * 4;
    return height <= kMax;
}

bool Atlas::write(const std::string& outDir) {
    std::vector<const Frame*> order;
    for (auto& f : frames_) order.push_back(&f);
    // Tall frames go first. Names are unique, so the last comparison settles every tie and the
    // layout does not depend on the order of adding.
    std::sort(order.begin(), order.end(), [](const Frame* a, const Frame* b) {
        if (a->h != b->h) return a->h > b->h;
        if (a->w != b->w) return a->w > b->w;
        return a->name < b->name;
    });
    // The narrowest power-of-two width that gives the smallest texture.
    std::vector<Placed> best;
    size_t bestArea = SIZE_MAX;
    for (int w = 128; w <= kMax; w *= 2) {
        std::vector<Placed> placed;
        int h = 0;
        if (!pack(order, w, h, placed)) continue;
        // Equal areas keep the earlier, narrower width: 256 x 512 stays ahead of 512 x 256.
        if (size_t(w) * size_t(h) < bestArea) {
            bestArea = size_t(w) * size_t(h);
            best = placed;
            texW_ = w;
            texH_ = h;
        }
    }
    if (best.empty()) {
        std::fprintf(stderr, "reef-art: atlas %s does not fit %d x %d\n", name_.c_str(), kMax, kMax);
        return false;
    }
    // Filled by the painter below, which render runs before it returns; the map sorts the plist by
    // name.
    std::map<std::string, std::string> entries;
    cairo_surface_t* tex = render(texW_, texH_, [&](cairo_t* cr, double, double) {
        for (const Placed& p : best) {
            cairo_surface_t* s = render(p.frame->w, p.frame->h, p.frame->paint);
            cairo_set_source_surface(cr, s, p.x, p.y);
            cairo_paint(cr);
            cairo_surface_destroy(s);
            std::ostringstream e;
            e << "\t\t\t<dict>\n"
              << "\t\t\t\t<key>frame</key><string>{{" << p.x << "," << p.y << "},{" << p.frame->w << "," << p.frame->h
              << "}}</string>\n"
              << "\t\t\t\t<key>offset</key><string>{0,0}</string>\n"
              << "\t\t\t\t<key>sourceSize</key><string>{" << p.frame->w << "," << p.frame->h << "}</string>\n"
              << "\t\t\t</dict>\n";
            entries[p.frame->name] = e.str();
            for (auto& a : p.frame->aliases) entries[a] = e.str();
        }
    });
    // The picture goes first because writePng creates the folder that the plist needs as well.
    const bool ok = writePng(tex, outDir + "/img/" + name_ + ".png");
    cairo_surface_destroy(tex);
    if (!ok) return false;
    std::ofstream out(outDir + "/img/" + name_ + ".plist", std::ios::binary);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
        << "\t<key>frames</key>\n\t<dict>\n";
    for (auto& [name, e] : entries) out << "\t\t<key>" << name << "</key>\n" << e;
    out << "\t</dict>\n\t<key>metadata</key>\n\t<dict>\n"
        << "\t\t<key>textureFileName</key><string>" << name_ << ".png</string>\n"
        << "\t\t<key>size</key><string>{" << texW_ << "," << texH_ << "}</string>\n"
        << "\t</dict>\n</dict>\n</plist>\n";
    return bool(out);
}

}   // namespace art
