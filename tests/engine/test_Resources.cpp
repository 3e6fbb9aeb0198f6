/*
 * Checks how a resource name becomes a file, a texture and a sprite frame, and what is logged when
 * it cannot. Names go through the search paths of FileUtils, textures are kept by TextureCache,
 * and SpriteFrameCache cuts frames out of them from property lists. These are shared singletons,
 * so search paths, cached textures and the completion picker carry over from one step to the next
 * unless reset. Background loads complete as frames are run, not in the call that asks for them.
 * Failures are counted through logLines, which several tests clear before the step they measure.
 */
#include <filesystem>
#include <fstream>

#include "EngineTestUtil.h"

using namespace engine;
using enginetest::EngineTest;
using enginetest::fixture;
using enginetest::FixtureFilesTest;

namespace {

class ResourcesTest : public FixtureFilesTest {
protected:
    void TearDown() override {
        // The picker set by a test refers to that test's local variables, while the cache is a
        // singleton that outlives them, so it is removed before the base class tears down.
        TextureCache::instance().setCompletionPicker(nullptr);
        FixtureFilesTest::TearDown();
    }
};

TEST_F(ResourcesTest, SearchPathsInOrderAndRefusedNames) {
    auto& f = FileUtils::instance();
    EXPECT_EQ(f.fullPathForFilename("second.png"), fixture("second.png"));
    // With true the new path goes in front of those already there, so second.png now resolves to
    // the override copy, while atlas.png, absent from it, is still found further on.
    f.addSearchPath(fixture("override"), true);
    EXPECT_EQ(f.fullPathForFilename("second.png"), fixture("override/second.png"));
    EXPECT_EQ(f.fullPathForFilename("atlas.png"), fixture("atlas.png"));            // falls through
    EXPECT_EQ(f.fullPathForFilename(fixture("third.png")), fixture("third.png"));   // absolute
    EXPECT_EQ(f.fullPathForFilename("missing.png"), "");
    EXPECT_EQ(f.fullPathForFilename(""), "");
    EXPECT_EQ(f.fullPathForFilename("override"), "");   // a directory is not a file
    EXPECT_EQ(f.fullPathForFilename("override/../atlas.png"), "");
    // Four lookups above return an empty string, yet the log holds a single line: an unresolved
    // name is not in itself an error worth logging.
    EXPECT_EQ(logLines.size(), 1u);
    EXPECT_TRUE(f.isFileExist("atlas.plist"));
    auto text = f.getStringFromFile("atlas.plist");
    ASSERT_TRUE(text.has_value());
    EXPECT_NE(text->find("trimmed.png"), std::string::npos);
    // Cleared so that the count below belongs to the failed read alone; unlike a lookup, reading a
    // missing file does log.
    logLines.clear();
    EXPECT_FALSE(f.getStringFromFile("missing.txt").has_value());
    EXPECT_EQ(logLines.size(), 1u);
}

TEST_F(ResourcesTest, BuiltInResourcesComeLast) {
    auto& f = FileUtils::instance();
    std::string saved = f.getDefaultResourceRoot();
    f.setDefaultResourceRoot(fixture("override"));
    // With no search paths left, the default root is the one place to look. Once a path is set
    // again below, its second.png wins over the root's.
    f.setSearchPaths({});
    EXPECT_EQ(f.fullPathForFilename("second.png"), fixture("override/second.png"));
    f.setSearchPaths({fixture("")});
    EXPECT_EQ(f.fullPathForFilename("second.png"), fixture("second.png"));
    // The root belongs to the shared FileUtils, so it is put back for the tests that follow.
    f.setDefaultResourceRoot(saved);
}

TEST_F(ResourcesTest, WritablePathIsADirectoryEndingWithSlash) {
    auto& f = FileUtils::instance();
    std::string dir = std::string(REEF_BINARY_DIR) + "/test-writable/nested";
    f.setWritablePath(dir);
    std::string path = f.getWritablePath();
    EXPECT_EQ(path, dir + "/");
    // The temporary stream closes at the end of the statement, so the file is complete before it
    // is opened for reading. The write needs the directory to exist, and the test does not create
    // it itself.
    std::ofstream(path + "probe") << "x";
    EXPECT_TRUE(std::ifstream(path + "probe").good());
    f.setWritablePath("");
}

TEST_F(ResourcesTest, ImageSizeFromHeaders) {
    struct Case {
        const char* name;
        std::string bytes;
        bool ok;
        int w, h;
    };
    auto file = [](const char* name) { return *FileUtils::instance().getStringFromFile(name); };
    std::string png = file("atlas.png");
    std::string jpg = file("photo.jpg");
    // In a PNG the width fills bytes 16 to 19 and the height bytes 20 to 23, so a cut at 20 loses
    // the height. A width of 0x80000000 is one above the format's limit of 2^31 - 1. A JPEG
    // segment length counts its own two bytes, so 0 is invalid and would not move a reader
    // forward. Strings holding zero bytes are given an explicit length, or they would end at the
    // first zero.
    const Case cases[] = {
        {"png", png, true, 64, 32},
        {"jpeg with a segment before its frame header", jpg, true, 640, 480},
        {"png cut inside its header", png.substr(0, 20), false, 0, 0},
        {"jpeg cut before its frame header", jpg.substr(0, 60), false, 0, 0},
        {"jpeg segment length running past the end", std::string("\xff\xd8\xff\xe0\xff\xff", 6), false, 0, 0},
        {"jpeg zero segment length", std::string("\xff\xd8\xff\xe0\x00\x00\xff\xc0", 8), false, 0, 0},
        {"text", "hello", false, 0, 0},
        {"empty", "", false, 0, 0},
        {"png of width 0: the header's size, the cache refuses it",
         png.substr(0, 16) + std::string(4, '\0') + png.substr(20), true, 0, 32},
        {"png wider than a png may be", png.substr(0, 16) + std::string("\x80\0\0\0", 4) + png.substr(20), false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int w = 0, h = 0;
        EXPECT_EQ(readImageSize(c.bytes, w, h), c.ok);
        if (c.ok) {
            EXPECT_EQ(w, c.w);
            EXPECT_EQ(h, c.h);
        }
    }
}

// A picture is judged by its header before anything is decoded or allocated for it: one that
// would take more than 64 MiB decoded, or none at all, is refused with one line saying its size,
// by the loads at once and by those in the background alike.
TEST_F(ResourcesTest, TextureCacheRefusesPicturesTooLargeOrEmptyFromTheirHeader) {
    const std::string png = *FileUtils::instance().getStringFromFile("atlas.png");
    // Makes a picture that claims any size by rewriting the header of a real one. The header's
    // checksum is left as it was and the data is cut short, so a picture that is accepted was
    // judged by its size fields, not by decoding.
    auto header = [&png](unsigned w, unsigned h) {
        std::string bytes = png.substr(0, 183);   // the header, the start of the data, no more
        for (int i = 0; i < 4; ++i) {
            // PNG numbers are big-endian: 4097 is written as 00 00 10 01, highest byte first.
            bytes[size_t(16 + i)] = char((w >> (24 - 8 * i)) & 0xff);
            bytes[size_t(20 + i)] = char((h >> (24 - 8 * i)) & 0xff);
        }
        return bytes;
    };
    // Decoded size is width x height x 4. 4096 x 4096 comes to exactly 67108864 and is taken, so
    // the bound is inclusive; one more column adds 16384 bytes and is refused.
    const struct {
        const char* name;
        std::string bytes;
        const char* logged;   // "" when taken
    } cases[] = {
        {"huge.png", header(16384, 16384),
         "huge.png is 16384 x 16384 pixels: 1073741824 bytes decoded, more than the 67108864 (64 MiB)"},
        {"just_over.png", header(4097, 4096), "just_over.png is 4097 x 4096 pixels: 67125248 bytes decoded"},
        {"largest.png", header(4096, 4096), ""},
        {"empty.png", header(0, 0), "empty.png is 0 x 0 pixels: an empty picture"},
        {"no_height.png", header(16, 0), "no_height.png is 16 x 0 pixels: an empty picture"},
        {"garbage.png", "not a picture at all", "not a PNG or JPEG picture"},
    };
    const std::string dir = std::string(REEF_BINARY_DIR) + "/test-picture-sizes/";
    std::filesystem::create_directories(dir);
    for (const auto& c : cases) std::ofstream(dir + c.name, std::ios::binary) << c.bytes;
    FileUtils::instance().setSearchPaths({dir});
    auto& cache = TextureCache::instance();
    for (bool async : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (async ? " in the background" : ""));
            // Without this, largest.png would still be cached from the first pass and the
            // background pass would not load it afresh.
            cache.removeAllTextures();
            logLines.clear();
            Texture2D* texture = nullptr;
            if (async) {
                cache.addImageAsync(c.name, [&texture](Texture2D* t) { texture = t; });
                // One load is pending and one completes per frame, so a single frame is enough for
                // the callback to set texture.
                frames(1);
            } else {
                texture = cache.addImage(c.name);
            }
            // An empty logged string starts with its terminating zero, so !*c.logged is true just
            // for the pictures that should be taken.
            EXPECT_EQ(texture != nullptr, !*c.logged);
            // Must stop the test on a mismatch, because logLines[0] is read below.
            ASSERT_EQ(logLines.size(), *c.logged ? 1u : 0u);
            if (*c.logged) {
                EXPECT_NE(logLines[0].find(c.logged), std::string::npos) << logLines[0];
            }
        }
    }
    std::filesystem::remove_all(dir);
}

