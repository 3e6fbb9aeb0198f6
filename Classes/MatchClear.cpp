// The board as a whole: creation, the level files, the start fill, and the small helpers the
// other MatchClear*.cpp files share.
#include "MatchClear.h"

#include <cstring>

#include "LevelFileUtil.h"
#include "SoundUtil.h"
#include "engine/Action.h"
#include "engine/Platform.h"

namespace {
// The random fill gives up avoiding runs after this many draws for one square (a level with one or
// two spawn letters cannot always avoid them); the first frame then clears what it made.
constexpr int MAX_FILL_DRAWS = 100;

// Callers take this modulo colorCount or 3 and index colorValues with it, so the result must not
// be negative.
long nextRandom() { return engine::random::lrand48(); }
}   // namespace

// Only zeroes the members. The values play starts from are set by initGameData, so a board made
// without it has colorCount 0 and no pieces.
MatchClear::MatchClear()
    : selectedIndex(0), partnerIndex(0), propTargetIndex(0), combineCol(0), combineRow(0), combineType(0),
      dragDeltaX(0), dragDeltaY(0), touchEnabled(false), isFalling(false), idleTime(0), fillRow(0), fillCol(0),
      sleepMode(0), groupHasSleeper(false), gameLayer(nullptr), moves(0), level(0), colorCount(0),
      isDraggingProp(false), selectedProp(0), octopusBar(nullptr), octopusCharge(0), octopusReady(false), realRows(0),
      realCols(0), bonusStarted(false), coinLabel(nullptr), animSpeed(0), guideStep(0) {
    std::memset(cells, 0, sizeof cells);
    std::memset(eggs, 0, sizeof eggs);
    std::memset(spawnCount, 0, sizeof spawnCount);
    std::memset(combineGroup, 0, sizeof combineGroup);
    std::memset(specialSprites, 0, sizeof specialSprites);
    std::memset(eggNumbers, 0, sizeof eggNumbers);
    std::memset(targetKinds, 0, sizeof targetKinds);
    std::memset(colorValues, 0, sizeof colorValues);
    std::memset(propButtons, 0, sizeof propButtons);
    std::memset(propUnlocked, 0, sizeof propUnlocked);
    std::memset(propPriceBgs, 0, sizeof propPriceBgs);
    std::memset(propNumLabels, 0, sizeof propNumLabels);
}

MatchClear::~MatchClear() = default;

// An empty rand is refused here because the start fill computes nextRandom() % colorCount, which
// would divide by zero. The returned board is autoreleased, so the caller has to add it to a
// parent or retain it.
MatchClear* MatchClear::create(int level, const std::string& rand, int sleep) {
    if (rand.empty()) {
        engine::logWarning("MatchClear: level %d has no spawn letters (\"rand\"), the level is not built", level);
        return nullptr;
    }
    auto* board = new MatchClear();
    if (!board->engine::Sprite::init()) {
        // autorelease has not been called yet, so a plain delete is still the right way to free
        // the board.
        delete board;
        return nullptr;
    }
    board->initGameData(level, rand, sleep);
    board->autorelease();
    return board;
}

