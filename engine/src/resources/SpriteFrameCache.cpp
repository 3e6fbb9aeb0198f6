/*
 * Cuts a texture into named frames as listed by an XML property list, and keeps them in a map
 * where callers look them up. The overload taking only a list's path works out the texture's path
 * and loads it, then hands on to the overload taking a texture, which reads the text and passes it
 * to addSpriteFramesWithData for parsing. Each frame holds a reference to its texture and the
 * cache holds one to each frame, so a texture outlives the frames cut from it.
 */
#include <tinyxml2.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/Platform.h"
#include "engine/Resources.h"

namespace engine {

SpriteFrame::SpriteFrame(Texture2D* texture, const Rect& rect, const Vec2& offset, const Size& originalSize)
    : texture_(texture), rect_(rect), offset_(offset), originalSize_(originalSize) {
    if (texture_) texture_->retain();
}

SpriteFrame::~SpriteFrame() {
    if (texture_) texture_->release();
}

SpriteFrameCache& SpriteFrameCache::instance() {
    static SpriteFrameCache* cache = new SpriteFrameCache();
    return *cache;
}

namespace {

using tinyxml2::XMLElement;

// Numbers of a "{{x,y},{w,h}}" or "{x,y}" text, braces and commas as separators.
bool parseNumbers(const char* text, float* out, int count) {
    if (!text) return false;
    int found = 0;
    const char* p = text;
    while (*p) {
        if (*p == '{' || *p == '}' || *p == ',' || *p == ' ') {
            ++p;
            continue;
        }
        char* end = nullptr;
        float v = std::strtof(p, &end);
        // Exactly count finite numbers must be there: "{{2,3},{10,20}}" gives 2, 3, 10, 20 for
        // count 4, while a fifth number or a stray letter fails. On failure out may be partly
        // filled.
        if (end == p || !std::isfinite(v) || found == count) return false;
        out[found++] = v;
        p = end;
    }
    return found == count;
}

// The value element following <key>name</key> in a property-list dictionary.
XMLElement* valueFor(XMLElement* dict, const char* name) {
    // A null dict gives null, so lookups can be chained without a check between them. With a
    // repeated key the first one counts.
    for (XMLElement* k = dict ? dict->FirstChildElement("key") : nullptr; k; k = k->NextSiblingElement("key")) {
        if (k->GetText() && std::string(k->GetText()) == name) return k->NextSiblingElement();
    }
    return nullptr;
}

// Held as plain values, so a list refused midway leaves no SpriteFrame to release.
struct ParsedFrame {
    std::string name;
    Rect rect;
    Vec2 offset;
    Size original;
};

}   // namespace

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, Texture2D* texture) {
    if (!texture) {
        logWarning("SpriteFrameCache: no texture for %s", plist.c_str());
        return false;
    }
    auto text = FileUtils::instance().getStringFromFile(plist);   // logs when missing
    if (!text) return false;
    return addSpriteFramesWithData(*text, texture, plist);
}

