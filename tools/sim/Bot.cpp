#include "Bot.h"

#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "GameLayer.h"
#include "GameScene.h"
#include "Lookahead.h"
#include "MatchClear.h"
#include "engine/Action.h"
#include "engine/Armature.h"
#include "engine/Director.h"
#include "engine/Input.h"
#include "engine/Platform.h"
#include "engine/Resources.h"
#include "engine/Store.h"

namespace bot {

namespace {

constexpr float FRAME = 1.0f / 60;
// Frames a board may work on one turn or bonus step (a long chain, a reshuffle) before it counts
// as stuck.
constexpr int TURN_FRAMES = 120 * 60;

bool movable(const MatchClear& b, int r, int c) {
    if (r < 0 || r > 7 || c < 0 || c > 7 || !b.eggs[r][c]) return false;
    const BoardCell& cell = b.cells[r][c];
    return cell.kind >= 1 && cell.kind <= 10 && cell.special >= 1 && (cell.cover == 0 || cell.cover == -1);
}

bool isGoal(const MatchClear& b, int kind) {
    for (int k : b.targetKinds)
        if (k != 0 && k == kind) return true;
    return false;
}

// What the board's swap path marks when the pieces of two squares are exchanged (the runs of at
// least three through either square), and how many of those count toward a goal. Kinds and
// covers are exchanged in a copy of the squares; the board is not touched.
bool evaluate(const MatchClear& b, Swap& s) {
    BoardCell cells[8][8];
    std::copy(&b.cells[0][0], &b.cells[0][0] + 64, &cells[0][0]);
    std::swap(cells[s.row][s.col].kind, cells[s.row2][s.col2].kind);
    std::swap(cells[s.row][s.col].cover, cells[s.row2][s.col2].cover);
    bool marked[8][8] = {};
    bool asleep[8][8] = {};
    bool any = false;
    for (int i = 0; i < 2; ++i) {
        const int r = i ? s.row2 : s.row, c = i ? s.col2 : s.col;
        const int kind = cells[r][c].kind;
        if (kind == 10) continue;
        // A repair square wakes the swapped piece before the runs are marked.
        if (cells[r][c].repair == 1 && cells[r][c].cover == -1) cells[r][c].cover = 0;
        int left = c, right = c, down = r, up = r;
        while (left > 0 && cells[r][left - 1].kind == kind) --left;
        while (right < 7 && cells[r][right + 1].kind == kind) ++right;
        while (down > 0 && cells[down - 1][c].kind == kind) --down;
        while (up < 7 && cells[up + 1][c].kind == kind) ++up;
        const bool h = right - left >= 2, v = up - down >= 2;
        if (!h && !v) continue;
        any = true;
        bool sleeper = false;
        if (h)
            for (int x = left; x <= right; ++x) sleeper |= cells[r][x].cover == -1;
        if (v)
            for (int y = down; y <= up; ++y) sleeper |= cells[y][c].cover == -1;
        if (h)
            for (int x = left; x <= right; ++x) marked[r][x] = true, asleep[r][x] |= sleeper;
        if (v)
            for (int y = down; y <= up; ++y) marked[y][c] = true, asleep[y][c] |= sleeper;
    }
    if (!any) return false;
    const bool mergeGoal = isGoal(b, 9);
    s.goalPieces = s.pieces = 0;
    static const int dirs[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 8; ++c) {
            if (!marked[r][c]) continue;
            ++s.pieces;
            const BoardCell& cell = cells[r][c];
            if (!asleep[r][c] && cell.cover == 0 &&
                (isGoal(b, cell.kind) || (mergeGoal && (cell.kind == 7 || cell.kind == 8))))
                ++s.goalPieces;
            for (const auto& d : dirs) {
                const int nr = r + d[0], nc = c + d[1];
                if (nr < 0 || nr > 7 || nc < 0 || nc > 7 || marked[nr][nc]) continue;
                if (cells[nr][nc].cover == 2 && isGoal(b, cells[nr][nc].kind)) ++s.goalPieces;
            }
        }
    }
    return true;
}

// A player's drag of the piece at (row, col) toward its neighbour, through the board's handlers:
// down on the piece, a pull of 40 units (past the 35 that start a swap) and one more step, which
// starts it, then up.
void drag(MatchClear& b, const Swap& s) {
    const engine::Vec2 from = b.positions[s.row][s.col];
    const engine::Vec2 dir(float(s.col2 - s.col), float(s.row2 - s.row));
    engine::Touch touch;
    engine::Event event;
    touch.location = touch.startLocation = touch.previousLocation = b.convertToWorldSpace(from);
    b.onTouchBegan(&touch, &event);
    for (float step : {40.0f, 45.0f}) {
        touch.previousLocation = touch.location;
        touch.location = b.convertToWorldSpace(from + dir * step);
        b.onTouchMoved(&touch, &event);
    }
    b.onTouchEnded(&touch, &event);
}

engine::Scene* g_scene = nullptr;

// Game `g` of a batch that starts at `first`, wrapping rather than overflowing.
}   // namespace

