/*
 * Loads screens from XML text: a tree of described nodes and an optional timeline that animates
 * nodes by name. The text is first read into plain descriptions and checked, and a file that
 * passes is cached by name; node trees and timelines are then made from that shared result without
 * touching the XML again. Nested files are looked up through the same cache while the tree is
 * being built. A Timeline holds only its playback state, reads its tracks from the shared data,
 * and at each step writes the values for the current frame into the nodes under its target.
 */
#include "engine/ScreenFile.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/Particle.h"
#include "engine/Platform.h"
#include "engine/Resources.h"
#include "engine/UI.h"
#include "screenfile/ScreenFileText.h"

namespace engine {

namespace {

// Deeper trees than this are refused: no screen needs them, and building them recursively
// would risk the stack. The XML reader refuses the same depth within one file; this also
// bounds files nested through File nodes.
constexpr int kMaxDepth = 100;

enum class Property { Position, Scale, ScaleX, ScaleY, Rotation, Opacity, Visible, Color, Frame };
enum class Ease { Linear, In, Out, InOut };

// One node as read from the XML, with its attributes still as text. It owns copies of all strings,
// because the XML document is destroyed once parsing ends, while the description lives on in the
// cache.
struct NodeDesc {
    std::string type;
    std::map<std::string, std::string> attrs;
    std::vector<NodeDesc> children;
    // Null means the attribute is absent, which lets build leave a node's own default alone. The
    // pointer refers into attrs and lasts only as long as this description does.
    const std::string* get(const char* key) const {
        auto it = attrs.find(key);
        return it == attrs.end() ? nullptr : &it->second;
    }
    // Absent and empty attributes look the same here; use get() where the difference matters.
    std::string text(const char* key) const {
        const std::string* v = get(key);
        return v ? *v : std::string();
    }
};

// On failure out keeps its old value, and attr relies on this for its fallback. Trailing spaces
// are accepted, other trailing text is not: "12 " gives 12 and "12px" fails.
bool parseFloat(const std::string& s, float& out) {
    if (s.empty()) return false;
    // strtod reports overflow through errno and does not reset it on success, so an older error
    // would otherwise be taken for this one.
    errno = 0;
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    while (end && *end == ' ') ++end;
    if (errno != 0 || *end != '\0' || !std::isfinite(v) || std::fabs(v) > 1e7) return false;
    out = float(v);
    return true;
}

// Stricter than parseFloat: no trailing spaces and no fraction. The limit of one billion either
// way leaves room in an int for later sums such as a key's frame plus one.
bool parseInt(const std::string& s, int& out) {
    if (s.empty()) return false;
    errno = 0;
    char* end = nullptr;
    long v = std::strtol(s.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < -1000000000L || v > 1000000000L) return false;
    out = int(v);
    return true;
}

// "a,b" or "a,b,c" -> n floats.
bool parseList(const std::string& s, float* out, int n) {
    size_t start = 0;
    for (int i = 0; i < n; ++i) {
        size_t comma = s.find(',', start);
        // A comma must follow every part but the last, so the count has to match exactly. For n =
        // 2, "1" fails at the first part for want of a comma and "1,2,3" fails at the second for
        // having one.
        if ((comma == std::string::npos) != (i == n - 1)) return false;
        std::string part = s.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        while (!part.empty() && part.front() == ' ') part.erase(part.begin());
        if (!parseFloat(part, out[i])) return false;
        start = comma + 1;
    }
    return true;
}

bool parseBool(const std::string& s, bool& out) {
    if (s == "1" || s == "true") return out = true, true;
    if (s == "0" || s == "false") return out = false, true;
    return false;
}

// Fractions are cut off, so 127.9 becomes 127. The range is checked before the casts, and out is
// written only when all three parts are good.
bool parseColor(const std::string& s, Color3B& out) {
    float c[3];
    if (!parseList(s, c, 3)) return false;
    for (float v : c)
        if (v < 0 || v > 255) return false;
    out = Color3B(uint8_t(c[0]), uint8_t(c[1]), uint8_t(c[2]));
    return true;
}

const char* const kNodeTypes[] = {"Node",       "Sprite",     "ImageView",  "Button",   "BitmapFontLabel",
                                  "LoadingBar", "ScrollView", "LayerColor", "Particle", "File"};
const char* const kFloatAttrs[] = {"x",      "y",      "anchorX",  "anchorY", "width",      "height",     "scale",
                                   "scaleX", "scaleY", "rotation", "percent", "innerWidth", "innerHeight"};
const char* const kIntAttrs[] = {"tag", "zorder"};

// Checks every value a node's attributes carry, so that a typo fails the load with a clear
// line instead of leaving a node silently misplaced.
bool validate(const NodeDesc& d, std::string& error) {
    if (std::none_of(std::begin(kNodeTypes), std::end(kNodeTypes), [&](const char* t) { return d.type == t; })) {
        error = "unknown node type \"" + d.type + "\"";
        return false;
    }
    std::string where = "node \"" + d.text("name") + "\": ";
    float f;
    int i;
    bool b;
    Color3B c;
    for (const char* key : kFloatAttrs)
        if (const std::string* v = d.get(key); v && !parseFloat(*v, f))
            return error = where + key + "=\"" + *v + "\" is not a number", false;
    for (const char* key : kIntAttrs)
        if (const std::string* v = d.get(key); v && !parseInt(*v, i))
            return error = where + key + "=\"" + *v + "\" is not an integer", false;
    if (const std::string* v = d.get("opacity"); v && (!parseFloat(*v, f) || f < 0 || f > 255))
        return error = where + "opacity=\"" + *v + "\" is not 0..255", false;
    if (const std::string* v = d.get("alpha"); v && (!parseFloat(*v, f) || f < 0 || f > 255))
        return error = where + "alpha=\"" + *v + "\" is not 0..255", false;
    if (const std::string* v = d.get("visible"); v && !parseBool(*v, b))
        return error = where + "visible=\"" + *v + "\" is not 0 or 1", false;
    if (const std::string* v = d.get("color"); v && !parseColor(*v, c))
        return error = where + "color=\"" + *v + "\" is not r,g,b", false;
    if (const std::string* v = d.get("resType"); v && *v != "file" && *v != "plist")
        return error = where + "resType=\"" + *v + "\" is not file or plist", false;
    // The list is shared by all node types, so a direction meant for another type passes here;
    // makeNode then falls back to Left for a LoadingBar and to Vertical for a ScrollView.
    if (const std::string* v = d.get("direction")) {
        static const char* const dirs[] = {"left", "right", "vertical", "horizontal", "both", "none"};
        if (std::none_of(std::begin(dirs), std::end(dirs), [&](const char* x) { return *v == x; }))
            return error = where + "direction=\"" + *v + "\" is unknown", false;
    }
    if (d.type == "File" && d.text("file").empty()) return error = where + "a File node needs file=", false;
    return true;
}

// Fills out from the element, checks it, then recurses into its children, so a parent's error is
// reported before those of its children. It stops at the first error, and error is set whenever
// false is returned.
bool readNode(const tinyxml2::XMLElement* e, NodeDesc& out, int depth, std::string& error) {
    if (depth > kMaxDepth) {
        error = "nodes nested deeper than " + std::to_string(kMaxDepth);
        return false;
    }
    out.type = e->Attribute("type") ? e->Attribute("type") : "";
    for (const tinyxml2::XMLAttribute* a = e->FirstAttribute(); a; a = a->Next()) out.attrs[a->Name()] = a->Value();
    if (!validate(out, error)) return false;
    for (const tinyxml2::XMLElement* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) {
        // Child elements with another name are skipped without an error.
        if (std::string(c->Name()) != "node") continue;
        out.children.emplace_back();
        // The reference to the new child stays valid during the call, since the recursion adds to
        // the child's own list and not to this one.
        if (!readNode(c, out.children.back(), depth + 1, error)) return false;
    }
    return true;
}

}   // namespace

// The animation as parsed. Timelines made from one file share it as const, so anything that
// changes during playback belongs in Timeline instead.
struct Timeline::Data {
    struct Key {
        int frame = 0;
        // How many entries count depends on the track's property: two for position and scale,
        // three for colour, one for the other numeric ones. Visible is kept as 1 or 0, and a frame
        // track uses text instead.
        float v[3] = {0, 0, 0};
        std::string text;   // a frame name
        Ease ease = Ease::Linear;
    };
    struct Track {
        std::string node;
        Property property = Property::Position;
        std::vector<Key> keys;   // sorted by frame
    };
    int duration = 0;
    float speed = 1;
    std::vector<Track> tracks;
};

namespace {

struct ParsedFile {
    NodeDesc root;
    std::shared_ptr<Timeline::Data> timeline;
};

bool readTimeline(const tinyxml2::XMLElement* e, Timeline::Data& data, std::string& error) {
    // Sets the message and yields false in one expression, so that callers can write return
    // fail(...).
    auto fail = [&](const std::string& what) { return error = "timeline: " + what, false; };
    if (const char* d = e->Attribute("duration")) {
        if (!parseInt(d, data.duration) || data.duration < 0 || data.duration > 1000000)
            return fail(std::string("duration=\"") + d + "\"");
    }
    if (const char* s = e->Attribute("speed")) {
        if (!parseFloat(s, data.speed) || data.speed < 0) return fail(std::string("speed=\"") + s + "\"");
    }
    static const std::pair<const char*, Property> props[] = {
        {"position", Property::Position}, {"scale", Property::Scale},       {"scaleX", Property::ScaleX},
        {"scaleY", Property::ScaleY},     {"rotation", Property::Rotation}, {"opacity", Property::Opacity},
        {"visible", Property::Visible},   {"color", Property::Color},       {"frame", Property::Frame}};
    for (const tinyxml2::XMLElement* t = e->FirstChildElement("track"); t; t = t->NextSiblingElement("track")) {
        Timeline::Data::Track track;
        track.node = t->Attribute("node") ? t->Attribute("node") : "";
        std::string prop = t->Attribute("property") ? t->Attribute("property") : "";
        auto p = std::find_if(std::begin(props), std::end(props), [&](const auto& x) { return prop == x.first; });
        if (track.node.empty() || p == std::end(props))
            return fail("track of \"" + track.node + "\" has property \"" + prop + "\"");
        track.property = p->second;
        for (const tinyxml2::XMLElement* k = t->FirstChildElement("key"); k; k = k->NextSiblingElement("key")) {
            Timeline::Data::Key key;
            const char* frame = k->Attribute("frame");
            const char* value = k->Attribute("value");
            std::string where = "key of \"" + track.node + "\" " + prop;
            if (!frame || !parseInt(frame, key.frame) || key.frame < 0) return fail(where + ": bad frame");
            if (!value) return fail(where + ": no value");
            std::string v = value;
            bool ok = true;
            switch (track.property) {
                case Property::Position: ok = parseList(v, key.v, 2); break;
                case Property::Scale:
                    // A single number scales both axes: "2" is stored as (2, 2), while "2,3" sets
                    // them apart.
                    if (v.find(',') == std::string::npos) {
                        ok = parseFloat(v, key.v[0]);
                        key.v[1] = key.v[0];
                    } else {
                        ok = parseList(v, key.v, 2);
                    }
                    break;
                case Property::Color: {
                    Color3B c;
                    ok = parseColor(v, c);
                    key.v[0] = c.r, key.v[1] = c.g, key.v[2] = c.b;
                    break;
                }
                case Property::Visible: {
                    bool b = false;
                    ok = parseBool(v, b);
                    key.v[0] = b ? 1.0f : 0.0f;
                    break;
                }
                case Property::Frame:
                    key.text = v;
                    ok = !v.empty();
                    break;
                case Property::Opacity: ok = parseFloat(v, key.v[0]) && key.v[0] >= 0 && key.v[0] <= 255; break;
                default: ok = parseFloat(v, key.v[0]); break;
            }
            if (!ok) return fail(where + ": bad value \"" + v + "\"");
            std::string ease = k->Attribute("ease") ? k->Attribute("ease") : "linear";
            if (ease == "linear")
                key.ease = Ease::Linear;
            else if (ease == "in")
                key.ease = Ease::In;
            else if (ease == "out")
                key.ease = Ease::Out;
            else if (ease == "inout")
                key.ease = Ease::InOut;
            else
                return fail(where + ": unknown ease \"" + ease + "\"");
            track.keys.push_back(key);
        }
        if (track.keys.empty()) return fail("track of \"" + track.node + "\" has no key");
        // A stable sort keeps keys on the same frame in file order, which allows a sudden change.
        // With keys A and B both on frame 10, in that order, the value runs towards A up to frame
        // 9 and is B from frame 10 on.
        std::stable_sort(track.keys.begin(), track.keys.end(),
                         [](const auto& a, const auto& b) { return a.frame < b.frame; });
        // A duration that is too short is stretched to take in the last key. With duration 30 and
        // a last key on frame 59 it becomes 60, as frames count from 0.
        data.duration = std::max(data.duration, track.keys.back().frame + 1);
        data.tracks.push_back(std::move(track));
    }
    return true;
}

std::map<std::string, std::shared_ptr<const ParsedFile>>& fileCache() {
    static std::map<std::string, std::shared_ptr<const ParsedFile>> files;
    // A static initialiser runs once, so the clearing function is registered with the Director on
    // first use and not again on later calls.
    static bool registered = (Director::instance().addResetService([] { files.clear(); }), true);
    (void)registered;
    return files;
}

std::shared_ptr<const ParsedFile> parseScreenText(const std::string& text, std::string& error);

// The parsed file, from the cache when it was read before; null and one log line on failure.
std::shared_ptr<const ParsedFile> parsedFile(const std::string& name) {
    auto& cache = fileCache();
    auto it = cache.find(name);
    // Only files that parsed well are stored, so a missing or broken file is looked up, and
    // logged, again at each request.
    if (it != cache.end()) return it->second;
    if (FileUtils::instance().fullPathForFilename(name).empty()) {
        logWarning("ScreenFile: %s not found", name.c_str());
        return nullptr;
    }
    std::optional<std::string> text = FileUtils::instance().getStringFromFile(name);
    if (!text) return nullptr;   // FileUtils logged it
    std::string error;
    auto file = parseScreenText(*text, error);
    if (!file) {
        logWarning("ScreenFile: %s is broken: %s", name.c_str(), error.c_str());
        return nullptr;
    }
    cache[name] = file;
    return file;
}

// Needs error to be empty on entry, because success is judged by it still being empty at the end.
// The timeline is optional; without one the data keeps its defaults, with duration 0 and no
// tracks.
std::shared_ptr<const ParsedFile> parseScreenText(const std::string& text, std::string& error) {
    tinyxml2::XMLDocument doc;
    auto file = std::make_shared<ParsedFile>();
    file->timeline = std::make_shared<Timeline::Data>();
    if (doc.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) {
        error = std::string("XML error: ") + doc.ErrorStr();
    } else if (!doc.RootElement() || std::string(doc.RootElement()->Name()) != "screen") {
        error = "no <screen> element";
    } else {
        const tinyxml2::XMLElement* root = doc.RootElement()->FirstChildElement("node");
        const tinyxml2::XMLElement* timeline = doc.RootElement()->FirstChildElement("timeline");
        if (!root)
            error = "no root node";
        else if (readNode(root, file->root, 1, error) && timeline)
            readTimeline(timeline, *file->timeline, error);
    }
    if (!error.empty()) return nullptr;
    return file;
}

// The fallback is used when the attribute is absent and also when its text does not parse.
float attr(const NodeDesc& d, const char* key, float fallback) {
    float v = fallback;
    if (const std::string* s = d.get(key)) parseFloat(*s, v);
    return v;
}

Widget::TextureResType resType(const NodeDesc& d) {
    return d.text("resType") == "plist" ? Widget::TextureResType::Plist : Widget::TextureResType::Local;
}

Node* build(const NodeDesc& d, int depth, std::vector<std::string>& files);

// A picture given as file= or frame=; an empty sprite when neither.
Sprite* makeSprite(const NodeDesc& d) {
    // With both attributes given, frame wins over file.
    if (d.get("frame")) return Sprite::createWithSpriteFrameName(d.text("frame"));
    if (d.get("file")) return Sprite::create(d.text("file"));
    return Sprite::create();
}

// Creates the bare node for a description, with what its type needs at creation; build then
// applies the attributes common to all types. files holds the names of the files now being built,
// outermost first, and is used to detect a file that includes itself.
Node* makeNode(const NodeDesc& d, int depth, std::vector<std::string>& files) {
    const std::string& t = d.type;
    if (t == "Sprite") return makeSprite(d);
    if (t == "ImageView") {
        if (d.get("frame")) return ImageView::create(d.text("frame"), Widget::TextureResType::Plist);
        if (d.get("file")) return ImageView::create(d.text("file"), Widget::TextureResType::Local);
        return ImageView::create();
    }
    if (t == "Button") {
        Button* b = Button::create(d.text("normal"), d.text("pressed"), d.text("disabled"), resType(d));
        if (d.get("titleFont")) b->setTitleFontName(d.text("titleFont"));
        if (d.get("title")) b->setTitleText(d.text("title"));
        if (d.get("titleScale") && b->getTitleRenderer()) b->getTitleRenderer()->setScale(attr(d, "titleScale", 1));
        return b;
    }
    if (t == "BitmapFontLabel") return TextBMFont::create(d.text("text"), d.text("font"));
    if (t == "LoadingBar") {
        LoadingBar* bar = LoadingBar::create(d.text("image"), resType(d), attr(d, "percent", 0));
        bar->setDirection(d.text("direction") == "right" ? LoadingBar::Direction::Right : LoadingBar::Direction::Left);
        return bar;
    }
    if (t == "ScrollView") {
        ScrollView* v = ScrollView::create();
        std::string dir = d.text("direction");
        v->setDirection(dir == "horizontal" ? ScrollView::Direction::Horizontal
                        : dir == "both"     ? ScrollView::Direction::Both
                        : dir == "none"     ? ScrollView::Direction::None
                                            : ScrollView::Direction::Vertical);
        return v;
    }
    if (t == "LayerColor") {
        Color3B c;
        if (const std::string* s = d.get("color")) parseColor(*s, c);
        float alpha = attr(d, "alpha", 255);
        return LayerColor::create(Color4B(c.r, c.g, c.b, uint8_t(alpha)), attr(d, "width", 0), attr(d, "height", 0));
    }
    if (t == "Particle") return ParticleSystem::create(d.text("file"));
    if (t == "File") {
        std::string name = d.text("file");
        // Only files still open count as a loop. The name is popped again after its tree is built,
        // so one screen may include the same file several times side by side.
        if (std::find(files.begin(), files.end(), name) != files.end()) {
            logWarning("ScreenFile: %s includes itself; left empty", name.c_str());
            return Node::create();
        }
        auto nested = parsedFile(name);
        if (!nested) return Node::create();
        files.push_back(name);
        // The nested root takes the place of the File node, hence the same depth. Back in build,
        // the File node's own attributes and children are applied on top of that root.
        Node* n = build(nested->root, depth, files);
        files.pop_back();
        // A nested tree that fails becomes an empty node, so the screen that includes it still
        // loads.
        return n ? n : Node::create();
    }
    // Plain "Node" ends up here; validate has already turned down unknown types.
    return Node::create();
}

// Builds a node and its subtree; null (after one log line) only when the nesting is too deep.
Node* build(const NodeDesc& d, int depth, std::vector<std::string>& files) {
    if (depth > kMaxDepth) {
        logWarning("ScreenFile: %s: nodes nested deeper than %d", files.front().c_str(), kMaxDepth);
        return nullptr;
    }
    Node* n = makeNode(d, depth, files);
    if (!n) return nullptr;
    if (d.get("name")) n->setName(d.text("name"));
    int tag = 0;
    if (const std::string* s = d.get("tag"); s && parseInt(*s, tag)) n->setTag(tag);
    Vec2 anchor = n->getAnchorPoint();
    // Each axis falls back to the anchor the node was created with, so giving only anchorX leaves
    // the vertical anchor alone.
    n->setAnchorPoint(Vec2(attr(d, "anchorX", anchor.x), attr(d, "anchorY", anchor.y)));
    if (d.get("width") || d.get("height")) {
        Size s = n->getContentSize();
        n->setContentSize(Size(attr(d, "width", s.width), attr(d, "height", s.height)));
    }
    // This has to follow the width and height above, because the inner size falls back to the
    // view's final content size.
    if (auto* view = dynamic_cast<ScrollView*>(n)) {
        const Size& s = view->getContentSize();
        view->setInnerContainerSize(Size(attr(d, "innerWidth", s.width), attr(d, "innerHeight", s.height)));
    }
    // Unlike the attributes below, position is set even when absent. For a File node this replaces
    // the position written on the nested file's root, with (0, 0) if the File node gives none.
    n->setPosition(Vec2(attr(d, "x", 0), attr(d, "y", 0)));
    // The common scale goes first so that an axis given by itself can override it: scale 2 with
    // scaleX 3 ends as (3, 2).
    if (d.get("scale")) n->setScale(attr(d, "scale", 1));
    if (d.get("scaleX")) n->setScaleX(attr(d, "scaleX", 1));
    if (d.get("scaleY")) n->setScaleY(attr(d, "scaleY", 1));
    if (d.get("rotation")) n->setRotation(attr(d, "rotation", 0));
    if (d.get("opacity")) n->setOpacity(uint8_t(attr(d, "opacity", 255)));
    Color3B color;
    if (const std::string* s = d.get("color"); s && parseColor(*s, color)) n->setColor(color);
    bool visible = true;
    if (const std::string* s = d.get("visible"); s && parseBool(*s, visible)) n->setVisible(visible);
    for (const NodeDesc& c : d.children) {
        Node* child = build(c, depth + 1, files);
        if (!child) return nullptr;   // n is autoreleased: the pool frees the half-built tree
        int z = 0;
        // The order comes from the child's description as seen by its parent. For a nested file
        // that is the File node's zorder, and the one on the nested root is not used.
        if (const std::string* s = c.get("zorder")) parseInt(*s, z);
        n->addChild(child, z);
    }
    return n;
}

Ease easeOf(const Timeline::Data::Key& k) { return k.ease; }

// Maps linear progress from 0 to 1 onto a curve with the same ends. At t = 0.5, In gives 0.25 and
// Out gives 0.75. InOut gives 0.125 at 0.25 and 0.875 at 0.75, and its two halves meet at 0.5.
float eased(Ease e, float t) {
    switch (e) {
        case Ease::Linear: return t;
        case Ease::In: return t * t;
        case Ease::Out: return 1 - (1 - t) * (1 - t);
        case Ease::InOut: return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    }
    return t;
}

}   // namespace

Node* ScreenFile::loadNode(const std::string& name) {
    auto file = parsedFile(name);
    if (!file) return nullptr;
    // The list starts with the screen's own name, so that a nested file leading back to it is
    // caught.
    std::vector<std::string> files{name};
    return build(file->root, 1, files);
}

Timeline* ScreenFile::loadTimeline(const std::string& name) {
    auto file = parsedFile(name);
    if (!file) return nullptr;
    // This shared pointer points at the timeline data but shares ownership of the whole parsed
    // file, so the data outlives clearCache while a Timeline still uses it.
    auto* t = new Timeline(std::shared_ptr<const Timeline::Data>(file, file->timeline.get()));
    t->autorelease();
    return t;
}

void ScreenFile::clearCache() { fileCache().clear(); }

Node* buildScreenFromText(const std::string& text, std::string& error) {
    auto file = parseScreenText(text, error);
    if (!file) return nullptr;
    std::vector<std::string> files{"(text)"};
    return build(file->root, 1, files);
}

// Takes no ownership: the caller must keep data alive for as long as the timeline. The default
// range ends on the last frame, which is one less than the duration.
Timeline::Timeline(const Data* data) : data_(data) {
    duration_ = data_ ? data_->duration : 0;
    speed_ = data_ ? data_->speed : 1;
    to_ = std::max(0, duration_ - 1);
}

// The other constructor runs first with the raw pointer; only then is the owner moved into keep_,
// which holds the data for this object's lifetime.
Timeline::Timeline(std::shared_ptr<const Data> data) : Timeline(data.get()) { keep_ = std::move(data); }

Timeline::~Timeline() = default;

void Timeline::gotoFrameAndPlay(int from, int to, bool loop) {
    int last = std::max(0, duration_ - 1);
    from_ = std::clamp(from, 0, last);
    // The end cannot lie before the start: from 50 and to 20 in a long enough timeline gives the
    // single frame 50.
    to_ = std::clamp(to, from_, last);
    frame_ = from_;
    loop_ = loop;
    playing_ = true;
    // Shows the first pose at once instead of at the next step. Before a target is set this does
    // nothing, and startWithTarget makes up for it.
    apply();
}

void Timeline::gotoFrameAndPlay(int from, bool loop) { gotoFrameAndPlay(from, duration_ - 1, loop); }

void Timeline::gotoFrameAndPause(int frame) {
    frame_ = std::clamp(frame, 0, std::max(0, duration_ - 1));
    playing_ = false;
    apply();
}

// Moves the position only. The nodes change at the next apply, so a paused timeline keeps its old
// pose, unlike with gotoFrameAndPause.
void Timeline::setCurrentFrame(int frame) { frame_ = std::clamp(frame, 0, std::max(0, duration_ - 1)); }

void Timeline::pause() { playing_ = false; }

void Timeline::resume() {
    if (duration_ > 0) playing_ = true;
}

void Timeline::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    if (playing_) apply();
}

