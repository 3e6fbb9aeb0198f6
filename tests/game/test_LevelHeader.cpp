// The level header reader: the lenient reading the start dialog shows goals from, the checked
// one a level is built from, and the fuzz corpus replayed through the fuzz target's body.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "../../fuzz/GameFuzz.h"
#include "LevelHeader.h"

TEST(LevelHeaderTest, LenientReadingKeepsTheGoalsOfABrokenEntry) {
    // No moves and no spawn letters: no level can be built, but its goals can be shown.
    const std::string text = "<l><e n=\"3\"><x>1</x><c>9</c><i>2</i></e><e n=\"4\"><a>1</a></e></l>";
    LevelHeader header;
    EXPECT_TRUE(LevelHeader::readText(3, header, text));
    ASSERT_EQ(header.count, 2);
    EXPECT_EQ(header.kinds[0], 3);
    EXPECT_EQ(header.numbers[0], 9);
    EXPECT_EQ(header.kinds[1], 12);
    EXPECT_EQ(header.numbers[1], 2);
    LevelHeader checked;
    EXPECT_EQ(LevelHeader::loadText(3, checked, text), "\"moves\" is not a positive number");

    LevelHeader none;
    EXPECT_FALSE(LevelHeader::readText(5, none, text));
    EXPECT_EQ(none.count, 0);
    EXPECT_FALSE(LevelHeader::readText(3, none, "<not xml"));
}

TEST(LevelHeaderTest, FuzzCorpusRunsCleanly) {
    std::filesystem::path dir = std::filesystem::path(REEF_SOURCE_DIR) / "fuzz" / "corpus" / "fuzz_level_header";
    ASSERT_TRUE(std::filesystem::is_directory(dir)) << dir;
    size_t inputs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(gamefuzz::levelHeader(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), 0)
            << entry.path();
        ++inputs;
    }
    EXPECT_GT(inputs, 0u);
}
