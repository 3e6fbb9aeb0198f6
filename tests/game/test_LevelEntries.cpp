// One level apart from the level files: read from them, written as their entries and as a link's
// code, and put back beside the other levels for the game to play.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "GameScene.h"
#include "LevelEntries.h"
#include "LevelHeader.h"
#include "engine/Resources.h"

namespace {

// Serves both as the search path of the reader and as the place the raw text is read from, so the
// two are compared over the same files.
const std::string RESOURCES = std::string(REEF_SOURCE_DIR) + "/resources";

std::string fileText(const std::string& path) {
    // Binary mode keeps the line ends as they are on disk. A file that cannot be opened gives an
    // empty text, in which no entry is found, so the comparison fails instead of passing.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Points the file search at the shipped resources and names a scratch directory by process id, so
// tests running at once in separate processes do not share one. The directory is only named here:
// install has to create it, and it puts it in front of the search paths. TearDown therefore clears
// the paths as well as deleting the directory, or later tests would go on searching there.
class LevelEntriesTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FileUtils::instance().setSearchPaths({RESOURCES});
        dir = std::filesystem::temp_directory_path() / ("reef-entries-" + std::to_string(::getpid()));
    }
    void TearDown() override {
        engine::FileUtils::instance().setSearchPaths({});
        std::filesystem::remove_all(dir);
    }
    std::filesystem::path dir;
};

}   // namespace

TEST_F(LevelEntriesTest, EveryShippedLevelIsWrittenAsItsFilesHoldItAndSurvivesItsCode) {
    const std::string files[3] = {fileText(RESOURCES + "/mapdata.xml"), fileText(RESOURCES + "/mapdata2.xml"),
                                  fileText(RESOURCES + "/target.xml")};
    for (int level = 1; level <= 80; ++level) {
        LevelEntries entries;
        // The readers return the reason for a refusal, and an empty string means success.
        ASSERT_EQ(LevelEntries::fromFiles(level, entries), "") << "level " << level;
        EXPECT_EQ(entries.id, level);
        const std::string xml[3] = {entries.boardXml(), entries.frameXml(), entries.headerXml()};
        // The order of both arrays must agree: board, frame, header. The indent and line end are
        // part of the search, so an entry has to match the file's text exactly, down to attribute
        // order and spacing.
        for (int i = 0; i < 3; ++i)
            EXPECT_NE(files[i].find("  " + xml[i] + "\n"), std::string::npos) << "level " << level << ": " << xml[i];
        LevelEntries fromCode, fromXml;
        ASSERT_EQ(LevelEntries::fromCode(entries.code(), fromCode), "") << entries.code();
        ASSERT_EQ(LevelEntries::fromXml(xml[0], xml[1], xml[2], fromXml), "");
        // Both ways back are compared through code(), which carries the id, board, frame, moves,
        // spawn letters, sleep and goals in one string.
        EXPECT_EQ(fromCode.code(), entries.code());
        EXPECT_EQ(fromXml.code(), entries.code());
    }
}