TEST_F(ResourcesTest, TextureCacheLoadsOnceAndReportsBadFiles) {
    auto& cache = TextureCache::instance();
    Texture2D* t = cache.addImage("atlas.png");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getPixelsWide(), 64);
    EXPECT_EQ(t->getPixelsHigh(), 32);
    EXPECT_EQ(t->getPath(), fixture("atlas.png"));
    EXPECT_EQ(cache.addImage("atlas.png"), t);
    EXPECT_EQ(cache.getTextureForKey("atlas.png"), t);
    EXPECT_EQ(cache.addImage("photo.jpg")->getContentSize(), Size(640, 480));
    // Four bytes per pixel, whatever the file format: 8192 for the atlas and 1228800 for the
    // photo, which as a JPEG has no alpha of its own.
    EXPECT_EQ(cache.getDecodedBytes(), size_t(64 * 32 * 4 + 640 * 480 * 4));
    EXPECT_EQ(cache.addImage("missing.png"), nullptr);
    EXPECT_EQ(cache.addImage("not_a_picture.png"), nullptr);
    EXPECT_EQ(logLines.size(), 2u);
    // The two failed loads leave no entry behind.
    EXPECT_EQ(cache.getAllTextures().size(), 2u);
    // A sprite keeps its texture past the cache's purge.
    Sprite* s = Sprite::create("atlas.png");
    // Holds the sprite through the purge; the release at the end balances it. The sprite's own
    // hold on the texture is what keeps it alive once the cache lets go.
    s->retain();
    cache.removeAllTextures();
    EXPECT_EQ(cache.getTextureForKey("atlas.png"), nullptr);
    EXPECT_EQ(s->getTexture()->getPixelsWide(), 64);
    s->release();
}

