// The level header reader: the lenient reading the start dialog shows goals from, and the checked
// one a level is built from.
#include <gtest/gtest.h>

#include "LevelHeader.h"

TEST(LevelHeaderTest, LenientReadingKeepsTheGoalsOfABrokenEntry) {
    // No moves and no spawn letters: no level can be built, but its goals can be shown.
    const std::string text = "<l><e id=\"3\"><x>1</x><c>9</c><i>2</i></e><e id=\"4\"><a>1</a></e></l>";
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
