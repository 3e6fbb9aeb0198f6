// The board's turn machine played for real: whole levels of the game's own files, with swaps
// picked at random among those that match (found as reef-sim's bot finds them), driven through the level screen's touch
// input as a finger would. After every frame the board's invariants hold; after every accepted move it waits for the
// player again within 60 s of virtual time with every square filled; moves never rise and collected goal counts never
// fall; every matching swap is accepted and costs one move.
//
// REEF_SOAK_GAMES sets the number of games (20 by default, two rounds of the levels). The replay test plays a recorded
// game (level, seed, swaps) and checks the board's hash after every turn against the fixture
// tests/fixtures/replay/games.txt; REEF_REPLAY_RECORD=1 rewrites that fixture instead.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

#include "BoardInvariants.h"
#include "Bot.h"
#include "GameLayer.h"
#include "GameScene.h"
#include "LevelScreenFixture.h"
#include "MatchClear.h"

using namespace engine;

namespace {

struct Swap {
    int row, col, dir;   // dir: 0 right, 1 up
};

const int FRAMES_PER_TURN = 60 * 60;

class TurnSoakTest : public LevelScreenTest {
protected:
    void SetUp() override {
        LevelScreenTest::SetUp();
        FileUtils::instance().setSearchPaths({std::string(REEF_SOURCE_DIR) + "/resources"});
        clock::setNow(1797940800);   // a fixed day: nothing depends on the machine's clock
    }
    void TearDown() override {
        clock::useSystemClock();
        random::clearFixedSeed();
        LevelScreenTest::TearDown();
    }

    // The levels of the game's header file that can be played.
    static std::vector<int> playableLevels() {
        std::vector<int> levels;
        for (int level = 1; level <= 200; ++level)
            if (GameScene::isPlayable(level)) levels.push_back(level);
        return levels;
    }

    bool startGame(int level, long seed) {
        if (screen) screen->removeFromParent();
        random::setFixedSeed(seed);
        screen = GameScene::create(level);
        if (!screen) return false;
        scene()->addChild(screen);
        board = screen->getMatchClear();
        display = screen->getGameLayer();
        // The tutorial lets only its own lesson through; these games are played by someone who
        // has done it.
        board->removeChildByName("guide_layer");
        board->guideStep = 0;
        lastMoves = board->moves;
        for (int i = 0; i < 4; ++i) lastCollected[i] = display->getCollected(i);
        return true;
    }

    // One frame, then the checks of every frame; false (with the fault recorded) on a fault.
    bool frame() {
        frames(1);
        ++framesChecked;
        std::string problem = boardtest::boardFault(board);
        if (problem.empty() && board->moves > lastMoves)
            problem = "moves rose from " + std::to_string(lastMoves) + " to " + std::to_string(board->moves);
        for (int i = 0; i < 4 && problem.empty(); ++i)
            if (display->getCollected(i) < lastCollected[i]) problem = "goal " + std::to_string(i) + " count fell";
        lastMoves = board->moves;
        for (int i = 0; i < 4; ++i) lastCollected[i] = display->getCollected(i);
        if (!problem.empty()) fault = problem;
        return problem.empty();
    }

    // Frames until `done` holds, at most `limit`; on a timeout the fault names `what`.
    template <class Done>
    bool runUntil(Done done, int limit, const char* what) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            if (!frame()) return false;
        }
        if (done()) return true;
        fault = std::string(what) + " within " + std::to_string(limit / 60) + " s (moves " +
                std::to_string(board->moves) + ", after " + std::to_string(acceptedMoves) + " accepted moves)";
        return false;
    }

    // Frames until the board waits for the player again or its level is decided.
    bool settle() {
        return runUntil([this] { return board->isSettled() || board->isLevelOver(); }, FRAMES_PER_TURN,
                        "not idle again");
    }

    // A decided level plays its show (and, when won, one bonus firing per move left) by itself
    // until its result dialog opens.
    bool finish() {
        return runUntil([this] { return board->isSettled(); }, FRAMES_PER_TURN * (2 + board->moves / 4),
                        "no result dialog");
    }

    // The board as kind/cover/status per square, row 7 first, for a failure message.
    std::string boardText() const {
        std::string text;
        for (int r = 7; r >= 0; --r) {
            for (int c = 0; c < 8; ++c) {
                const BoardCell& k = board->cells[r][c];
                char cell[32];
                std::snprintf(cell, sizeof cell, " %3d/%2d/%2d", k.kind, k.cover, k.status);
                text += cell;
            }
            text += "\n";
        }
        return text;
    }

    // The swaps the board would accept, as the bot finds them.
    std::vector<Swap> matchingSwaps() const {
        std::vector<Swap> swaps;
        for (const bot::Swap& s : bot::possibleSwaps(*board)) swaps.push_back({s.row, s.col, s.row2 > s.row ? 1 : 0});
        return swaps;
    }

    // A finger drags the piece one square right or up, through the level screen's input.
    void swap(const Swap& s) {
        auto& input = EventDispatcher::instance();
        const Vec2 centre = board->positions[s.row][s.col];
        const Vec2 dir = s.dir == 0 ? Vec2(1, 0) : Vec2(0, 1);
        input.dispatchTouchBegan(board->convertToWorldSpace(centre));
        frame();
        Vec2 last;
        for (int step = 5; step <= 50; step += 5) {
            last = board->convertToWorldSpace(centre + dir * float(step));
            input.dispatchTouchMoved(last);
            frame();
        }
        input.dispatchTouchEnded(last);
    }

    // Plays one turn: the swap, then the board settles and, unless the level is over, is idle and
    // complete. False on a fault.
    bool turn(const Swap& s) {
        const int before = board->moves;
        swap(s);
        if (!fault.empty() || !settle()) return false;
        if (board->moves < before) ++acceptedMoves;
        if (board->isLevelOver()) return true;
        if (board->moves != before - 1) {
            fault = "a matching swap of (" + std::to_string(s.row) + ", " + std::to_string(s.col) +
                    (s.dir ? ") up" : ") right") + " left the moves at " + std::to_string(board->moves);
            return false;
        }
        std::string problem = boardtest::idleFault(board);
        if (problem.empty() && matchingSwaps().empty() && board->moves > 0) problem = "an idle board without a move";
        if (!problem.empty()) fault = problem;
        return problem.empty();
    }

    // A whole game with random matching swaps; false on a fault. `played` receives the swaps
    // and `hashes` the board's hash after each turn, when given.
    bool playGame(int level, long seed, std::vector<Swap>* played = nullptr, std::vector<uint64_t>* hashes = nullptr) {
        if (!startGame(level, seed)) {
            fault = "level " + std::to_string(level) + " did not start";
            return false;
        }
        std::mt19937 pick{uint32_t(seed)};
        if (!settle()) return false;
        for (int turns = 0; turns < 200 && !board->isLevelOver(); ++turns) {
            std::vector<Swap> swaps = matchingSwaps();
            if (swaps.empty()) break;
            const Swap s = swaps[pick() % swaps.size()];
            if (played) played->push_back(s);
            if (!turn(s)) return false;
            if (hashes) hashes->push_back(board->stateHash());
        }
        return finish();
    }

    GameScene* screen = nullptr;
    MatchClear* board = nullptr;
    GameLayer* display = nullptr;
    int lastMoves = 0;
    int lastCollected[4] = {};
    std::string fault;
    long framesChecked = 0;
    long acceptedMoves = 0;
};