// The order of the calls matters. The letters and colorCount must be set before initContent, which
// turns them into colorValues. setStatus has to clear the kinds before the level files write
// theirs, setRealSize counts the holes those files made, initPos uses the counts, and the piece
// layer and the pieces use the final positions.
void MatchClear::initGameData(int lv, const std::string& rand, int sleep) {
    engine::random::seedFromTime();
    level = lv;
    randLetters = rand;
    if (randLetters.size() > 8) {
        engine::logWarning("MatchClear: level %d has %zu spawn letters, only the first 8 are used", lv,
                           randLetters.size());
        // colorValues has eight entries, and cutting the string also caps colorCount, so every
        // drawn index stays inside the array.
        randLetters.resize(8);
    }
    sleepMode = sleep;
    gameLayer = nullptr;
    colorCount = int(randLetters.size());

    selectedIndex = partnerIndex = -1;
    propTargetIndex = -1;
    dragDeltaX = dragDeltaY = 0;
    bonusStarted = false;
    isDraggingProp = false;
    touchEnabled = true;
    isFalling = true;
    idleTime = 5.0f;
    octopusCharge = 0;
    octopusReady = false;
    // Both start at the full size and are counted down, realRows by loadXMLData and realCols by
    // setRealSize.
    realCols = realRows = 8;
    animSpeed = 1.0f;
    guideStep = 0;
    std::memset(spawnCount, 0, sizeof spawnCount);

    scheduleUpdate();
    initContent();
    setStatus();
    // Level 0 reads no files, so all 64 squares keep kind 0 and are filled at random.
    if (level != 0) readMapData(level);
    setRealSize();
    initPos();
    addPieceLayer();
    if (level < 8) setGuideLayer();
    initPropData();

    // Pieces with a kind given by the level file come first. Holes (-1) get no piece in this pass
    // or the next, and kind 0 is left for the random draw.
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c)
            if (cells[r][c].kind > 0) createEgg(r, c, cells[r][c].kind);

    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 8; ++c) {
            BoardCell& cell = cells[r][c];
            if (cell.kind != 0) continue;
            int draws = 0;
            do {
                cell.kind = int8_t(colorValues[nextRandom() % colorCount]);
                ++draws;
            } while (hasMatch(r, c, r, c) && draws < MAX_FILL_DRAWS);
            // Reaching the limit alone does not mean failure, since the hundredth draw may have
            // fitted, so the run test is repeated before warning.
            if (draws == MAX_FILL_DRAWS && hasMatch(r, c, r, c)) {
                engine::logWarning(
                    "MatchClear: level %d cannot fill square (%d, %d) without a run, "
                    "the run is cleared on the first frame",
                    level, r, c);
            }
            // One number is drawn for each filled square even when sleepMode is 0, so the mode
            // does not change how many draws the fill uses.
            long sleepDraw = nextRandom();
            // With sleepMode on, a remainder of 1 puts a piece of kind 1 to 6 to sleep: a draw of
            // 7 does, 8 does not. A cage (cover 1) passes both branches untouched. A sleeper set
            // by the level file on a randomly filled square stays only if this draw picks it too;
            // otherwise its cover returns to 0.
            if (sleepMode >= 1 && sleepDraw % 3 == 1 && cell.kind <= 6 && cell.cover < 1)
                cell.cover = -1;
            else if (cell.cover == -1)
                cell.cover = 0;
            createEgg(r, c, cell.kind);
        }
    }
}

// The positions set here are those of a full board, and initPos replaces them once the holes are
// known. cover and repair are cleared here, the other cell fields in setStatus.
void MatchClear::initContent() {
    setContentSize(engine::Size(800, 800));
    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 8; ++c) {
            positions[r][c] = engine::Vec2(c * 100 + 50, r * 100 + 50);
            eggs[r][c] = nullptr;
            eggNumbers[r][c] = 1;
            specialSprites[r][c] = nullptr;
            cells[r][c].cover = 0;
            cells[r][c].repair = 0;
        }
    }
    targetPositions[0] = engine::Vec2(50, 1060);
    targetPositions[1] = engine::Vec2(170, 1060);
    targetPositions[2] = engine::Vec2(50, 945);
    targetPositions[3] = engine::Vec2(170, 945);
    const int defaults[4] = {1, 2, 3, 4};
    initLevelTarget(defaults);
    setRandNums();
}

void MatchClear::setRandNums() {
    // Character code 96 comes just before 'a', so "abd" gives kinds 1, 2 and 4 with colorCount 3.
    for (int i = 0; i < colorCount && i < 8; ++i) colorValues[i] = randLetters[i] - 96;
}

void MatchClear::setStatus() {
    for (auto& row : cells)
        for (auto& cell : row) cell.kind = cell.special = cell.status = 0;
}

void MatchClear::readMapData(int lv) {
    loadXMLData(lv, "mapdata.xml");
    loadXMLData2(lv, "mapdata2.xml");
}

