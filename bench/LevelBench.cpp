/*
 * Drives the real level screen without a window, one fixed frame at a time, through the engine's
 * process-wide singletons. The engine must be set up before a screen is run, and a cascade must be
 * armed before each firing, because firing consumes the board's pieces. For whole turns,
 * greedySwap scores swaps on a copy of the kinds and leaves playing the chosen one to the caller.
 */
#include "LevelBench.h"

#include <algorithm>

#include "engine/Armature.h"

namespace levelbench {

void setUpEngine(long seed) {
    engine::Director::instance().reset();
    engine::setLogSink([](const std::string&) {});
    engine::FileUtils::instance().setSearchPaths({std::string(REEF_SOURCE_DIR) + "/resources"});
    engine::Store::instance().close();
    engine::Audio::instance().reset();
    // A fixed seed makes the random sequence, and so the measured work, repeatable between runs.
    engine::random::setFixedSeed(seed);
    for (const char* atlas : {"img/pic.plist", "img/pic2.plist", "img/ele.plist", "img/btn.plist"})
        engine::SpriteFrameCache::instance().addSpriteFramesWithFile(atlas);
    for (const char* armature :
         {"ani/jiantou/jiantou.ExportJson", "ani/shuiliu/shuiliu.ExportJson", "ani/dahetun/dahetun.ExportJson"})
        engine::ArmatureDataManager::instance().addArmatureFileInfo(armature);
    engine::ArmatureDataManager::instance().waitForLoader();
}

void stepFrame(engine::Renderer* renderer) {
    // Waiting here keeps a frame's content from depending on how fast the loader happens to run.
    engine::ArmatureDataManager::instance().waitForLoader();
    engine::Director::instance().step(FRAME);
    if (renderer) engine::Director::instance().render(*renderer);
}

GameScene* runLevelScreen(int level) {
    engine::Scene* scene = engine::Scene::create();
    engine::Director& director = engine::Director::instance();
    if (director.getRunningScene())
        director.replaceScene(scene);
    else
        director.runWithScene(scene);
    stepFrame();
    GameScene* screen = GameScene::create(level);
    // On failure the empty scene stays the running one, and callers must check for null.
    if (!screen) return nullptr;
    scene->addChild(screen);
    stepFrame();
    return screen;
}

int stepUntilSettled(MatchClear& board, engine::Renderer* renderer, int limit) {
    int frames = 0;
    // An already settled board gives 0. The default limit of 7200 frames is 120 s of game time; a
    // result equal to the limit can mean that the board never settled.
    while (!board.isSettled() && frames < limit) {
        stepFrame(renderer);
        ++frames;
    }
    return frames;
}

void armHeaviestCascade(MatchClear& board) {
    board.stopAllActions();
    board.unscheduleAllCallbacks();
    // Unscheduling everything also removed the board's per-frame update, so it is put back.
    board.scheduleUpdate();
    board.isFalling = false;
    board.touchEnabled = true;
    board.selectedIndex = board.partnerIndex = -1;
    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 8; ++c) {
            if (board.eggs[r][c]) board.eggs[r][c]->removeFromParent();
            board.eggs[r][c] = nullptr;
            if (board.specialSprites[r][c]) board.specialSprites[r][c]->removeFromParent();
            board.specialSprites[r][c] = nullptr;
            BoardCell& cell = board.cells[r][c];
            cell = BoardCell{0, 0, 0, 0, 0};
            board.eggNumbers[r][c] = 1;
            // Kind 1 on the black squares; kinds 2 to 4 on the white ones, no two alike in a line.
            const int kind = (r + c) % 2 == 0 ? 1 : 2 + (r / 1 + c / 2) % 3;
            // Neighbouring squares never match, since one holds kind 1 and the other 2 to 4; row 0
            // reads 1 2 1 3 1 4 1 2.
            cell.kind = int8_t(kind);
            board.createEgg(r, c, kind);
        }
    }
    // Set after the fill, because the loop resets every cell.
    board.cells[0][0].special = 5;
    board.cells[0][0].status = 3;
    board.touchEnabled = false;   // as the swap that led here left it
}

void fireHeaviestCascade(MatchClear& board) {
    // Called back to back, with no frame stepped between the passes, so only the passes themselves
    // are measured.
    board.clearEggs();
    board.reservedToPrepare();
    board.clearEggs();
}

namespace {

// Pieces a swap's runs would mark (0: no run), from the kinds alone.
int marked(const MatchClear& b, const Swap& s) {
    int8_t kinds[8][8];
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c) kinds[r][c] = b.cells[r][c].kind;
    // Swaps in the local copy, so the board stays untouched.
    std::swap(kinds[s.row][s.col], kinds[s.row2][s.col2]);
    int total = 0;
    for (int i = 0; i < 2; ++i) {
        const int r = i ? s.row2 : s.row, c = i ? s.col2 : s.col;
        const int kind = kinds[r][c];
        if (kind < 1 || kind > 8) continue;
        int left = c, right = c, down = r, up = r;
        while (left > 0 && kinds[r][left - 1] == kind) --left;
        while (right < 7 && kinds[r][right + 1] == kind) ++right;
        while (down > 0 && kinds[down - 1][c] == kind) --down;
        while (up < 7 && kinds[up + 1][c] == kind) ++up;
        // Columns 2 to 4 give 4 - 2 = 2, a run of three. Directions add up, so the corner of an L
        // of three and three counts twice, for a score of 6.
        if (right - left >= 2) total += right - left + 1;
        if (up - down >= 2) total += up - down + 1;
    }
    return total;
}

}   // namespace

bool greedySwap(const MatchClear& board, Swap& swap) {
    MatchClear& b = const_cast<MatchClear&>(board);   // isMovableEgg only reads
    int best = 0;
    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 8; ++c) {
            if (!b.eggs[r][c] || !b.isMovableEgg(r, c)) continue;
            // Looking only at column + 1 and row + 1 still reaches each adjacent pair once, from
            // its lower-indexed square.
            const Swap candidates[2] = {{r, c, r, c + 1}, {r, c, r + 1, c}};
            for (const Swap& s : candidates) {
                // The bounds tests come first so that row or column 8 is never used as an index.
                if (s.row2 > 7 || s.col2 > 7 || !b.eggs[s.row2][s.col2] || !b.isMovableEgg(s.row2, s.col2)) continue;
                const int n = marked(board, s);
                // `swap` is written only on an improvement, so it keeps the caller's value when
                // the result is false.
                if (n > best) best = n, swap = s;
            }
        }
    }
    return best > 0;
}

}   // namespace levelbench
