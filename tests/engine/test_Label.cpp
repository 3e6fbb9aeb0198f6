// Bitmap-font labels: size from advances, kerning and line height; drawing; bad fonts.
#include <fstream>

#include "EngineTestUtil.h"
#include "text/BMFont.h"

using namespace engine;
using enginetest::fixture;
using enginetest::FixtureFilesTest;

namespace {

using LabelTest = FixtureFilesTest;

TEST_F(LabelTest, SizeFollowsAdvancesKerningAndLines) {
    struct Case {
        const char* text;
        float width, height;
    } cases[] = {
        {"A", 12, 20},
        {"AB", 20, 20},      // 12 + 10 with the A-B kerning of -2
        {"BA", 22, 20},      // no kerning that way round
        {"A B", 28, 20},     // the space advances 6 (and breaks the kerning pair)
        {"AB\nA", 20, 40},   // the widest line, two line heights
        {"A\xc3\xa9"
         "A",
         24, 20},   // a character the font lacks takes no room
        {"", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Label* label = Label::createWithBMFont("ui/font.fnt", c.text);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getContentSize(), Size(c.width, c.height));
        EXPECT_EQ(label->getAnchorPoint(), Vec2(0.5f, 0.5f));
    }
    Label* label = Label::createWithBMFont("ui/font.fnt", "A");
    label->setString("AB\nAB");
    EXPECT_EQ(label->getContentSize(), Size(20, 40));
    EXPECT_TRUE(logLines.empty());
}

// What the glyphs cover, inside the content size: layout tests check it against the picture a
// text sits on.
TEST_F(LabelTest, TextBoundsAreWhatTheGlyphsCover) {
    struct Case {
        const char* text;
        Rect bounds;
    } cases[] = {
        {"A", Rect(1, 4, 10, 14)},       // offset (1, 2) in a 20-unit line
        {"A B", Rect(1, 4, 25, 14)},     // the space draws nothing but moves B to 18
        {"AB\nA", Rect(1, 4, 17, 34)},   // the second line's A centred under the first line
        {" ", Rect()},
        {"", Rect()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Label* label = Label::createWithBMFont("ui/font.fnt", c.text);
        ASSERT_NE(label, nullptr);
        const Rect r = label->getTextBounds();
        EXPECT_EQ(r.origin, c.bounds.origin);
        EXPECT_EQ(r.size, c.bounds.size);
    }
}

TEST_F(LabelTest, DrawsOneQuadPerVisibleGlyphFromThePage) {
    Scene* scene = runScene();
    Label* label = Label::createWithBMFont("ui/font.fnt", "A A");
    label->setAnchorPoint(Vec2(0, 0));
    label->setPosition(Vec2(100, 200));
    label->setOpacity(128);
    scene->addChild(label);
    enginetest::RecordingRenderer r;
    r.beginFrame(Color4B());
    Director::instance().render(r);
    ASSERT_EQ(r.draws.size(), 1u);
    const auto& d = r.draws[0];
    ASSERT_NE(d.texture, nullptr);
    EXPECT_NE(d.texture->getPath().find("ui/font.png"), std::string::npos);
    EXPECT_EQ(d.indices.size(), 12u);   // two A quads; the space draws nothing
    // First A: x from pen 0 + xoffset 1, 10 wide; top at line top (20) - yoffset 2, 14 high.
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (int i = 0; i < 4; ++i) {
        minX = std::min(minX, d.vertices[size_t(i)].x), maxX = std::max(maxX, d.vertices[size_t(i)].x);
        minY = std::min(minY, d.vertices[size_t(i)].y), maxY = std::max(maxY, d.vertices[size_t(i)].y);
        EXPECT_EQ(d.vertices[size_t(i)].a, 128);
    }
    EXPECT_FLOAT_EQ(minX, 101);
    EXPECT_FLOAT_EQ(maxX, 111);
    EXPECT_FLOAT_EQ(minY, 204);
    EXPECT_FLOAT_EQ(maxY, 218);
    EXPECT_FLOAT_EQ(enginetest::coveredArea(d), 2 * 10 * 14);
}

TEST_F(LabelTest, AlignmentMovesShorterLines) {
    Label* label = Label::createWithBMFont("ui/font.fnt", "AB\nA");
    label->setAnchorPoint(Vec2(0, 0));
    Scene* scene = runScene();
    scene->addChild(label);
    auto leftOfSecondLine = [&](Label::HAlign a) {
        label->setAlignment(a);
        enginetest::RecordingRenderer r;
        r.beginFrame(Color4B());
        Director::instance().render(r);
        const auto& v = r.draws.at(0).vertices;
        return v.at(8).x;   // the third quad: the A of the second line
    };
    EXPECT_FLOAT_EQ(leftOfSecondLine(Label::HAlign::Left), 1);
    EXPECT_FLOAT_EQ(leftOfSecondLine(Label::HAlign::Center), 1 + 4);   // (20 - 12) / 2
    EXPECT_FLOAT_EQ(leftOfSecondLine(Label::HAlign::Right), 1 + 8);
}

TEST_F(LabelTest, UnknownOrBrokenFontKeepsTheTextWithSizeZero) {
    const char* fonts[] = {"ui/no_such_font.fnt", "ui/screen.csb"};   // missing; not a font
    for (const char* font : fonts) {
        SCOPED_TRACE(font);
        logLines.clear();
        Label* label = Label::createWithBMFont(font, "AB");
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getString(), "AB");
        EXPECT_EQ(label->getContentSize(), Size(0, 0));
        EXPECT_EQ(logLines.size(), 1u);
        label->setString("ABC");
        EXPECT_EQ(label->getString(), "ABC");
        // A good font later gives it its size.
        EXPECT_TRUE(label->setBMFontFilePath("ui/font.fnt"));
        EXPECT_EQ(label->getContentSize().height, 20);
    }
}

TEST(BMFontParse, RefusesMalformedLines) {
    const std::string good =
        "common lineHeight=20 base=16\npage id=0 file=\"f.png\"\n"
        "char id=65 x=0 y=0 width=1 height=1 xoffset=0 yoffset=0 xadvance=2 page=0\n";
    struct Case {
        const char* name;
        std::string text;
        bool ok;
    } cases[] = {
        {"good", good, true},
        {"no common", "page id=0 file=\"f.png\"\nchar id=65 x=0 y=0 width=1 height=1 xadvance=2\n", false},
        {"no page", "common lineHeight=20\nchar id=65 x=0 y=0 width=1 height=1 xadvance=2\n", false},
        {"no char", "common lineHeight=20\npage id=0 file=\"f.png\"\n", false},
        {"letters for a number", good + "char id=66 x=zz y=0 width=1 height=1 xadvance=2\n", false},
        {"negative width", good + "char id=66 x=0 y=0 width=-4 height=1 xadvance=2\n", false},
        {"char on a missing page", good + "char id=66 x=0 y=0 width=1 height=1 xadvance=2 page=3\n", false},
        {"page leaving the folder", "common lineHeight=20\npage id=0 file=\"../../etc/x.png\"\n", false},
        {"huge page id", "common lineHeight=20\npage id=99999999 file=\"f.png\"\n", false},
        {"windows line ends",
         "common lineHeight=20\r\npage id=0 file=\"f.png\"\r\nchar id=65 x=0 y=0 width=1 height=1 xadvance=2\r\n",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BMFont font;
        std::string error;
        EXPECT_EQ(parseBMFont(c.text, "fnt/", font, error), c.ok) << error;
        if (c.ok) {
            EXPECT_EQ(font.pages.at(0), "fnt/f.png");
            EXPECT_EQ(font.glyph('A')->xadvance, 2);
        }
    }
}

}   // namespace