int envCount(const char* name, int fallback) {
    const char* text = std::getenv(name);
    return text && std::atoi(text) > 0 ? std::atoi(text) : fallback;
}

TEST_F(TurnSoakTest, RandomGamesKeepTheBoardSound) {
    const std::vector<int> levels = playableLevels();
    ASSERT_FALSE(levels.empty());
    const int games = envCount("REEF_SOAK_GAMES", 20);
    for (int g = 0; g < games; ++g) {
        const int level = levels[size_t(g) * 7 % levels.size()];   // spread over the levels
        const long seed = 1000 + g;
        ASSERT_TRUE(playGame(level, seed)) << "level " << level << " seed " << seed << ": " << fault << "\n"
                                           << "kind/cover/status:\n"
                                           << boardText();
    }
    std::printf("soak: %d games, %ld accepted moves, %ld frames checked\n", games, acceptedMoves, framesChecked);
}

// ---- replay --------------------------------------------------------------------------------

struct Recorded {
    int level = 0;
    long seed = 0;
    std::vector<Swap> swaps;
    std::vector<uint64_t> hashes;
};

const std::string REPLAY_FIXTURE = std::string(REEF_SOURCE_DIR) + "/tests/fixtures/replay/games.txt";

// "game LEVEL SEED", then one "R C DIR HASH" line per turn (DIR 0 right, 1 up; HASH in hex).
std::vector<Recorded> readRecorded() {
    std::vector<Recorded> games;
    std::ifstream in(REPLAY_FIXTURE);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string first;
        if (!(words >> first) || first[0] == '#') continue;
        if (first == "game") {
            games.emplace_back();
            words >> games.back().level >> games.back().seed;
            continue;
        }
        Swap s{std::stoi(first), 0, 0};
        std::string hash;
        words >> s.col >> s.dir >> hash;
        games.back().swaps.push_back(s);
        games.back().hashes.push_back(std::stoull(hash, nullptr, 16));
    }
    return games;
}

TEST_F(TurnSoakTest, RecordedGamesReplayToTheSameBoards) {
    if (std::getenv("REEF_REPLAY_RECORD")) {
        std::ofstream out(REPLAY_FIXTURE);
        out << "# Recorded games: game LEVEL SEED, then per turn ROW COL DIR(0 right, 1 up) and the board's\n"
               "# hash after the turn. Rewritten by REEF_REPLAY_RECORD=1 ./build/tests/test_game "
               "--gtest_filter=*Replay*\n";
        for (int level : {1, 10, 25, 50, 80}) {
            std::vector<Swap> swaps;
            std::vector<uint64_t> hashes;
            ASSERT_TRUE(playGame(level, 77 + level, &swaps, &hashes)) << fault;
            out << "game " << level << " " << 77 + level << "\n";
            for (size_t i = 0; i < swaps.size(); ++i) {
                char hash[24];
                std::snprintf(hash, sizeof hash, "%016llx", (unsigned long long)hashes[i]);
                out << swaps[i].row << " " << swaps[i].col << " " << swaps[i].dir << " " << hash << "\n";
            }
        }
        return;
    }
    const std::vector<Recorded> games = readRecorded();
    ASSERT_FALSE(games.empty()) << REPLAY_FIXTURE;
    for (const Recorded& game : games) {
        ASSERT_TRUE(startGame(game.level, game.seed)) << game.level;
        ASSERT_TRUE(settle()) << fault;
        for (size_t i = 0; i < game.swaps.size(); ++i) {
            ASSERT_TRUE(turn(game.swaps[i])) << "level " << game.level << " turn " << i << ": " << fault;
            ASSERT_EQ(board->stateHash(), game.hashes[i]) << "level " << game.level << " turn " << i;
        }
    }
}

}   // namespace