long gameSeed(long first, int g) { return long((unsigned long)(first) + (unsigned long)(g)); }

void stepFrame() {
    engine::ArmatureDataManager::instance().waitForLoader();
    engine::Director::instance().step(FRAME);
}

bool makeSwap(MatchClear& b, const Swap& swap) {
    const int before = b.moves;
    drag(b, swap);
    // The swap animation runs a few frames before the board accepts or undoes it.
    for (int f = 0; f < 60 && b.moves == before && !b.isSettled(); ++f) stepFrame();
    return b.moves != before;
}

bool runTurn(MatchClear& b, bool untilDecided, int& movesAtEnd) {
    int frames = 0, movesSeen = b.moves;
    while (!b.isSettled() && !(untilDecided && b.isLevelOver()) && frames < TURN_FRAMES) {
        stepFrame();
        ++frames;
        if (movesAtEnd < 0 && b.isLevelOver()) movesAtEnd = b.moves;
        // Each bonus step spends a move: the limit holds per step.
        if (b.moves != movesSeen) movesSeen = b.moves, frames = 0;
    }
    return b.isSettled() || (untilDecided && b.isLevelOver());
}

bool greedyBefore(const Swap& s, const Swap& t) {
    return s.goalPieces > t.goalPieces || (s.goalPieces == t.goalPieces && s.pieces > t.pieces);
}

size_t greedyPick(const std::vector<Swap>& swaps) {
    size_t pick = 0;
    for (size_t i = 1; i < swaps.size(); ++i)
        if (greedyBefore(swaps[i], swaps[pick])) pick = i;
    return pick;
}

std::vector<Swap> possibleSwaps(const MatchClear& b) {
    std::vector<Swap> swaps;
    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 8; ++c) {
            if (!movable(b, r, c)) continue;
            const int next[2][2] = {{r, c + 1}, {r + 1, c}};
            for (const auto& n : next) {
                if (!movable(b, n[0], n[1])) continue;
                Swap s{r, c, n[0], n[1], 0, 0};
                if (evaluate(b, s)) swaps.push_back(s);
            }
        }
    }
    return swaps;
}

std::string LevelSummary::line() const {
    char text[200];
    std::snprintf(text, sizeof text, "level %d games %d wins %d winrate %.2f movesleft %.1f stars %d %d %d %d", level,
                  games, wins, winRate(), movesLeft, stars[0], stars[1], stars[2], stars[3]);
    if (abnormalCopies == 0) return text;
    return std::string(text) + " abnormal " + std::to_string(abnormalCopies);
}

namespace {
const char* const ATLASES[] = {"img/pic.plist", "img/pic2.plist", "img/ele.plist", "img/btn.plist"};
const char* const ARMATURES[] = {"ani/jiantou/jiantou.ExportJson", "ani/shuiliu/shuiliu.ExportJson",
                                 "ani/dahetun/dahetun.ExportJson"};
const char* const LEVEL_FILES[] = {"target.xml", "mapdata.xml", "mapdata2.xml"};
}   // namespace

namespace {
std::string& storeFile() {
    static std::string path;
    return path;
}
}   // namespace

void startGamesFrom(const std::string& store) { storeFile() = store; }

std::string missingResource() {
    std::vector<const char*> needed(std::begin(LEVEL_FILES), std::end(LEVEL_FILES));
    needed.insert(needed.end(), std::begin(ATLASES), std::end(ATLASES));
    needed.insert(needed.end(), std::begin(ARMATURES), std::end(ARMATURES));
    for (const char* name : needed)
        if (!engine::FileUtils::instance().isFileExist(name)) return name;
    return "";
}

void preload() {
    for (const char* atlas : ATLASES) engine::SpriteFrameCache::instance().addSpriteFramesWithFile(atlas);
    for (const char* armature : ARMATURES) engine::ArmatureDataManager::instance().addArmatureFileInfo(armature);
}