TEST_F(LevelEntriesTest, ACodeOrEntryThatIsNoLevelIsRefusedWithItsReason) {
    const std::string board(64, '1'), frame(64, '0');
    // Seven parts split by dots. The goals run together as a letter and its number, so a10g2 reads
    // as ten of a and two of g.
    const std::string good = "7." + board + "." + frame + ".20.abc.0.a10g2";
    LevelEntries entries;
    ASSERT_EQ(LevelEntries::fromCode(good, entries), "");
    ASSERT_EQ(entries.goals.size(), 2u);
    EXPECT_EQ(entries.goals[1], std::make_pair('g', 2));
    const struct {
        std::string code, reason;
    } codes[] = {
        {"7." + board + "." + frame + ".20.abc.0", "seven parts"},
        {"0." + board + "." + frame + ".20.abc.0.a1", "id"},
        {"7." + board.substr(1) + "." + frame + ".20.abc.0.a1", "board"},
        {"7." + board + "." + std::string(64, 'f') + ".20.abc.0.a1", "frame"},
        {"7." + board + "." + frame + ".0.abc.0.a1", "moves"},
        {"7." + board + "." + frame + ".20.ABC.0.a1", "spawn letters"},
        {"7." + board + "." + frame + ".20.abc.-1.a1", "sleep"},
        {"7." + board + "." + frame + ".20.abc.0.j1", "goals"},
        {"7." + board + "." + frame + ".20.abc.0.a1b1c1d1e1", "goals"},
        {"7." + board + "." + frame + ".20.abc.0.a", "goals"},
    };
    for (const auto& c : codes) {
        // Starts from the good level, so a reader that filled in parts before finding the bad one
        // would be caught: the last code goes wrong only in its goals, after six readable parts.
        LevelEntries out = entries;
        EXPECT_NE(LevelEntries::fromCode(c.code, out).find(c.reason), std::string::npos) << c.code;
        EXPECT_EQ(out.code(), good) << "a refused code leaves what was there";
    }

    // Seven rows with the element left open, so that a case can close it one row short or add a
    // bad eighth. Rows are written from the top down, which makes the eighth row 0.
    const std::string rows =
        "<level id=\"7\"><row>11111111</row><row>11111111</row><row>11111111</row>"
        "<row>11111111</row><row>11111111</row><row>11111111</row><row>11111111</row>";
    const std::string boardXml = rows + "<row>11111111</row></level>";
    const std::string frameXml = entries.frameXml();
    const std::string header = "<level id=\"7\" moves=\"20\" rand=\"abc\" sleep=\"0\"><a>10</a></level>";
    // The unbroken trio must pass first. Each case below then spoils one of the three entries, so
    // the reason found belongs to that change.
    ASSERT_EQ(LevelEntries::fromXml(boardXml, frameXml, header, entries), "");
    const struct {
        std::string board, frame, header, reason;
    } xml[] = {
        {rows + "</level>", frameXml, header, "7 rows"},
        {rows + "<row>1111z111</row></level>", frameXml, header, "row 0"},
        {boardXml, "<level id=\"8\"/>", header, "not level 7"},
        {boardXml, frameXml, "<level id=\"7\" moves=\"20\" rand=\"abc\"/>", "\"sleep\""},
        {boardXml, frameXml, "<level id=\"7\" moves=\"20\" rand=\"abc\" sleep=\"0\"><x>1</x></level>", "goal <x>"},
        {boardXml, frameXml,
         "<level id=\"7\" moves=\"20\" rand=\"abc\" sleep=\"0\"><a>1</a><a>1</a><a>1</a><a>1</a><a>1</a></level>",
         "more than 4 goals"},
        {boardXml, frameXml, "<level", "not one XML element"},
    };
    for (const auto& c : xml) {
        LevelEntries out;
        EXPECT_NE(LevelEntries::fromXml(c.board, c.frame, c.header, out).find(c.reason), std::string::npos) << c.reason;
    }
}

TEST_F(LevelEntriesTest, AnInstalledLevelStandsBesideTheShippedOnesAndReplacesOnlyItsOwnNumber) {
    LevelEntries five;
    ASSERT_EQ(LevelEntries::fromFiles(5, five), "");
    LevelEntries edited = five;
    edited.moves = 33;
    // The edit still has id 5. The number given to install decides which level it becomes.
    edited.board[0] = 'a';
    ASSERT_TRUE(edited.install(dir.string(), 100));
    EXPECT_EQ(engine::FileUtils::instance().getSearchPaths().front(), dir.string() + "/");
    LevelHeader header;
    // Read through the ordinary search, not from the directory by name, so this shows that the
    // game finds the installed level.
    ASSERT_TRUE(LevelHeader::read(100, header));
    EXPECT_EQ(header.moves, 33);
    EXPECT_TRUE(GameScene::isPlayable(100));
    LevelEntries back, shipped;
    ASSERT_EQ(LevelEntries::fromFiles(100, back), "");
    EXPECT_EQ(back.board, edited.board);
    // The installed files come first in the search and still give the shipped level 5, so they
    // hold the other levels too and not just number 100.
    ASSERT_EQ(LevelEntries::fromFiles(5, shipped), "");
    EXPECT_EQ(shipped.code(), five.code());

    // Installed again as level 5, over the first: level 100 is gone, 5 is the edit.
    ASSERT_TRUE(edited.install(dir.string(), 5));
    // Each install starts from the shipped levels rather than from the previous install, so the
    // earlier level 100 does not survive.
    EXPECT_NE(LevelEntries::fromFiles(100, back), "");
    ASSERT_EQ(LevelEntries::fromFiles(5, back), "");
    EXPECT_EQ(back.moves, 33);
    // The scratch directory and the resources: installing twice to one directory adds its path
    // once.
    EXPECT_EQ(engine::FileUtils::instance().getSearchPaths().size(), 2u);

    // A broken entry makes a broken file, as it would in resources/.
    ASSERT_TRUE(LevelEntries::install(dir.string(), 5, "<level id=\"5\">", five.frameXml(), five.headerXml()));
    // The text form of install writes the entry unchecked and succeeds. The unclosed element
    // spoils the whole board file, so the failure appears on reading and names that file, as the
    // other two entries are good.
    EXPECT_NE(LevelEntries::fromFiles(5, back).find("mapdata.xml is not readable"), std::string::npos);
}
