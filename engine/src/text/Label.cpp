/*
 * Lays out a string in a bitmap font as one textured quad per visible glyph and draws the quads
 * page by page. Changes of text, font or alignment all lead to the same layout pass, which
 * rebuilds the quads and the content size from scratch, and drawing only reads the result. The
 * label retains the page textures of its current font in a list that runs parallel to the font's
 * own page list.
 */
#include <algorithm>

#include "engine/Node.h"
#include "engine/Platform.h"
#include "engine/Renderer.h"
#include "engine/Resources.h"
#include "scene/SpriteQuad.h"
#include "text/BMFont.h"

namespace engine {

Label* Label::createWithBMFont(const std::string& fntFile, const std::string& text) {
    Label* label = new Label();
    if (!label->initWithBMFont(fntFile, text)) {
        delete label;
        return nullptr;
    }
    label->autorelease();
    return label;
}

Label::~Label() { releasePages(); }

// Gives back the retains taken in setBMFontFilePath(). Entries are null where a picture could not
// be loaded.
void Label::releasePages() {
    for (Texture2D* t : pages_)
        if (t) t->release();
    pages_.clear();
}

bool Label::initWithBMFont(const std::string& fntFile, const std::string& text) {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    text_ = text;
    // The text is stored first because this call already runs the layout. Its result is ignored: a
    // label whose font fails to load is still created, with no quads and zero size.
    setBMFontFilePath(fntFile);
    return true;
}

bool Label::setBMFontFilePath(const std::string& fntFile) {
    fontFile_ = fntFile;
    releasePages();
    font_ = fntFile.empty() ? nullptr : loadBMFont(fntFile);
    if (font_) {
        for (const std::string& page : font_->pages) {
            Texture2D* t = TextureCache::instance().addImage(page);
            if (t) t->retain();
            // A null is stored too, so that index k here stays page k of the font.
            pages_.push_back(t);
        }
    }
    layout();
    return font_ != nullptr;
}

void Label::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    layout();
}

void Label::layout() {
    quads_.clear();
    if (!font_) {
        setContentSize(Size());
        return;
    }
    const BMFont& font = *font_;
    std::vector<uint32_t> codes = decodeUtf8(text_);
    // Pass 1: glyph positions per line, pen from 0, line tops from 0 downward.
    struct LineSpan {
        size_t first, last;
        float width;
    };
    std::vector<LineSpan> lines;
    float pen = 0;
    size_t lineStart = 0;
    // Zero stands for no character before this one, so the first glyph of a line gets no kerning.
    uint32_t previous = 0;
    int lineIndex = 0;
    // Runs one step past the end so that the last line is closed by the same branch as a newline.
    // Empty text still gives one line, and a text ending in a newline gets an empty last line.
    for (size_t i = 0; i <= codes.size(); ++i) {
        if (i == codes.size() || codes[i] == '\n') {
            lines.push_back({lineStart, quads_.size(), pen});
            lineStart = quads_.size();
            pen = 0;
            previous = 0;
            ++lineIndex;
            continue;
        }
        const BMGlyph* g = font.glyph(codes[i]);
        if (!g) continue;   // a character the font lacks takes no room
        // A character without a glyph has left previous alone, so kerning applies across it.
        if (previous) pen += float(font.kerning(previous, codes[i]));
        previous = codes[i];
        // A glyph without area gets no quad, but its advance below still moves the pen.
        if (g->width > 0 && g->height > 0) {
            Quad q;
            q.x0 = pen + float(g->xoffset);
            q.x1 = q.x0 + float(g->width);
            // Y grows upward here. With lineHeight 20, a glyph on the second line with yoffset 3
            // and height 10 spans from -23 down to -33.
            q.y1 = -float(lineIndex * font.lineHeight) - float(g->yoffset);
            q.y0 = q.y1 - float(g->height);
            q.page = g->page;
            // The size of the loaded picture is preferred for the texture coordinates. The size
            // given in the font is the fallback, raised to at least 1 so the divisions hold.
            Texture2D* t = size_t(g->page) < pages_.size() ? pages_[size_t(g->page)] : nullptr;
            float tw = t ? float(t->getPixelsWide()) : float(std::max(font.scaleW, 1));
            float th = t ? float(t->getPixelsHigh()) : float(std::max(font.scaleH, 1));
            q.u0 = float(g->x) / tw;
            q.u1 = float(g->x + g->width) / tw;
            q.v0 = float(g->y + g->height) / th;   // bottom edge
            q.v1 = float(g->y) / th;               // top edge
            quads_.push_back(q);
        }
        pen += float(g->xadvance);
    }
    float width = 0;
    // Line widths come from the pen and not from the quads, so offsets can make a glyph stick out
    // of the content size; getTextBounds() gives the extent of the quads.
    for (const LineSpan& l : lines) width = std::max(width, l.width);
    float height = text_.empty() ? 0.0f : float(lines.size()) * float(font.lineHeight);
    // Pass 2: align each line and move from "top at 0" to node space (bottom-left origin).
    for (const LineSpan& l : lines) {
        // For a widest line of 100 and a line of 60, Right shifts by 40 and centring by 20.
        float dx = align_ == HAlign::Left ? 0 : align_ == HAlign::Right ? width - l.width : (width - l.width) * 0.5f;
        for (size_t i = l.first; i < l.last; ++i) {
            quads_[i].x0 += dx;
            quads_[i].x1 += dx;
            // Two lines of 20 give a height of 40, which moves a quad at -33 to -23 up to 7 to 17.
            quads_[i].y0 += height;
            quads_[i].y1 += height;
        }
    }
    setContentSize(Size(width, height));
}

