// Text BMFont files (".fnt"): the glyph table of one font, parsed once and shared by labels.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Texture2D;

struct BMGlyph {
    int x = 0, y = 0, width = 0, height = 0;   // in the page, pixels, y down
    int xoffset = 0, yoffset = 0;              // from the pen and the line's top
    int xadvance = 0;
    int page = 0;
};

struct BMFont {
    std::string path;   // the resource name it was loaded as
    int lineHeight = 0;
    int base = 0;
    int scaleW = 0, scaleH = 0;       // page size the coordinates refer to
    std::vector<std::string> pages;   // resource names of the page pictures
    std::unordered_map<uint32_t, BMGlyph> glyphs;
    std::unordered_map<uint64_t, int> kernings;   // (first << 32 | second) -> amount

    const BMGlyph* glyph(uint32_t codepoint) const;
    int kerning(uint32_t first, uint32_t second) const;
};

// Parses the text of a ".fnt" file; `dir` is prefixed to page file names. False with `error`
// set when a required line (common, a page, any char) is missing or malformed.
bool parseBMFont(const std::string& text, const std::string& dir, BMFont& font, std::string& error);

// The cached font of a resource name; null (and one log line) when missing or broken.
std::shared_ptr<const BMFont> loadBMFont(const std::string& name);
void clearBMFontCache();

// Decodes UTF-8; malformed bytes become U+FFFD.
std::vector<uint32_t> decodeUtf8(const std::string& text);

}   // namespace engine
