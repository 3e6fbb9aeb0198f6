// GuideLayer: the tutorial overlay of the first levels. It darkens everything except a cut-out,
// shows a hand gesturing the move to make, and lets touches through only inside the cut-out.
// The board adds it as its child "guide_layer" and removes it when the lesson is done.
#pragma once

#include "engine/Node.h"

namespace engine {
class ClippingNode;
class TouchListener;
}  // namespace engine

class GuideLayer : public engine::Layer {
public:
    static GuideLayer* create();
    bool init() override;

    // A swap lesson at the square centred on pos (board space): kind 0 a swipe up over a run of
    // three, 1 over a run of four, 2 a swipe left over a column of five.
    void setBoxPosition(const engine::Vec2& pos, int kind);
    // A booster lesson: the cut-out over booster prop's icon at pos, the hand pointing at the board.
    void setPropPosition(const engine::Vec2& pos, int prop);

    engine::Sprite* boxSprite = nullptr;
    engine::Sprite* handSprite = nullptr;
    engine::ClippingNode* clipNode = nullptr;
};
