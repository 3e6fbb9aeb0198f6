// The lesson card: when the first level that brings something new starts (the "×N" numbers,
// blockers, cages, merge pieces and their pearls, frozen pieces, sleeping pieces and repair
// squares), a card over the level screen shows the thing as it looks on the board, with one
// sentence on how to deal with it. It has the tutorial's look (the dimmed screen, the dark
// backing, the gold text), takes every touch while it shows and goes at the release of one;
// the back key does nothing. Each card is shown once: its stored flag "lesson_NAME" (bool) is
// set when the player takes it away.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "BaseLayer.h"

class LessonLayer : public BaseLayer {
public:
    struct Lesson {
        int level;
        const char* name;       // the flag's and the picture's name
        const char* sentence;   // "*" is the font's multiplication sign
    };
    // Over the board and its tutorial, under the result dialogs.
    static constexpr int Z_ORDER = 90;

    static const std::vector<Lesson>& lessons();
    // The lesson of `level`, or null when it brings nothing new.
    static const Lesson* lessonOf(int level);
    static std::string flagKey(const Lesson& lesson) { return std::string("lesson_") + lesson.name; }
    static std::string pictureFile(const Lesson& lesson) { return std::string("lesson/") + lesson.name + ".png"; }

    // The card for `level` when it has a lesson not yet shown, else null.
    static LessonLayer* createFor(int level);
    bool init(const Lesson& lesson);
    void onEnter() override;

    const Lesson& getLesson() const { return *lesson; }
    // Called once, when the player takes the card away.
    void setWhenGone(std::function<void()> callback) { whenGone = std::move(callback); }

private:
    using BaseLayer::init;
    void layOut();
    void takeAway();

    const Lesson* lesson = nullptr;
    engine::LayerColor* backing = nullptr;
    engine::Sprite* picture = nullptr;
    engine::Label* sentence = nullptr;
    engine::Label* hint = nullptr;
    bool pressed = false;
    std::function<void()> whenGone;
};