bool SpriteFrameCache::addSpriteFramesWithData(const std::string& text, Texture2D* texture, const std::string& plist) {
    if (!texture) {
        logWarning("SpriteFrameCache: no texture for %s", plist.c_str());
        return false;
    }
    tinyxml2::XMLDocument doc;
    if (doc.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) {
        logWarning("SpriteFrameCache: %s is not XML: %s", plist.c_str(), doc.ErrorStr());
        return false;
    }
    XMLElement* root = doc.FirstChildElement("plist");
    XMLElement* top = root ? root->FirstChildElement("dict") : nullptr;
    XMLElement* frames = valueFor(top, "frames");
    if (!frames || std::string(frames->Name()) != "dict") {
        logWarning("SpriteFrameCache: %s has no frame list", plist.c_str());
        return false;
    }
    // All or nothing: a list with one broken entry registers none of them.
    std::vector<ParsedFrame> parsed;
    const float tw = float(texture->getPixelsWide()), th = float(texture->getPixelsHigh());
    for (XMLElement* k = frames->FirstChildElement("key"); k; k = k->NextSiblingElement("key")) {
        XMLElement* d = k->NextSiblingElement();
        const char* name = k->GetText();
        float r[4], o[2], s[2];
        // The steps below are guarded by ok, so r, o and s are read only once they have been
        // filled.
        bool ok = name && *name && d && std::string(d->Name()) == "dict";
        XMLElement* fe = ok ? valueFor(d, "frame") : nullptr;
        XMLElement* oe = ok ? valueFor(d, "offset") : nullptr;
        XMLElement* se = ok ? valueFor(d, "sourceSize") : nullptr;
        XMLElement* re = ok ? valueFor(d, "rotated") : nullptr;
        ok = ok && fe && parseNumbers(fe->GetText(), r, 4);
        ok = ok && (!oe || parseNumbers(oe->GetText(), o, 2));
        ok = ok && (!se || parseNumbers(se->GetText(), s, 2));
        if (ok && !oe) o[0] = o[1] = 0;
        // Without a sourceSize the original size is the frame's own width and height.
        if (ok && !se) {
            s[0] = r[2];
            s[1] = r[3];
        }
        // A frame may touch the texture's edge but not cross it: on a texture 64 wide, x 60 with
        // width 4 passes and width 5 fails.
        ok = ok && r[0] >= 0 && r[1] >= 0 && r[2] > 0 && r[3] > 0 && r[0] + r[2] <= tw && r[1] + r[3] <= th &&
             s[0] > 0 && s[1] > 0;
        if (ok && re && std::string(re->Name()) == "true") {
            logWarning("SpriteFrameCache: %s: rotated frames are not supported (%s)", plist.c_str(), name);
            return false;
        }
        if (!ok) {
            logWarning("SpriteFrameCache: %s: broken frame entry %s", plist.c_str(), name ? name : "(unnamed)");
            return false;
        }
        parsed.push_back({name, Rect(r[0], r[1], r[2], r[3]), Vec2(o[0], o[1]), Size(s[0], s[1])});
    }
    // A name already cached, or listed twice, ends up with the later frame; the old one loses the
    // cache's reference and lives on only where someone else retained it.
    for (const ParsedFrame& f : parsed) {
        auto* frame = new SpriteFrame(texture, f.rect, f.offset, f.original);
        frame->setName(f.name);
        auto it = frames_.find(f.name);
        if (it != frames_.end()) {
            it->second->release();
            it->second = frame;
        } else {
            frames_[f.name] = frame;
        }
    }
    return true;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    auto text = FileUtils::instance().getStringFromFile(plist);
    if (!text) return false;
    std::string textureName;
    tinyxml2::XMLDocument doc;
    // A text that does not parse is not reported here: the name falls back to the list's own, and
    // addSpriteFramesWithData logs the error if that texture loads.
    if (doc.Parse(text->data(), text->size()) == tinyxml2::XML_SUCCESS) {
        XMLElement* root = doc.FirstChildElement("plist");
        XMLElement* top = root ? root->FirstChildElement("dict") : nullptr;
        XMLElement* meta = valueFor(top, "metadata");
        XMLElement* file = meta ? valueFor(meta, "textureFileName") : nullptr;
        if (file && file->GetText()) textureName = file->GetText();
    }
    std::string dir;
    size_t slash = plist.find_last_of('/');
    if (slash != std::string::npos) dir = plist.substr(0, slash + 1);
    // For "ui/hero.plist" a textureFileName of "a.png" gives "ui/a.png"; without one the name is
    // "ui/hero.png".
    if (textureName.empty()) {
        size_t dot = plist.find_last_of('.');
        textureName = (dot == std::string::npos ? plist : plist.substr(0, dot)) + ".png";
    } else {
        textureName = dir + textureName;
    }
    Texture2D* texture = TextureCache::instance().addImage(textureName);   // logs when missing
    if (!texture) return false;
    return addSpriteFramesWithFile(plist, texture);
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = frames_.find(name);
    // The cache's own pointer, with no reference added: retain it to keep it beyond a removeAll or
    // a replacement.
    return it == frames_.end() ? nullptr : it->second;
}

std::vector<std::string> SpriteFrameCache::getFrameNames() const {
    std::vector<std::string> names;
    for (auto& e : frames_) names.push_back(e.first);
    return names;
}

void SpriteFrameCache::removeAll() {
    std::map<std::string, SpriteFrame*> old;
    // Emptied before the releases, so code run by a frame's destruction finds no dying frame in
    // the map.
    old.swap(frames_);
    for (auto& e : old) e.second->release();
}

}   // namespace engine
