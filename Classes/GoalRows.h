// The goal rows of a dialog: four pictures of goal pieces laid out for four goals, each with its
// counter as a child, centred for fewer (one moves right by 160, two take the places of the
// second and third, three move right by 50). The level start dialog shows a level's goals in them,
// the won and lost dialogs the goals with their final counts. The pictures and counters are
// borrowed from the dialog's tree. A goal's picture is the piece as the board shows it when the
// level starts (the frozen kinds under their ice), here and in the level's goal bar alike, so
// that the player looks for the same picture on the board.
#pragma once

#include <string>

namespace engine {
class Label;
class Node;
class Sprite;
}   // namespace engine

struct GoalRows {
    static constexpr int MAX_GOALS = 4;
    static constexpr const char* GOAL_ICE = "goal_ice";

    // Shows the piece of `kind` on `picture`, the frozen kinds with ice over them.
    static void showPiece(engine::Sprite* picture, int kind);

    // Finds the pictures `pictures[i]` below `root`, each with its counter, the child
    // `counters[i]` of the picture; every row starts hidden and empty.
    void find(engine::Node* root, const char* const pictures[MAX_GOALS], const char* const counters[MAX_GOALS]);
    // Takes the first `count` goals (at most four) and shows their rows, picture i with the piece
    // of kinds[i], counter i with texts[i]; then centres them.
    void show(const int* kinds, const std::string* texts, int count);
    // Sets counter i, shown or not.
    void setCounter(int i, const std::string& text);

    int targetKinds[MAX_GOALS] = {};             // 0 while a row is empty
    std::string goalTexts[MAX_GOALS];            // "" while a row is empty
    engine::Sprite* goalIcons[MAX_GOALS] = {};   // the pictures
    engine::Label* goalLabels[MAX_GOALS] = {};   // their counters
};
