// The board frame: background squares under every board square, and frame pieces on the
// 32-unit cells of the holes beside the board, following the shape in "mapdata.xml".
#include <map>
#include <tuple>

#include "GameFrame.h"
#include "LevelScreenFixture.h"

using namespace engine;

namespace {
// One child of a hole's container, with x and y in the container's own coordinates. Its 128 units
// hold four 32-unit cells each way, centred on 16, 48, 80 and 112.
struct Piece {
    std::string frame;
    float x, y, rotation;
    // Ties the same four fields that operator== compares, so two lists holding the same pieces
    // sort into identical vectors and can be compared element by element.
    bool operator<(const Piece& o) const {
        return std::tie(frame, x, y, rotation) < std::tie(o.frame, o.x, o.y, o.rotation);
    }
    bool operator==(const Piece& o) const { return frame == o.frame && x == o.x && y == o.y && rotation == o.rotation; }
};

// GoogleTest picks this up to print the pieces when a comparison fails; without it a mismatch
// would show raw bytes.
std::ostream& operator<<(std::ostream& out, const Piece& p) {
    return out << p.frame << "@(" << p.x << "," << p.y << ")r" << p.rotation;
}

// The pieces in a hole's container, sorted; rotations normalised to (-180, 180].
std::vector<Piece> piecesOf(const GameFrame* frame, int row, int col) {
    std::vector<Piece> pieces;
    const Node* box = frame->getHoleContainer(row, col);
    // A null container gives the same empty vector as a container without children.
    if (!box) return pieces;
    for (const Node* child : box->getChildren()) {
        const Sprite* sprite = dynamic_cast<const Sprite*>(child);
        // The range is open at -180 and closed at 180, so one orientation has one value: 270
        // becomes -90 and -180 becomes 180.
        float r = child->getRotation();
        while (r > 180) r -= 360;
        while (r <= -180) r += 360;
        // A child that is not a sprite is kept under the name "?", so an unexpected node makes the
        // comparison fail instead of dropping out of the list.
        pieces.push_back({sprite ? sprite->getPictureName() : "?", child->getPositionX(), child->getPositionY(), r});
    }
    std::sort(pieces.begin(), pieces.end());
    return pieces;
}

// Puts an expected list into the order piecesOf returns, so the tests can write pieces side by
// side as they lie in the hole. Lists of one piece need no sorting.
std::vector<Piece> sorted(std::vector<Piece> pieces) {
    std::sort(pieces.begin(), pieces.end());
    return pieces;
}

// The frame's own sprites at a point, by picture name.
std::map<std::string, int> picturesAt(const GameFrame* frame, const Vec2& at) {
    std::map<std::string, int> found;
    for (const Node* child : frame->getChildren()) {
        const Sprite* sprite = dynamic_cast<const Sprite*>(child);
        // Looks at direct children only and skips sprites without a picture name, which have
        // nothing to be counted under.
        if (sprite && child->getPosition() == at && !sprite->getPictureName().empty())
            ++found[sprite->getPictureName()];
    }
    return found;
}

int countPictures(const GameFrame* frame, const std::string& name) {
    int n = 0;
    for (const Node* child : frame->getChildren()) {
        const Sprite* sprite = dynamic_cast<const Sprite*>(child);
        // The null check comes first, so a child that is not a sprite adds 0 and its name is never
        // read.
        n += sprite && sprite->getPictureName() == name;
    }
    return n;
}
}   // namespace

class GameFrameTest : public LevelScreenTest {};

// Squares are 128 units, and the board's 8 plus one ring hole on either side make 10 × 128 = 1280.
// Rows count from the top while y grows upwards, so square (1, 1) is centred at x = 128 + 64 = 192
// and y = 1280 - 128 - 64 = 1088.
TEST_F(GameFrameTest, FullBoardHasCheckeredSquaresAndARingOfFrame) {
    GameFrame* frame = GameFrame::create(11);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->getContentSize(), Size(1280, 1280));
    EXPECT_EQ(countPictures(frame, "chess_bg.png"), 64);
    for (int r = 1; r <= 8; ++r) {
        for (int c = 1; c <= 8; ++c) {
            auto at = picturesAt(frame, frame->squareCentre(r, c));
            EXPECT_EQ(at["chess_bg.png"], 1);
            // Squares alternate by the parity of row plus column: (1, 1) sums to 2 and takes
            // "chess2.png", (1, 2) sums to 3 and takes "chess.png". A picture absent from the map
            // reads as 0, so a missing square fails here.
            EXPECT_EQ(at[(r + c) % 2 == 0 ? "chess2.png" : "chess.png"], 1) << r << "," << c;
        }
    }
    EXPECT_EQ(frame->squareCentre(1, 1), Vec2(192, 1088));

    // The ring's corners touch the board only diagonally.
    EXPECT_EQ(piecesOf(frame, 0, 0), (std::vector<Piece>{{"corner1.png", 112, 16, 180}}));
    // The piece sits in the cell nearest the board: this hole is at the top right, so its board
    // corner is the bottom-left cell (16, 16).
    EXPECT_EQ(piecesOf(frame, 0, 9), (std::vector<Piece>{{"corner1.png", 16, 16, -90}}));
    EXPECT_EQ(piecesOf(frame, 9, 0), (std::vector<Piece>{{"corner1.png", 112, 112, 90}}));
    EXPECT_EQ(piecesOf(frame, 9, 9), (std::vector<Piece>{{"corner1.png", 16, 112, 0}}));
    // Each side hole gets a row of four straight pieces along its side facing the board.
    for (int i = 1; i <= 8; ++i) {
        // Holes above or left of the board use "line2.png", holes below or right of it
        // "line1.png". Rotation 90 lays the piece along a horizontal edge, 0 along a vertical one.
        EXPECT_EQ(piecesOf(frame, 0, i), sorted({{"line2.png", 16, 16, 90},
                                                 {"line2.png", 48, 16, 90},
                                                 {"line2.png", 80, 16, 90},
                                                 {"line2.png", 112, 16, 90}}));
        EXPECT_EQ(piecesOf(frame, 9, i), sorted({{"line1.png", 16, 112, 90},
                                                 {"line1.png", 48, 112, 90},
                                                 {"line1.png", 80, 112, 90},
                                                 {"line1.png", 112, 112, 90}}));
        EXPECT_EQ(piecesOf(frame, i, 0), sorted({{"line2.png", 112, 16, 0},
                                                 {"line2.png", 112, 48, 0},
                                                 {"line2.png", 112, 80, 0},
                                                 {"line2.png", 112, 112, 0}}));
        EXPECT_EQ(piecesOf(frame, i, 9), sorted({{"line1.png", 16, 16, 0},
                                                 {"line1.png", 16, 48, 0},
                                                 {"line1.png", 16, 80, 0},
                                                 {"line1.png", 16, 112, 0}}));
    }
}