TEST_F(ResourcesTest, AsyncLoadsCompleteOnePerFrameInRequestOrder) {
    auto& cache = TextureCache::instance();
    std::vector<std::string> done;
    auto request = [&](const std::string& name) {
        // The name is copied into the callback because the string passed to request is gone by the
        // time a later frame runs it.
        cache.addImageAsync(name, [&, name](Texture2D* t) {
            done.push_back(name + (t ? ":" + std::to_string(t->getPixelsWide()) : ":null"));
        });
    };
    for (const char* n : {"third.png", "missing.png", "atlas.png", "second.png", "atlas.png"}) request(n);
    // The second request for atlas.png is not merged with the first: each request counts and gets
    // its own callback.
    EXPECT_EQ(cache.pendingAsyncLoads(), 5u);
    EXPECT_TRUE(done.empty());   // never in the requesting call
    std::vector<size_t> sizes;
    // One frame more than there are loads, to show that the sixth calls nothing back. The missing
    // picture uses up a frame like any other.
    for (int i = 0; i < 6; ++i) {
        frames(1);
        sizes.push_back(done.size());
    }
    EXPECT_EQ(sizes, (std::vector<size_t>{1, 2, 3, 4, 5, 5}));
    EXPECT_EQ(done, (std::vector<std::string>{"third.png:4", "missing.png:null", "atlas.png:64", "second.png:8",
                                              "atlas.png:64"}));
    EXPECT_EQ(cache.getTextureForKey("atlas.png"), cache.addImage("atlas.png"));
    EXPECT_EQ(logLines.size(), 1u);
}

