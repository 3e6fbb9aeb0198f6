/*
 * Turns the text of a font description into tables of glyphs, kerning pairs and page names, and
 * turns UTF-8 text into the code points those tables are keyed by. Loading goes through one shared
 * cache: a miss reads the file, parses it line by line and stores the font only when the whole
 * parse succeeded. Callers share a font through a shared pointer to const, so emptying the cache
 * leaves a font that somebody still holds intact.
 */
#include "text/BMFont.h"

#include <cerrno>
#include <cstdlib>
#include <map>
#include <sstream>

#include "engine/Director.h"
#include "engine/Platform.h"
#include "engine/Resources.h"

namespace engine {

namespace {

// key=value pairs of one line; values may be quoted.
std::map<std::string, std::string> fields(const std::string& line, size_t from) {
    // A repeated key keeps its last value. A word without '=' is dropped, and so is a value whose
    // key is empty.
    std::map<std::string, std::string> out;
    size_t i = from, n = line.size();
    while (i < n) {
        while (i < n && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        size_t keyStart = i;
        while (i < n && line[i] != '=' && line[i] != ' ' && line[i] != '\t') ++i;
        std::string key = line.substr(keyStart, i - keyStart);
        if (i >= n || line[i] != '=') continue;
        ++i;
        std::string value;
        // A quoted value may hold spaces, so it runs to the next quote. Without a closing quote
        // the rest of the line is taken, and i ends at n + 1, which still ends the loop.
        if (i < n && line[i] == '"') {
            size_t close = line.find('"', i + 1);
            if (close == std::string::npos) close = n;
            value = line.substr(i + 1, close - i - 1);
            i = close + 1;
        } else {
            size_t start = i;
            while (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
            value = line.substr(start, i - start);
        }
        if (!key.empty()) out[key] = value;
    }
    return out;
}

// An absent optional key succeeds and leaves out untouched, so the caller's initial value is the
// default. A key that is present must be a whole decimal number: 12 passes, while 12px or an empty
// value fails even for an optional key.
bool number(const std::map<std::string, std::string>& f, const char* key, int& out, bool required = true) {
    auto it = f.find(key);
    if (it == f.end()) return !required;
    errno = 0;
    char* end = nullptr;
    long v = std::strtol(it->second.c_str(), &end, 10);
    // The range makes the narrowing to int lossless and keeps sums such as x + width far from
    // overflow.
    if (errno != 0 || end == it->second.c_str() || *end != '\0' || v < -1000000 || v > 1000000) return false;
    out = int(v);
    return true;
}

std::map<std::string, std::shared_ptr<const BMFont>>& cache() {
    static std::map<std::string, std::shared_ptr<const BMFont>> fonts;
    // A static initializer runs once, so the reset handler is registered on first use only. The
    // comma operator drops the result of the call and yields true.
    static bool registered = (Director::instance().addResetService([] { fonts.clear(); }), true);
    (void)registered;
    return fonts;
}

}   // namespace

const BMGlyph* BMFont::glyph(uint32_t codepoint) const {
    auto it = glyphs.find(codepoint);
    return it == glyphs.end() ? nullptr : &it->second;
}

int BMFont::kerning(uint32_t first, uint32_t second) const {
    if (kernings.empty()) return 0;
    // The shift binds tighter than the or, so first fills the upper 32 bits. The pair is ordered:
    // (A, V) and (V, A) are separate entries.
    auto it = kernings.find(uint64_t(first) << 32 | second);
    return it == kernings.end() ? 0 : it->second;
}

// Fills font in place, so after a failure it may hold the lines read before the error. The lines
// may come in any order, because checks that span several lines wait until the end.
bool parseBMFont(const std::string& text, const std::string& dir, BMFont& font, std::string& error) {
    std::istringstream in(text);
    std::string line;
    bool haveCommon = false;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        // A line of a single word has no separator: tagEnd is npos, substr takes the whole line,
        // and fields starts at its end and returns an empty map.
        size_t tagEnd = line.find_first_of(" \t\r");
        std::string tag = line.substr(0, tagEnd);
        auto f = fields(line, tagEnd == std::string::npos ? line.size() : tagEnd);
        auto bad = [&](const char* what) {
            error = std::string("bad ") + what + " line " + std::to_string(lineNo);
            return false;
        };
        if (tag == "common") {
            if (!number(f, "lineHeight", font.lineHeight) || !number(f, "base", font.base, false) ||
                !number(f, "scaleW", font.scaleW, false) || !number(f, "scaleH", font.scaleH, false) ||
                font.lineHeight < 0)
                return bad("common");
            haveCommon = true;
        } else if (tag == "page") {
            int id = 0;
            auto file = f.find("file");
            // The id becomes a vector index, so its limit also bounds the resize below.
            if (!number(f, "id", id) || file == f.end() || file->second.empty() || id < 0 || id > 255 ||
                file->second.find("..") != std::string::npos)
                return bad("page");
            // Pages may come out of order: id 2 first makes three entries, and 0 and 1 stay empty
            // until their own lines arrive.
            if (size_t(id) >= font.pages.size()) font.pages.resize(size_t(id) + 1);
            font.pages[size_t(id)] = dir + file->second;
        } else if (tag == "char") {
            int id = 0;
            BMGlyph g;
            if (!number(f, "id", id) || id < 0 || !number(f, "x", g.x) || !number(f, "y", g.y) ||
                !number(f, "width", g.width) || !number(f, "height", g.height) ||
                !number(f, "xoffset", g.xoffset, false) || !number(f, "yoffset", g.yoffset, false) ||
                !number(f, "xadvance", g.xadvance) || !number(f, "page", g.page, false) || g.width < 0 ||
                g.height < 0 || g.page < 0)
                return bad("char");
            font.glyphs[uint32_t(id)] = g;
        } else if (tag == "kerning") {
            int first = 0, second = 0, amount = 0;
            if (!number(f, "first", first) || !number(f, "second", second) || !number(f, "amount", amount) ||
                first < 0 || second < 0)
                return bad("kerning");
            font.kernings[uint64_t(uint32_t(first)) << 32 | uint32_t(second)] = amount;
        }
        // info, chars, kernings and unknown lines carry nothing the layout needs.
    }
    if (!haveCommon) {
        error = "no common line";
        return false;
    }
    if (font.pages.empty()) {
        error = "no page";
        return false;
    }
    if (font.glyphs.empty()) {
        error = "no char";
        return false;
    }
    // Only here are all pages known. An index past the list, or a gap left by the resize, fails
    // the whole font, so each glyph of an accepted font refers to a named page.
    for (auto& entry : font.glyphs)
        if (size_t(entry.second.page) >= font.pages.size() || font.pages[size_t(entry.second.page)].empty()) {
            error = "char " + std::to_string(entry.first) + " on a missing page";
            return false;
        }
    return true;
}

std::shared_ptr<const BMFont> loadBMFont(const std::string& name) {
    auto& fonts = cache();
    auto it = fonts.find(name);
    // Only good fonts are in the map. A name that failed before is looked up, and logged, again on
    // the next call.
    if (it != fonts.end()) return it->second;
    auto text = FileUtils::instance().fullPathForFilename(name).empty() ? std::optional<std::string>()
                                                                        : FileUtils::instance().getStringFromFile(name);
    if (!text) {
        logWarning("Label: font %s not found", name.c_str());
        return nullptr;
    }
    auto font = std::make_shared<BMFont>();
    font->path = name;
    size_t slash = name.rfind('/');
    // Page names are relative to the font's folder: fonts/a.fnt gives fonts/, and a name without a
    // slash gives no prefix.
    std::string dir = slash == std::string::npos ? "" : name.substr(0, slash + 1);
    std::string error;
    if (!parseBMFont(*text, dir, *font, error)) {
        logWarning("Label: font %s is broken (%s)", name.c_str(), error.c_str());
        return nullptr;
    }
    fonts[name] = font;
    return font;
}

void clearBMFontCache() { cache().clear(); }

std::vector<uint32_t> decodeUtf8(const std::string& text) {
    std::vector<uint32_t> out;
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    size_t n = text.size();
    for (size_t i = 0; i < n;) {
        unsigned c = s[i];
        // The leading bits tell how many continuation bytes follow: 110 means one, 1110 two, 11110
        // three. A stray continuation byte or a byte from 0xF8 up gives -1.
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        uint32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1f) : extra == 2 ? (c & 0x0f) : (c & 0x07);
        // The whole sequence must fit in the text before the loop below reads ahead.
        bool ok = extra >= 0 && i + size_t(extra) < n;
        for (int k = 1; ok && k <= extra; ++k) {
            // Each continuation byte adds six bits: C3 A9 starts as 3 and becomes 3 << 6 | 0x29,
            // which is 0xE9.
            if ((s[i + size_t(k)] & 0xc0) != 0x80)
                ok = false;
            else
                cp = cp << 6 | (s[i + size_t(k)] & 0x3f);
        }
        // Only one byte is skipped, so the next one is tried as a new start: E2 41 gives U+FFFD
        // and then 'A'.
        if (!ok) {
            out.push_back(0xfffd);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += size_t(extra) + 1;
    }
    return out;
}

}   // namespace engine
