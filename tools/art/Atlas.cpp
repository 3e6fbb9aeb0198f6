#include "Atlas.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace art {

namespace {
constexpr int kPad = 2;   // transparent gap between frames, so filtering never bleeds
constexpr int kMax = 2048;
}  // namespace

void Atlas::add(Frame f) {
    if (has(f.name)) {
        std::fprintf(stderr, "reef-art: frame %s given twice in %s\n", f.name.c_str(), name_.c_str());
        return;
    }
    names_[f.name] = frames_.size();
    for (auto& a : f.aliases) names_[a] = frames_.size();
    frames_.push_back(std::move(f));
}

bool Atlas::has(const std::string& frameName) const { return names_.count(frameName) != 0; }

bool Atlas::pack(std::vector<const Frame*>& order, int width, int& height, std::vector<Placed>& out) {
    out.clear();
    int x = 0, y = 0, shelf = 0;
    for (const Frame* f : order) {
        if (f->w + kPad > width) return false;
        if (x + f->w + kPad > width) {
            y += shelf;
            x = 0;
            shelf = 0;
        }
        out.push_back({f, x, y});
        x += f->w + kPad;
        shelf = std::max(shelf, f->h + kPad);
    }
    height = (y + shelf + 3) / 4 * 4;
    return height <= kMax;
}

bool Atlas::write(const std::string& outDir) {
    std::vector<const Frame*> order;
    for (auto& f : frames_) order.push_back(&f);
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
    std::map<std::string, std::string> entries;
    cairo_surface_t* tex = render(texW_, texH_, [&](cairo_t* cr, double, double) {
        for (const Placed& p : best) {
            cairo_surface_t* s = render(p.frame->w, p.frame->h, p.frame->paint);
            cairo_set_source_surface(cr, s, p.x, p.y);
            cairo_paint(cr);
            cairo_surface_destroy(s);
            std::ostringstream e;
            e << "\t\t\t<dict>\n"
              << "\t\t\t\t<key>frame</key><string>{{" << p.x << "," << p.y << "},{" << p.frame->w
              << "," << p.frame->h << "}}</string>\n"
              << "\t\t\t\t<key>offset</key><string>{0,0}</string>\n"
              << "\t\t\t\t<key>sourceSize</key><string>{" << p.frame->w << "," << p.frame->h
              << "}</string>\n"
              << "\t\t\t</dict>\n";
            entries[p.frame->name] = e.str();
            for (auto& a : p.frame->aliases) entries[a] = e.str();
        }
    });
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

}  // namespace art
