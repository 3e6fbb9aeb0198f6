/*
 * Turns a level's shape into sprites in two passes: first the 10 × 10 map of holes and squares is
 * filled, then each cell of it gets either its two square pictures or a container with frame
 * pieces. Both create functions end in initGameFrameWithRoot, one with the shared level file and
 * the other with a text parsed on the spot. The map and the row and column counts must be complete
 * before the second pass, because squareCentre uses the counts and fillWithFrameBoard2 looks at
 * neighbouring cells. The pieces follow from two rule tables, one for the corners of a hole and
 * one for its sides.
 */
#include "GameFrame.h"

#include <cstdlib>
#include <cstring>

#include <tinyxml2.h>

#include "LevelFileUtil.h"
#include "LevelFiles.h"
#include "engine/Platform.h"
#include "engine/Resources.h"

using namespace engine;

namespace {
constexpr float SQUARE = 128;
constexpr float HALF = 64;
constexpr float BG_SCALE = 16.0f / 11.0f;
constexpr float CHESS_SCALE = 125.0f / 87.0f;

// One corner of a hole square: its two side neighbours (s1 beside it horizontally, s2
// vertically), the diagonal between them, and the piece each arrangement gets.
struct CornerRule {
    float x, y;
    int dc1;          // column step to the horizontal side neighbour
    int dr2;          // row step to the vertical side neighbour
    float outerRot;   // diagonal square only: "corner1.png"
    float innerRot;   // both sides squares: "corner2.png"
    const char* s1Piece;
    float s1Rot;   // horizontal side square, vertical hole
    const char* s2Piece;
    float s2Rot;   // horizontal side hole, vertical square
};

// Rows count downwards while y grows upwards, so the top corners pair y 112 with row step -1.
const CornerRule CORNERS[4] = {
    {16, 112, -1, -1, 0, 180, "line1.png", 0, "line1.png", 90},     // top-left
    {112, 112, +1, -1, 90, -90, "line2.png", 0, "line1.png", 90},   // top-right
    {16, 16, -1, +1, -90, 90, "line1.png", 0, "line2.png", 90},     // bottom-left
    {112, 16, +1, +1, 180, 0, "line2.png", 0, "line2.png", 90},     // bottom-right
};

// The two middle pieces along one side of a hole, used when the neighbour at (dr, dc) is a square.
struct EdgeRule {
    int dr, dc;
    const char* piece;
    float x1, y1, x2, y2, rot;
};

const EdgeRule EDGES[4] = {
    {-1, 0, "line1.png", 48, 112, 80, 112, 90},   // up
    {+1, 0, "line2.png", 48, 16, 80, 16, 90},     // down
    {0, -1, "line1.png", 16, 80, 16, 48, 0},      // left
    {0, +1, "line2.png", 112, 80, 112, 48, 0},    // right
};

bool inMap(int row, int col) { return row >= 0 && row < 10 && col >= 0 && col < 10; }
}   // namespace

GameFrame* GameFrame::create(int level) {
    GameFrame* frame = new GameFrame();
    if (!frame->Sprite::init()) {
        delete frame;
        return nullptr;
    }
    frame->initGameFrame(level);
    frame->autorelease();
    return frame;
}

GameFrame* GameFrame::createWithText(int level, const std::string& text) {
    GameFrame* frame = new GameFrame();
    if (!frame->Sprite::init()) {
        delete frame;
        return nullptr;
    }
    frame->initGameFrameWithText(level, &text);
    frame->autorelease();
    return frame;
}

// With 8 rows and 8 columns, square (1, 1) lies at (192, 1088) and (8, 8) at (1088, 192), evenly
// around 640. A count of 7 moves everything half a square: left for columns, so that columns 2-8
// run from 256 to 1024, and down for rows, so that rows 1-7 run from 1024 to 256.
Vec2 GameFrame::squareCentre(int row, int col) const {
    return Vec2(SQUARE * col + HALF + (realCols - 8) * HALF, 1216 - SQUARE * row + (realRows - 8) * HALF);
}

void GameFrame::initGameFrame(int level) {
    // The shared pointer stays in scope until the frame is built, which keeps the tree behind the
    // root element alive while it is read.
    const std::shared_ptr<const LevelFiles::File> file = LevelFiles::instance().file(MAP_FILE);
    initGameFrameWithRoot(level, file ? file->root() : nullptr);
}

// The root belongs to the local document and is valid only during this call. A null text or one
// that fails to parse gives a null root and so a full board.
void GameFrame::initGameFrameWithText(int level, const std::string* text) {
    tinyxml2::XMLDocument doc;
    const tinyxml2::XMLElement* root = nullptr;
    if (text && doc.Parse(text->data(), text->size()) == tinyxml2::XML_SUCCESS) root = doc.RootElement();
    initGameFrameWithRoot(level, root);
}