GameResult playGame(int level, Policy policy, long seed) {
    GameResult result;
    result.played = true;
    engine::Director& director = engine::Director::instance();
    // Nobody sees the bot's games: effects keep only what the game's course depends on.
    struct NothingDrawn {
        bool was = engine::Director::instance().isDrawing();
        NothingDrawn() { engine::Director::instance().setDrawing(false); }
        ~NothingDrawn() { engine::Director::instance().setDrawing(was); }
    } nothingDrawn;
    if (!g_scene || director.getActiveScene() != g_scene) {
        g_scene = engine::Scene::create();
        director.replaceScene(g_scene);
        stepFrame();
    }
    // A fresh store in memory (no boosters, no stars), or a copy of the one asked for.
    if (storeFile().empty())
        engine::Store::instance().close();
    else
        engine::Store::instance().openCopy(storeFile());
    engine::random::setFixedSeed(seed);
    GameScene* screen = GameScene::create(level);
    if (!screen) {
        result.stuck = true;
        return result;
    }
    g_scene->addChild(screen);
    MatchClear& b = *screen->getMatchClear();
    GameLayer& display = *screen->getGameLayer();
    std::mt19937 choose(static_cast<unsigned>(seed));
    int movesAtEnd = -1;
    int refused = 0;
    for (int turn = 0;; ++turn) {
        if (!runTurn(b, false, movesAtEnd)) {
            result.stuck = true;
            break;
        }
        if (b.isLevelOver()) {
            result.won = display.getIsSuccess();
            result.movesLeft = result.won ? movesAtEnd : 0;
            result.stars = result.won ? display.getStarNum() : 0;
            break;
        }
        const std::vector<Swap> swaps = possibleSwaps(b);
        if (swaps.empty()) {
            // Idle without a move: only a booster could go on, and the bot uses none.
            result.stuck = true;
            break;
        }
        size_t pick = 0;
        if (policy == Policy::Random)
            pick = std::uniform_int_distribution<size_t>(0, swaps.size() - 1)(choose);
        else if (policy == Policy::Lookahead)
            pick = lookaheadPick(b, display, swaps, seed, turn, result.abnormalCopies);
        else
            pick = greedyPick(swaps);
        if (!makeSwap(b, swaps[pick])) {
            // The board refused the swap (it is undone): never more than a few in a row.
            if (++refused > 3) {
                result.stuck = true;
                break;
            }
        } else {
            refused = 0;
        }
    }
    screen->removeFromParent();
    stepFrame();   // the released screen's autoreleased leftovers go with the frame
    return result;
}

LevelSummary summarize(int level, const std::vector<GameResult>& games) {
    LevelSummary s;
    s.level = level;
    long long moves = 0;
    for (const GameResult& r : games) {
        ++s.games;
        if (r.stuck || !r.played) ++s.stuck;
        s.abnormalCopies += r.abnormalCopies;
        if (r.won) {
            ++s.wins;
            moves += r.movesLeft;
        }
        s.stars[std::clamp(r.stars, 0, 3)] += 1;
    }
    s.movesLeft = s.wins ? double(moves) / s.wins : 0;
    return s;
}

std::vector<LevelSummary> playLevels(const std::vector<int>& levels, int games, Policy policy, long seed, int workers,
                                     std::vector<std::vector<GameResult>>* gameResults) {
    struct Shared {
        std::atomic<int> next;
        GameResult results[1];
    };
    const size_t total = levels.size() * size_t(std::max(games, 0));
    std::vector<LevelSummary> summaries;
    for (int level : levels) {
        LevelSummary s;
        s.level = level;
        summaries.push_back(s);
    }
    if (total == 0) return summaries;
    // Chunks of games, handed out to whichever worker asks first.
    const int chunk = std::max(1, std::min(25, games / 4));
    const int chunksPerLevel = (games + chunk - 1) / chunk;
    const int chunks = int(levels.size()) * chunksPerLevel;
    if (workers <= 0) workers = int(sysconf(_SC_NPROCESSORS_ONLN));
    workers = std::max(1, std::min(workers, chunks));

    const size_t bytes = sizeof(Shared) + sizeof(GameResult) * total;
    void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) return summaries;
    auto* shared = new (memory) Shared{};
    shared->next.store(0);
    GameResult* results = shared->results;
    for (size_t i = 0; i < total; ++i) new (&results[i]) GameResult();

    std::fflush(nullptr);
    std::vector<pid_t> children;
    for (int w = 0; w < workers; ++w) {
        const pid_t pid = fork();
        if (pid == 0) {
            // Thousands of games would bury standard error; the parent reports the stuck ones.
            // The lookahead's shared memory first, so that a system that refuses it is still reported.
            if (policy == Policy::Lookahead) prepareLookahead();
            engine::setLogSink([](const std::string&) {});
            preload();
            for (;;) {
                const int task = shared->next.fetch_add(1);
                if (task >= chunks) break;
                const int li = task / chunksPerLevel;
                const int first = (task % chunksPerLevel) * chunk;
                const int last = std::min(games, first + chunk);
                for (int g = first; g < last; ++g)
                    results[size_t(li) * size_t(games) + size_t(g)] =
                        playGame(levels[size_t(li)], policy, gameSeed(seed, g));
            }
            _exit(0);
        }
        if (pid > 0) children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    if (gameResults) gameResults->clear();
    for (size_t li = 0; li < levels.size(); ++li) {
        const GameResult* first = results + li * size_t(games);
        std::vector<GameResult> level(first, first + games);
        summaries[li] = summarize(levels[li], level);
        if (gameResults) gameResults->push_back(std::move(level));
    }
    munmap(memory, bytes);
    return summaries;
}

}   // namespace bot