void Label::setAlignment(HAlign align) {
    if (align == align_) return;
    align_ = align;
    layout();
}

Rect Label::getTextBounds() const {
    if (quads_.empty()) return Rect();
    float x0 = quads_[0].x0, y0 = quads_[0].y0, x1 = quads_[0].x1, y1 = quads_[0].y1;
    for (const Quad& q : quads_) {
        x0 = std::min(x0, q.x0);
        y0 = std::min(y0, q.y0);
        x1 = std::max(x1, q.x1);
        y1 = std::max(y1, q.y1);
    }
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

void Label::draw(Renderer& renderer, const AffineTransform& world, uint8_t opacity, const Color3B& color) {
    if (quads_.empty() || opacity == 0) return;
    // One draw call per page: glyphs of a page share a texture.
    static thread_local std::vector<Vertex> vertices;
    // The buffers keep their capacity between calls and are shared by all labels on the thread, so
    // they must be cleared before each page.
    static thread_local std::vector<int> indices;
    for (size_t page = 0; page < pages_.size(); ++page) {
        // Glyphs of a page without a picture keep their room in the layout but are not drawn.
        if (!pages_[page]) continue;
        vertices.clear();
        indices.clear();
        for (const Quad& q : quads_) {
            if (size_t(q.page) != page) continue;
            int base = int(vertices.size());
            SpriteQuad sq;
            sq.min = Vec2(q.x0, q.y0);
            sq.max = Vec2(q.x1, q.y1);
            sq.u0 = q.u0;
            sq.v0 = q.v0;
            sq.u1 = q.u1;
            sq.v1 = q.v1;
            vertices.push_back(sq.at(0, 0));
            vertices.push_back(sq.at(1, 0));
            vertices.push_back(sq.at(0, 1));
            vertices.push_back(sq.at(1, 1));
            // The corners go bottom left, bottom right, top left, top right, so 0 1 2 and 2 1 3
            // are the two halves of the quad. The second quad of a page uses vertices 4 to 7.
            for (int k : {0, 1, 2, 2, 1, 3}) indices.push_back(base + k);
        }
        if (vertices.empty()) continue;
        finishVertices(vertices.data(), int(vertices.size()), world, opacity, color);
        renderer.drawTriangles(pages_[page], vertices.data(), int(vertices.size()), indices.data(),
                               int(indices.size()));
    }
}

}   // namespace engine