// Of the hole's 4 × 4 cells the 12 on the rim are filled. The corners take the end cells, which
// leaves two straight pieces, at 48 and 80, on each side.
TEST_F(GameFrameTest, HoleInsideTheBoardClosesAllFourInnerCorners) {
    GameFrame* frame = GameFrame::create(31);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->getFrameMap(4, 4), GameFrame::HOLE);
    // One hole among the 64 squares leaves 63 backgrounds.
    EXPECT_EQ(countPictures(frame, "chess_bg.png"), 63);
    EXPECT_EQ(piecesOf(frame, 4, 4), sorted({{"corner2.png", 16, 112, 180},
                                             {"corner2.png", 112, 112, -90},
                                             {"corner2.png", 16, 16, 90},
                                             {"corner2.png", 112, 16, 0},
                                             {"line1.png", 48, 112, 90},
                                             {"line1.png", 80, 112, 90},
                                             {"line2.png", 48, 16, 90},
                                             {"line2.png", 80, 16, 90},
                                             {"line1.png", 16, 80, 0},
                                             {"line1.png", 16, 48, 0},
                                             {"line2.png", 112, 80, 0},
                                             {"line2.png", 112, 48, 0}}));
}

// Holes (1, 1) to (2, 2) join the outer ring here, so the pieces of a hole depend on which of its
// eight neighbours are board squares.
TEST_F(GameFrameTest, NotchGetsOuterAndInnerCorners) {
    // Top-left 2 × 2 of the board cut away.
    GameFrame* frame = GameFrame::create(35);
    ASSERT_NE(frame, nullptr);
    // The notch's inner hole meets the board at its bottom-right corner only.
    EXPECT_EQ(piecesOf(frame, 2, 2), sorted({{"corner2.png", 112, 16, 0},
                                             {"line2.png", 16, 16, 90},
                                             {"line2.png", 48, 16, 90},
                                             {"line2.png", 80, 16, 90},
                                             {"line2.png", 112, 80, 0},
                                             {"line2.png", 112, 48, 0},
                                             {"line2.png", 112, 112, 0}}));
    // A hole touching the board only diagonally fills that corner.
    EXPECT_EQ(piecesOf(frame, 0, 2), (std::vector<Piece>{{"corner1.png", 112, 16, 180}}));
    // All eight neighbours of (1, 1) are holes, so it gets no piece at all.
    EXPECT_EQ(piecesOf(frame, 1, 1), (std::vector<Piece>{}));
    EXPECT_EQ(piecesOf(frame, 2, 0), (std::vector<Piece>{{"corner1.png", 112, 16, 180}}));
}

// Each level number selects a shape from the map data, so the table holds only as long as those
// shapes keep their empty rows and columns.
TEST_F(GameFrameTest, EmptyRowsAndColumnsShiftTheDrawing) {
    struct Case {
        int level;
        int rows, cols;
        Vec2 firstSquare;   // centre of square (1, 1)
    };
    // The shift is half the length of the rows or columns left out: two rows give 2 × 128 / 2 =
    // 128, one column gives 128 / 2 = 64.
    const Case cases[] = {
        {11, 8, 8, {192, 1088}},
        {32, 6, 8, {192, 1088 - 128}},   // two all-hole rows: 128 lower
        {33, 8, 7, {192 - 64, 1088}},    // seven used columns: 64 to the left
        {34, 8, 8, {192, 1088}},         // six used columns: even, no shift
    };
    for (const Case& c : cases) {
        GameFrame* frame = GameFrame::create(c.level);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->getRealRows(), c.rows) << c.level;
        // For level 34 this expects 8 although six columns are in use, so the value is not simply
        // the number of used columns.
        EXPECT_EQ(frame->getRealCols(), c.cols) << c.level;
        EXPECT_EQ(frame->squareCentre(1, 1), c.firstSquare) << c.level;
    }
}

// Needs a level number that has no entry in the map data. The frame must still be created, with
// one log line, and match the full board in size, square count and corner.
TEST_F(GameFrameTest, LevelWithoutShapeIsFramedAsAFullBoard) {
    GameFrame* frame = GameFrame::create(77);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(countLogs("no shape for level 77"), 1);
    EXPECT_EQ(frame->getContentSize(), Size(1280, 1280));
    EXPECT_EQ(countPictures(frame, "chess_bg.png"), 64);
    EXPECT_EQ(piecesOf(frame, 0, 0), (std::vector<Piece>{{"corner1.png", 112, 16, 180}}));
}