TEST_F(ResourcesTest, CompletionPickerChoosesTheOrder) {
    auto& cache = TextureCache::instance();
    std::vector<std::vector<std::string>> offered;
    // The picker receives the names that are ready, in request order, and returns the index of the
    // one to complete in this frame.
    cache.setCompletionPicker([&](const std::vector<std::string>& ready) {
        offered.push_back(ready);
        return ready.size() - 1;   // newest first
    });
    std::vector<std::string> done;
    for (const char* n : {"atlas.png", "second.png", "third.png"}) {
        std::string name = n;
        cache.addImageAsync(name, [&, name](Texture2D* t) {
            ASSERT_NE(t, nullptr);
            done.push_back(name);
            if (name == "third.png") {   // a completion may queue another load
                cache.addImageAsync("photo.jpg", [&](Texture2D*) { done.push_back("photo.jpg"); });
            }
        });
    }
    // Frame 1 completes third.png, whose callback queues photo.jpg. That is then the newest and
    // goes in frame 2, followed by second.png and atlas.png. The picker is asked even when one
    // name is left, hence four offers.
    frames(4);
    EXPECT_EQ(done, (std::vector<std::string>{"third.png", "photo.jpg", "second.png", "atlas.png"}));
    ASSERT_EQ(offered.size(), 4u);
    EXPECT_EQ(offered[0], (std::vector<std::string>{"atlas.png", "second.png", "third.png"}));
    EXPECT_EQ(offered[1], (std::vector<std::string>{"atlas.png", "second.png", "photo.jpg"}));
    // Loads dropped by a reset never call back.
    cache.addImageAsync("atlas.png", [&](Texture2D*) { done.push_back("late"); });
    // The reset comes before any frame has run the new load, so the request is dropped and
    // atlas.png stays the last name recorded.
    Director::instance().reset();
    frames(2);
    EXPECT_EQ(done.back(), "atlas.png");
}

