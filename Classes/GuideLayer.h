// GuideLayer: the tutorial overlay of the first levels. It darkens everything except a cut-out,
// shows a hand gesturing the move to make, and lets touches through only inside the cut-out.
// The board adds it as its child "guide_layer" and removes it when the lesson is done.
#pragma once

#include <string>
#include <vector>

#include "engine/Node.h"

namespace engine {
class CutOutLayer;
class TouchListener;
}   // namespace engine

class GuideLayer : public engine::Layer {
public:
    static GuideLayer* create();
    bool init() override;

    // A swap lesson at the square centred on pos (board space): kind 0 a swipe up over a run of
    // three, 1 over a run of four, 2 a swipe left over a column of five.
    void setBoxPosition(const engine::Vec2& pos, int kind);
    // A booster lesson: the cut-out over booster prop's icon at pos, the hand pointing at the board.
    void setPropPosition(const engine::Vec2& pos, int prop);
    // The lesson's sentence on a dark backing, beside the cut-out (above it where the visible area
    // leaves room, else below), never over it. It is placed once the overlay is on the running
    // screen, where the board's place on the screen is known.
    void setSentence(const std::string& text);
    void onEnter() override;

    // The parts of the cut-out (the box and each of its tiles) as rectangles in this layer's space.
    std::vector<engine::Rect> cutOutParts() const;

    // The cut-out's shape, never drawn: the box (a booster's round bubble, or board squares) and
    // its tiles (board squares) as children.
    engine::Sprite* boxSprite = nullptr;
    engine::Sprite* handSprite = nullptr;
    // The darkening, drawn around the cut-out as geometry.
    engine::CutOutLayer* shade = nullptr;
    engine::Label* sentenceLabel = nullptr;
    engine::LayerColor* sentenceBacking = nullptr;

private:
    void placeSentence();
    // Cuts the shade to the box and its tiles; `roundBox`: the box is a round bubble.
    void cutShade(bool roundBox);
    std::string sentence;
};
