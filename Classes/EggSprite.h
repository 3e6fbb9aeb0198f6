// EggSprite: one piece on the board. A sprite that also carries its fall state (speed and the
// squares still to pass), the ice hits left on a frozen piece and the number the piece counts for
// when collected, shown as "*n" over a small background once it is not 1.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "engine/Node.h"

namespace engine {
class Label;
class SpriteFrame;
}   // namespace engine

// The cell indices a falling piece still has to pass. front() is the destination, back() the next
// waypoint. A fixed ring, so that the per-frame fall never allocates; a path never holds more
// than one entry per board row.
class EggPath {
public:
    static constexpr int CAPACITY = 16;
    bool empty() const { return size_ == 0; }
    int size() const { return size_; }
    int front() const { return data_[head_]; }
    int back() const { return data_[(head_ + size_ - 1) & (CAPACITY - 1)]; }
    // Entry i counted from the front.
    int operator[](int i) const { return data_[(head_ + i) & (CAPACITY - 1)]; }
    void push_front(int cell) {
        if (size_ == CAPACITY) return;   // cannot happen on an 8-row board
        head_ = (head_ + CAPACITY - 1) & (CAPACITY - 1);
        data_[head_] = int8_t(cell);
        ++size_;
    }
    void pop_back() {
        if (size_ > 0) --size_;
    }
    void clear() { head_ = size_ = 0; }

private:
    std::array<int8_t, CAPACITY> data_{};
    int head_ = 0;
    int size_ = 0;
};

class EggSprite : public engine::Sprite {
public:
    static EggSprite* create();
    static EggSprite* create(const std::string& file);
    // Null (and "Assert failed: Invalid spriteFrameName: <name>" in the log) when the atlases hold
    // no frame of that name.
    static EggSprite* createWithSpriteFrameName(const std::string& name);
    static EggSprite* createWithSpriteFrame(engine::SpriteFrame* frame);

    // The shown number: 1 hides it, any other value shows "*n". Label and background are made on
    // the first call.
    void setCount(int n);
    int getCount() const { return count; }

    float fallSpeed = 0;
    EggPath path;
    bool isDropping = false;
    int ice = 0;
    int count = 1;
    engine::Label* countLabel = nullptr;   // child, made when a number other than 1 is first shown
    engine::Sprite* countBg = nullptr;     // child, made with countLabel
};