// Each row reported as all holes lowers realRows by one, so a second load without resetting
// realRows to 8 would count those rows twice.
void MatchClear::loadXMLData(int lv, const std::string& file) {
    LevelFileUtil::forEachRow(lv, file, [this](int r, const char* chars, bool allHoles) {
        for (int c = 0; c < 8; ++c) cells[r][c].kind = int8_t(LevelFileUtil::mapKind(chars[c], cells[r][c].kind));
        if (allHoles) --realRows;
    });
}

void MatchClear::loadXMLData2(int lv, const std::string& file) {
    LevelFileUtil::forEachRow(lv, file, [this](int r, const char* chars, bool) {
        for (int c = 0; c < 8; ++c) {
            BoardCell& cell = cells[r][c];
            // 'd' combines 'a' and 'c', and 'e' combines 'b' and 'c'. Other characters leave the
            // zeros from initContent.
            switch (chars[c]) {
                case 'a': cell.cover = 1; break;
                case 'b': cell.cover = -1; break;
                case 'c': cell.repair = 1; break;
                case 'd':
                    cell.repair = 1;
                    cell.cover = 1;
                    break;
                case 'e':
                    cell.repair = 1;
                    cell.cover = -1;
                    break;
                default: break;
            }
        }
    });
}

// Has to run after the kinds are loaded and before initPos, which reduces realCols to its parity.
void MatchClear::setRealSize() {
    for (int c = 0; c < 8; ++c) {
        bool allHoles = true;
        for (int r = 0; r < 8 && allHoles; ++r) allHoles = cells[r][c].kind == -1;
        if (allHoles) --realCols;
    }
}

// Only the parity of the column count matters: an odd count shifts the board left by 50, half a
// square, and an even one not at all, as equal margins of holes are already centred. Each all-hole
// row shifts it down by 50. With rows 0 and 1 empty, realRows is 6 and rows 2 to 7 move from
// 250-750 to 150-650, centred on 400.
void MatchClear::initPos() {
    realCols = realCols % 2 == 0 ? 8 : 7;
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c)
            positions[r][c] =
                engine::Vec2(c * 100 + 50 + (realCols - 8) * 50.0f, r * 100 + 50 + (realRows - 8) * 50.0f);
}

void MatchClear::addPieceLayer() {
    // The squares' area grown to the frame's inner edge: a piece pulsing in an edge square keeps
    // its rim, and a piece falling in shows from the frame on.
    constexpr float rim = 8;
    // positions holds square centres, so 50 reaches the square's edge and rim goes beyond it. On
    // an unshifted board the area runs from -8 to 808.
    const engine::Vec2 low = positions[0][0] - engine::Vec2(50 + rim, 50 + rim);
    const engine::Vec2 high = positions[7][7] + engine::Vec2(50 + rim, 50 + rim);
    auto* area = engine::LayerColor::create(engine::Color4B(255, 255, 255, 255), high.x - low.x, high.y - low.y);
    area->setPosition(low);
    pieceLayer = engine::ClippingNode::create(area);
    // Order 1 keeps the pieces above the repair pictures, which createEgg adds to the board itself
    // at order 0.
    addChild(pieceLayer, 1, "piece_layer");
}

void MatchClear::addPiece(EggSprite* egg, int z) {
    if (pieceLayer)
        pieceLayer->addChild(egg, z);
    else
        addChild(egg, z);
}

// A piece already lifted is left alone. retain keeps it alive while it has no parent, and passing
// false keeps its running actions. The piece layer sits at the board's origin, so the piece's
// position means the same under the new parent.
void MatchClear::liftToFly(EggSprite* egg) {
    if (egg->getParent() == this) return;
    egg->retain();
    egg->removeFromParentAndCleanup(false);
    addChild(egg, 10);
    egg->release();
}

EggSprite* MatchClear::makeEgg(int kind) {
    EggSprite* egg = EggSprite::createWithSpriteFrameName(pictureName("candy", kind));
    // A missing picture must not break the board: the piece is then an empty sprite.
    return egg ? egg : EggSprite::create();
}

