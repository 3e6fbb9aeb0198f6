// What lies under and around the board of a level: a checkered square under every board square
// and a frame that follows the outline of the board's shape, holes and notches included. Built
// once from the level's shape in "mapdata.xml"; never changes afterwards.
//
// Own space: 1280 × 1280 units, squares 128 apart, the level's 8 × 8 board in rows and columns
// 1-8 of a 10 × 10 map whose outer ring is a border of holes. Inside a hole square the frame
// pieces sit on a grid of 32-unit cells, centred at 16, 48, 80 or 112 on each axis.
#pragma once

#include <string>

#include "engine/Node.h"

namespace tinyxml2 {
class XMLElement;
}

class GameFrame : public engine::Sprite {
public:
    static constexpr const char* MAP_FILE = "mapdata.xml";
    static constexpr char HOLE = 'a';

    static GameFrame* create(int level);
    // The same from the text of a shape file (tools and the fuzz target).
    static GameFrame* createWithText(int level, const std::string& text);
    virtual void initGameFrame(int level);
    void initGameFrameWithText(int level, const std::string* text);
    // The frame pieces inside hole square (row, col) of frameMap.
    void fillWithFrameBoard2(int row, int col);

    // Centre of square (row from the top, col from the left) of frameMap in the frame's space.
    engine::Vec2 squareCentre(int row, int col) const;
    char getFrameMap(int row, int col) const { return frameMap[row][col]; }
    int getRealRows() const { return realRows; }
    int getRealCols() const { return realCols; }
    // The container of hole square (row, col), or null for a board square.
    engine::Node* getHoleContainer(int row, int col) const { return holes[row][col]; }

protected:
    // Builds the frame from the shape file's root element (null: no shape).
    void initGameFrameWithRoot(int level, const tinyxml2::XMLElement* root);
    bool isSquare(int row, int col) const { return frameMap[row][col] == 0; }
    void addPiece(engine::Node* box, const char* frame, float x, float y, float rotation);

    char frameMap[10][10] = {};
    int realRows = 0;
    int realCols = 0;
    engine::Node* holes[10][10] = {};   // borrowed children
};