void GameFrame::initGameFrameWithRoot(int level, const tinyxml2::XMLElement* root) {
    realRows = 8;
    realCols = 8;
    bool found = false;
    setContentSize(Size(1280, 1280));
    // Only the outer ring is set here; the inner cells keep their initial 0, so rows the file
    // leaves out become squares.
    for (int i = 0; i < 10; ++i) frameMap[0][i] = frameMap[9][i] = frameMap[i][0] = frameMap[i][9] = HOLE;
    // The board itself reports a second entry of the level; the frame follows the same first one.
    if (const tinyxml2::XMLElement* entry = LevelFileUtil::entryOf(root, level, MAP_FILE, true)) {
        found = true;
        int row = 1;
        for (const tinyxml2::XMLElement* line = entry->FirstChildElement(); line && row <= 8;
             line = line->NextSiblingElement(), ++row) {
            const char* chars = line->GetText();
            size_t length = chars ? std::strlen(chars) : 0;
            // Characters past the end of a short line count as squares. An empty line has length
            // 0, which keeps the null chars from being read.
            for (int j = 0; j < 8; ++j) frameMap[row][j + 1] = size_t(j) < length && chars[j] == HOLE ? HOLE : 0;
            if (chars && std::strcmp(chars, "aaaaaaaa") == 0) --realRows;
        }
    }
    // Without its shape the board is a full 8 × 8 one, framed as such so that squares and pieces
    // still coincide.
    if (!found) logWarning("GameFrame: no shape for level %d in %s, framing a full board", level, MAP_FILE);
    for (int c = 1; c <= 8; ++c) {
        bool allHoles = true;
        for (int r = 1; r <= 8; ++r) allHoles = allHoles && frameMap[r][c] == HOLE;
        if (allHoles) --realCols;
    }
    // Only the parity matters for the shift: one empty column on each side leaves 6, which becomes
    // 8, and the board stays centred.
    realCols = realCols % 2 == 0 ? 8 : 7;

    for (int r = 0; r < 10; ++r) {
        for (int c = 0; c < 10; ++c) {
            if (!isSquare(r, c)) {
                fillWithFrameBoard2(r, c);
                continue;
            }
            Vec2 centre = squareCentre(r, c);
            Sprite* background = Sprite::createWithSpriteFrameName("chess_bg.png");
            background->setScale(BG_SCALE);
            background->setPosition(centre);
            addChild(background, -1);
            Sprite* chess = Sprite::createWithSpriteFrameName("chess.png");
            chess->setScale(CHESS_SCALE);
            chess->setPosition(centre);
            if ((r + c) % 2 == 0) chess->setSpriteFrame("chess2.png");
            addChild(chess, 0);
        }
    }
}

void GameFrame::addPiece(Node* box, const char* frame, float x, float y, float rotation) {
    Sprite* piece = Sprite::createWithSpriteFrameName(frame);
    piece->setPosition(x, y);
    piece->setRotation(rotation);
    box->addChild(piece);
}

// Expects (row, col) to be a hole and the map to be complete. The box has the size of a square, so
// the tables' positions from 16 to 112 fall inside it.
void GameFrame::fillWithFrameBoard2(int row, int col) {
    Sprite* box = Sprite::create();
    box->setContentSize(Size(SQUARE, SQUARE));
    box->setPosition(squareCentre(row, col));
    addChild(box, 0);
    holes[row][col] = box;
    // The range check comes first because isSquare indexes frameMap unchecked.
    auto square = [this](int r, int c) { return inMap(r, c) && isSquare(r, c); };

    for (const CornerRule& rule : CORNERS) {
        int r2 = row + rule.dr2, c1 = col + rule.dc1;
        // Corners of border holes that point out of the map get nothing. When both side neighbours
        // are inside, the diagonal is too.
        if (!inMap(r2, col) || !inMap(row, c1)) continue;
        bool side1 = square(row, c1), side2 = square(r2, col), diagonal = square(r2, c1);
        // Hole (0, 3) above square (1, 3), with holes on either side, gets line pieces at x 16 and
        // 112 here and at 48 and 80 from the side rules, one unbroken line. Hole (0, 0) touches
        // square (1, 1) only diagonally and gets a single "corner1.png" at (112, 16).
        if (diagonal && !side1 && !side2)
            addPiece(box, "corner1.png", rule.x, rule.y, rule.outerRot);
        else if (side1 && side2)
            addPiece(box, "corner2.png", rule.x, rule.y, rule.innerRot);
        else if (side1)
            addPiece(box, rule.s1Piece, rule.x, rule.y, rule.s1Rot);
        else if (side2)
            addPiece(box, rule.s2Piece, rule.x, rule.y, rule.s2Rot);
    }
    for (const EdgeRule& rule : EDGES) {
        if (!square(row + rule.dr, col + rule.dc)) continue;
        addPiece(box, rule.piece, rule.x1, rule.y1, rule.rot);
        addPiece(box, rule.piece, rule.x2, rule.y2, rule.rot);
    }
}