// The square's cover and repair must be set beforehand, as they decide the pictures added. The old
// pointer in eggs is overwritten without removing its piece, so the square should be empty.
void MatchClear::createEgg(int row, int col, int kind) {
    BoardCell& cell = cells[row][col];
    cell.kind = int8_t(kind);
    cell.special = 1;
    cell.status = 1;
    EggSprite* egg = makeEgg(kind);
    eggs[row][col] = egg;
    egg->fallSpeed = 0;
    egg->isDropping = false;
    egg->ice = 0;
    egg->setPosition(positions[row][col]);
    // Lower rows are drawn over higher ones: row 0 gets order 8, row 7 gets order 1.
    addPiece(egg, 8 - row);
    const engine::Size& size = egg->getContentSize();
    if (cell.cover == 1) {
        auto* cage = engine::Sprite::createWithSpriteFrameName("longzi.png");
        cage->setPosition(size.width / 2, size.height / 2);
        egg->addChild(cage, 1, "bubble");
    }
    if (cell.cover == -1) addSleepMark(egg, kind);
    // Frozen kinds take cover 2 whatever the level file gave, and start with an ice count of 3.
    if (kind == 11 || kind == 12) {
        auto* frozen = engine::Sprite::createWithSpriteFrameName("frozen1.png");
        frozen->setPosition(size.width / 2, size.height / 2);
        egg->addChild(frozen, 1, "frozen");
        cell.cover = 2;
        egg->ice = 3;
    }
    if (cell.repair == 1) {
        auto* repair = engine::Sprite::createWithSpriteFrameName("repair.png");
        // Placed on the board and not on the piece, so it stays with the square when the piece
        // moves away.
        repair->setPosition(positions[row][col]);
        addChild(repair, 0);
    }
}

engine::Sprite* MatchClear::addSleepMark(EggSprite* egg, int kind) {
    auto* z = engine::Sprite::createWithSpriteFrameName(pictureName("z", kind));
    const engine::Size& size = egg->getContentSize();
    z->setPosition(size.width / 2 + 20, size.height / 2 + 30);
    egg->addChild(z, 1, "zzz");
    return z;
}

void MatchClear::resetEggNumber() {
    for (auto& row : eggNumbers)
        for (int& n : row) n = 1;
}

// Where bounding boxes overlap, the lowest row wins, then the leftmost column. Kinds 7 and 8 can
// be picked only while caged. Row 2, column 3 gives 19.
int MatchClear::getPosIndex(const engine::Vec2& p) {
    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 8; ++c) {
            const BoardCell& cell = cells[r][c];
            if (cell.kind < 1 || !eggs[r][c]) continue;
            if ((cell.kind == 7 || cell.kind == 8) && cell.cover != 1) continue;
            if (eggs[r][c]->getBoundingBox().containsPoint(p)) return r * 8 + c;
        }
    }
    return -1;
}

void MatchClear::playBoardSound(const char* file) {
    // A hurried bonus phase plays a second of itself a frame: its sounds would only be a roar.
    if (!bonusHurried) SoundUtil::playSound(file);
}

// isFalling starts out true, so a new board does not count as settled until its first fall has
// ended.
bool MatchClear::isSettled() const { return (touchEnabled && !isFalling) || resultShown; }

uint64_t MatchClear::stateHash() const {
    uint64_t h = 1469598103934665603ull;   // FNV-1a
    // Feeds all eight bytes, lowest first, so the result does not depend on the machine's byte
    // order. Negative values are sign-extended: a cover of -1 goes in as eight 0xff bytes.
    auto mix = [&h](int64_t v) {
        for (int i = 0; i < 8; ++i) {
            h ^= uint64_t(v >> (8 * i)) & 0xff;
            h *= 1099511628211ull;
        }
    };
    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 8; ++c) {
            const BoardCell& cell = cells[r][c];
            mix(cell.kind);
            mix(cell.special);
            mix(cell.status);
            mix(cell.cover);
            mix(cell.repair);
            mix(eggNumbers[r][c]);
        }
    }
    // The order and number of mixed values are part of the result, so adding or moving one changes
    // every hash recorded earlier.
    mix(moves);
    mix(octopusCharge);
    return h;
}