void Timeline::step(float dt) {
    if (!playing_ || !target_) return;
    // Frames are counted with a little slack so that n steps of 1/60 s land on frame n.
    constexpr double kSlack = 1e-4;
    // Time counts in frames of 1/60 s, scaled by speed: at speed 2, a step of 0.05 s moves 6
    // frames.
    double f = frame_ + double(dt) * 60.0 * double(speed_);
    if (loop_) {
        // Both end frames belong to the loop. From 10 to 19 the period is 10, so a position of
        // 20.5 wraps to 10.5.
        double period = double(to_ - from_ + 1);
        while (f >= to_ + 1 - kSlack) f -= period;
        // The slack can wrap a position a hair early: 19.99995 becomes 9.99995, which is lifted to
        // 10 here so that it never falls before the range.
        frame_ = std::max(f, double(from_));
        apply();
        return;
    }
    if (f >= to_ - kSlack) {
        frame_ = to_;
        // Cleared before the callback runs, so a callback that starts playback again is not undone
        // afterwards.
        playing_ = false;
        apply();
        if (lastFrame_) {
            std::function<void()> callback = lastFrame_;   // the callback may replace itself
            callback();
        }
        return;
    }
    frame_ = f;
    apply();
}

void Timeline::apply() {
    if (!data_ || !target_) return;
    // Poses are taken at whole frames, so a position of 7.6 shows frame 7. The small addition
    // matches the slack in step: 9.99995 counts as frame 10.
    int frame = int(std::floor(frame_ + 1e-4));
    for (const Data::Track& track : data_->tracks) {
        // The target is compared first, so a track can animate the root as well as the nodes below
        // it. A name that is not found skips its track and leaves the others running.
        Node* node = target_->getName() == track.node ? target_ : target_->findChildByName(track.node);
        if (!node) continue;
        const auto& keys = track.keys;
        // The segment holding the frame; before the first key or after the last the end value holds.
        size_t b = 0;
        while (b < keys.size() && keys[b].frame <= frame) ++b;
        // Here b is the first key after the frame. With keys on 0, 10 and 30 and frame 15, b is 2,
        // so a is the key on 10, next is the one on 30, and progress is 5 / 20 = 0.25 before
        // easing with a's curve. Before the first key or after the last, a and next are the same
        // key.
        const Data::Key& a = keys[b == 0 ? 0 : b - 1];
        const Data::Key& next = b < keys.size() ? keys[b] : a;
        float t = 0;
        if (b > 0 && b < keys.size() && next.frame > a.frame)
            t = eased(easeOf(a), float(frame - a.frame) / float(next.frame - a.frame));
        auto lerp = [&](int i) { return a.v[i] + (next.v[i] - a.v[i]) * t; };
        switch (track.property) {
            case Property::Position: node->setPosition(Vec2(lerp(0), lerp(1))); break;
            case Property::Scale:
                node->setScaleX(lerp(0));
                node->setScaleY(lerp(1));
                break;
            case Property::ScaleX: node->setScaleX(lerp(0)); break;
            case Property::ScaleY: node->setScaleY(lerp(0)); break;
            case Property::Rotation: node->setRotation(lerp(0)); break;
            case Property::Opacity: node->setOpacity(uint8_t(std::lround(std::clamp(lerp(0), 0.0f, 255.0f)))); break;
            case Property::Color:
                node->setColor(Color3B(uint8_t(std::lround(lerp(0))), uint8_t(std::lround(lerp(1))),
                                       uint8_t(std::lround(lerp(2)))));
                break;
            // Visibility is not blended: it holds the value of the latest key reached, or of the
            // first key before that one is due.
            case Property::Visible: node->setVisible((b == 0 ? a : keys[b - 1]).v[0] != 0); break;
            case Property::Frame: {
                const std::string& name = (b == 0 ? a : keys[b - 1]).text;
                Sprite* sprite = dynamic_cast<Sprite*>(node);
                if (!sprite)
                    if (auto* image = dynamic_cast<ImageView*>(node)) sprite = image->getRenderer();
                // The name check skips the frame lookup and the reference changes while the
                // picture stays the same from step to step.
                if (sprite && sprite->getPictureName() != name) sprite->setSpriteFrame(name);
                break;
            }
        }
    }
}

}   // namespace engine
