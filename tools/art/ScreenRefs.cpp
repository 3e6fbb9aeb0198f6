/*
 * Walks the XML of each .csb file in a folder and gathers the pictures and fonts named in
 * attribute values. One ScreenRefs is filled across all the files, so a name used on several
 * screens ends up as one entry per map. Unreadable files and unsafe names are reported on stderr
 * and skipped.
 */
#include "ScreenRefs.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace art {

namespace {

bool endsWith(const std::string& s, const char* suffix) {
    const std::string x(suffix);
    // The size test comes first because the unsigned subtraction would wrap for a string shorter
    // than the suffix.
    return s.size() >= x.size() && s.compare(s.size() - x.size(), x.size(), x) == 0;
}

// Rejects ".." anywhere, so "a..b.png" fails too.
bool safeName(const std::string& v) {
    return !v.empty() && v[0] != '/' && v.find("..") == std::string::npos && v.find('\\') == std::string::npos;
}

// node is the nearest enclosing "node" element, or null above the first one.
void visit(const tinyxml2::XMLElement* e, const std::string& file, const tinyxml2::XMLElement* node, ScreenRefs& out) {
    if (std::string(e->Name()) == "node") node = e;
    const char* resType = e->Attribute("resType");
    for (const tinyxml2::XMLAttribute* a = e->FirstAttribute(); a; a = a->Next()) {
        const std::string v = a->Value(), key = a->Name();
        const bool font = endsWith(v, ".fnt");
        if (!font && !endsWith(v, ".png") && !endsWith(v, ".jpg")) continue;
        if (!safeName(v)) {
            std::fprintf(stderr, "reef-art: %s names %s, outside the resources; skipped\n", file.c_str(), v.c_str());
            continue;
        }
        // "a.png" under "src" is a frame unless resType is "file"; "ui/a.png" is always a file.
        const bool isFile =
            key == "file" || (resType && std::string(resType) == "file") || v.find('/') != std::string::npos;
        PictureRef ref;
        ref.firstUse = file + ": " + (node && node->Attribute("name") ? node->Attribute("name") : e->Name());
        if (node && std::string(e->Name()) == "node") {
            ref.w = std::max(0, node->IntAttribute("width"));
            ref.h = std::max(0, node->IntAttribute("height"));
        }
        auto& m = font ? out.fonts : isFile ? out.files : out.frames;
        auto it = m.find(v);
        if (it == m.end())
            m[v] = ref;
        else if (it->second.w == 0 && ref.w > 0)
            it->second = ref;   // prefer a use that gives a size
    }
    for (const tinyxml2::XMLElement* c = e->FirstChildElement(); c; c = c->NextSiblingElement())
        visit(c, file, node, out);
}

}   // namespace

ScreenRefs collectScreenRefs(const std::string& csbDir) {
    ScreenRefs out;
    std::error_code ec;
    if (!std::filesystem::is_directory(csbDir, ec)) return out;
    std::vector<std::filesystem::path> files;
    for (auto& entry : std::filesystem::directory_iterator(csbDir, ec))
        if (entry.path().extension() == ".csb") files.push_back(entry.path());
    // Directory order is unspecified; sorting keeps the chosen uses repeatable.
    std::sort(files.begin(), files.end());
    for (auto& p : files) {
        tinyxml2::XMLDocument doc;
        if (doc.LoadFile(p.string().c_str()) != tinyxml2::XML_SUCCESS || !doc.RootElement()) {
            std::fprintf(stderr, "reef-art: %s is not a readable screen file; skipped\n", p.string().c_str());
            continue;
        }
        visit(doc.RootElement(), p.filename().string(), nullptr, out);
    }
    return out;
}

}   // namespace art