TEST_F(ResourcesTest, SpriteFramesFromAPropertyList) {
    // This local hides the frames(n) helper within the test.
    auto& frames = SpriteFrameCache::instance();
    // No texture is passed, so the list's own picture is loaded through TextureCache, where it is
    // found again below.
    ASSERT_TRUE(frames.addSpriteFramesWithFile("atlas.plist"));
    EXPECT_EQ(frames.getFrameNames(), (std::vector<std::string>{"left.png", "trimmed.png"}));
    SpriteFrame* f = frames.getSpriteFrameByName("trimmed.png");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->getName(), "trimmed.png");
    EXPECT_EQ(f->getTexture(), TextureCache::instance().getTextureForKey("atlas.png"));
    // The atlas holds a 20 x 10 piece of a 30 x 30 picture; the offset and original size record
    // what trimming took away.
    EXPECT_EQ(f->getRect().origin, Vec2(32, 0));
    EXPECT_EQ(f->getRect().size, Size(20, 10));
    EXPECT_EQ(f->getOffset(), Vec2(2, 3));
    EXPECT_EQ(f->getOriginalSize(), Size(30, 30));
    Sprite* s = Sprite::createWithSpriteFrameName("left.png");
    EXPECT_EQ(s->getContentSize(), Size(32, 32));
    EXPECT_EQ(s->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_TRUE(logLines.empty());

    Sprite* missing = Sprite::createWithSpriteFrameName("nope.png");
    // An unknown frame name still yields a sprite, empty and without texture, so callers need not
    // test for null; the log line is the sign of failure.
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->getContentSize(), Size(0, 0));
    EXPECT_EQ(missing->getTexture(), nullptr);
    EXPECT_EQ(logLines.size(), 1u);
    // A sprite asked for a missing picture keeps the one it shows.
    EXPECT_FALSE(s->setSpriteFrame("nope.png"));
    EXPECT_FALSE(s->setTexture("nope.png"));
    EXPECT_EQ(s->getPictureName(), "left.png");
    EXPECT_EQ(s->getContentSize(), Size(32, 32));
    // One line from the missing sprite above and one from each refused change.
    EXPECT_EQ(logLines.size(), 3u);
    EXPECT_TRUE(s->setTexture("second.png"));
    // A whole picture replaces the frame, so the size becomes that of the full 8 x 8 texture.
    EXPECT_EQ(s->getSpriteFrame(), nullptr);
    EXPECT_EQ(s->getContentSize(), Size(8, 8));
    EXPECT_EQ(s->getPictureName(), "second.png");
}

TEST_F(ResourcesTest, BrokenListsRegisterNothing) {
    struct Case {
        const char* file;
    };
    // Loaded beforehand and passed in, so that a failure below comes from the list and not from
    // its picture.
    Texture2D* atlas = TextureCache::instance().addImage("atlas.png");
    for (const char* file : {"broken_frame.plist", "truncated.plist", "missing.plist", "atlas.png"}) {
        SCOPED_TRACE(file);
        logLines.clear();
        EXPECT_FALSE(SpriteFrameCache::instance().addSpriteFramesWithFile(file, atlas));
        EXPECT_EQ(logLines.size(), 1u);
        // A list is registered whole or not at all: one broken frame keeps out the others too.
        EXPECT_TRUE(SpriteFrameCache::instance().getFrameNames().empty());
    }
    // An explicit null texture is refused even with a good list, whereas leaving the argument out
    // loads the list's picture.
    EXPECT_FALSE(SpriteFrameCache::instance().addSpriteFramesWithFile("atlas.plist", nullptr));
}

}   // namespace

namespace {

// Every atlas of the game loads through the built-in resources directory, and its frames lie
// inside its texture.
TEST_F(EngineTest, TheGamesAtlasesLoadFromTheBuiltInResources) {
    auto& files = FileUtils::instance();
    // Without search paths, names can resolve through the default resource root alone.
    files.setSearchPaths({});
    ASSERT_TRUE(files.isFileExist("img/pic.plist")) << files.getDefaultResourceRoot();
    for (const char* atlas : {"img/pic.plist", "img/pic2.plist", "img/ele.plist", "img/btn.plist"}) {
        SCOPED_TRACE(atlas);
        EXPECT_TRUE(SpriteFrameCache::instance().addSpriteFramesWithFile(atlas));
    }
    EXPECT_GT(SpriteFrameCache::instance().getFrameNames().size(), 100u);
    EXPECT_TRUE(SpriteFrameCache::instance().hasFrame("candy1.png"));
    Sprite* bg = Sprite::create("bgs/bg_menu.jpg");
    EXPECT_GT(bg->getContentSize().width, 0);
    // Covers every step above: neither the four lists nor the background picture may log a
    // complaint.
    EXPECT_TRUE(logLines.empty());
}

}   // namespace
