// Rewards and payments survive a process killed at any moment, and a full disk: nothing paid is
// lost and nothing is credited twice.
//
// A child process plays the economy's flows over and over on one store file: the purchase of
// pack 5 (asked for, then answered by the host, maybe after the shop closed, maybe twice; a
// purchase left unanswered by a kill is answered at the next start), the daily reward of a new
// day (the map's check, the crab's walk, the display), two spins of the wheel (the day's free
// one, then a paid one), the start of a level (a life spent) and a won level (its stars, the
// next level unlocked, the life given back and the coin reward, then the game quits on the won
// dialog or later), each left at a random point: closed, left with its screen, or run to its end. It reports each
// flow before it starts and the stored wealth after it ends; the parent kills it with SIGKILL at
// a random moment and reads the store: it must hold the last reported wealth, or that wealth
// changed by exactly the whole flow that was in flight. Each reported wealth is checked the same
// way against the one before. Half the kills come at any moment, half just before a random write
// of the child to the store's files. The kill count is REEF_REWARD_KILLS (default 150).
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "DailyLayer.h"
#include "GameApp.h"
#include "GameLayer.h"
#include "GameScene.h"
#include "KillAtWrite.h"
#include "KilledChild.h"
#include "LivesLayer.h"
#include "MapFixture.h"
#include "MatchClear.h"
#include "PurchaseUtil.h"
#include "SaveUtil.h"
#include "ShopLayer.h"
#include "ShowGoodsLayer.h"
#include "SpinLayer.h"
#include "TargetLayer.h"
#include "TmpfsMount.h"

using namespace engine;

namespace {

constexpr int MAX_LIVES = 5;

// Everything a reward or a payment changes.
struct Wealth {
    int coins = 0;
    int props[4] = {};
    int record = 0;
    std::string rewardTime = "-", spinTime = "-";
    int stars[SaveUtil::LAST_LEVEL + 1] = {};   // of each level
    int lives = NO_LIVES;                       // "LifeCount"
    int unlocked = 1;                           // "lock_num"
    int pending = 0;                            // purchases asked for and not answered

    static constexpr int NO_LIVES = -99;
    bool operator==(const Wealth& o) const {
        return coins == o.coins && std::equal(props, props + 4, o.props) && record == o.record &&
               rewardTime == o.rewardTime && spinTime == o.spinTime &&
               std::equal(stars, stars + SaveUtil::LAST_LEVEL + 1, o.stars) && lives == o.lives &&
               unlocked == o.unlocked && pending == o.pending;
    }
    std::string text() const {
        std::ostringstream out;
        out << coins << " " << props[0] << " " << props[1] << " " << props[2] << " " << props[3] << " " << record << " "
            << rewardTime << " " << spinTime << " " << lives << " " << unlocked << " " << pending;
        for (int level = 1; level <= SaveUtil::LAST_LEVEL; ++level) out << " " << stars[level];
        return out.str();
    }
    static Wealth parse(std::istream& in) {
        Wealth w;
        in >> w.coins >> w.props[0] >> w.props[1] >> w.props[2] >> w.props[3] >> w.record >> w.rewardTime >>
            w.spinTime >> w.lives >> w.unlocked >> w.pending;
        for (int level = 1; level <= SaveUtil::LAST_LEVEL; ++level) in >> w.stars[level];
        return w;
    }
    static Wealth stored() {
        Store& s = Store::instance();
        Wealth w;
        w.coins = SaveUtil::getCoinNum();
        for (int i = 0; i < 4; ++i) w.props[i] = SaveUtil::getPropNum(i);
        w.record = s.getIntegerForKey("record_id", 0);
        w.rewardTime = s.getStringForKey("reward_time", "-");
        w.spinTime = s.getStringForKey("spin_time", "-");
        for (int level = 1; level <= SaveUtil::LAST_LEVEL; ++level) w.stars[level] = SaveUtil::getStarNum(level);
        w.lives = s.getIntegerForKey("LifeCount", NO_LIVES);
        w.unlocked = SaveUtil::getLevelLock();
        // Read as stored: the ledger's own reading may drop old entries, a write.
        const std::string ledger = s.getStringForKey(PurchaseUtil::KEY, "");
        w.pending = ledger.empty() ? 0 : int(std::count(ledger.begin(), ledger.end(), ';')) + 1;
        return w;
    }
    void credit(int code) {
        const int amount = ShowGoodsLayer::rewardAmount(code);
        if (ShowGoodsLayer::rewardKind(code) == 0)
            coins += amount;
        else
            props[ShowGoodsLayer::rewardKind(code) - 1] += amount;
    }
};

void PrintTo(const Wealth& w, std::ostream* out) { *out << w.text(); }

enum class Flow { Pack, Daily, Spin, Start, Won };
// Flows come in sixes: a purchase, the daily reward of a new day, two spins on that day, and a
// level started (a life spent) and won.
constexpr long FLOWS = 6;
Flow flowOf(long n) {
    const Flow order[FLOWS] = {Flow::Pack, Flow::Daily, Flow::Spin, Flow::Spin, Flow::Start, Flow::Won};
    return order[n % FLOWS];
}

}   // namespace

class RewardDurabilityTest : public MapTest {
protected:
    // The level won by flow n: another one each time round, so that its stars are written too.
    int wonLevel(long n) const { return playable.empty() ? 1 : playable[size_t(n / FLOWS) % playable.size()]; }
    std::vector<int> playable;   // the levels of the fixture files
    // Noon of the day flow n plays on.
    time_t dayOf(long n) const { return now + (n / FLOWS + 1) * 86400L; }
    std::string dateOf(long n) const {
        std::tm t = clock::localTime(dayOf(n));
        return std::to_string(t.tm_year + 1900) + "-" + std::to_string(t.tm_mon + 1) + "-" + std::to_string(t.tm_mday);
    }

    // The wealth after the whole of flow n from `before`, for each prize a spin may give and each
    // star count a level may earn. The map of the daily flow may also find the lives full and
    // store that, with the reward or without it.
    std::vector<Wealth> outcomes(const Wealth& before, long n) const {
        std::vector<Wealth> out;
        Wealth w = before;
        switch (flowOf(n)) {
            case Flow::Pack:   // asked for (money taken, the answer to come), then credited, once
                if (before.pending == 0) {
                    Wealth asked = before;
                    asked.pending = 1;
                    out.push_back(asked);
                }
                w.coins += 8000;
                w.props[1] += 2;
                w.props[3] += 2;
                w.pending = 0;
                out.push_back(w);
                break;
            case Flow::Daily: {
                const int day = before.record >= 0 && before.record < DailyLayer::DAYS ? before.record : 0;
                w.record = day + 1;
                w.rewardTime = dateOf(n);
                w.credit(day);
                out.push_back(w);
                for (Wealth full : {before, w}) {
                    full.lives = MAX_LIVES;
                    out.push_back(full);
                }
                break;
            }
            case Flow::Start:   // the lives now, less one: whatever the clock gave, never full
                for (int lives = 0; lives < MAX_LIVES; ++lives) {
                    w.lives = lives;
                    out.push_back(w);
                }
                break;
            case Flow::Won: {
                // The level played is the highest unlocked one (the child sets it first).
                Wealth reached = before;
                reached.unlocked = wonLevel(n);
                out.push_back(reached);
                for (int earned = 0; earned <= 3; ++earned) {
                    Wealth won = reached;
                    int& best = won.stars[wonLevel(n)];
                    best = std::max(best, earned);
                    won.lives = before.lives == Wealth::NO_LIVES
                                    ? 0
                                    : std::min(std::clamp(before.lives, 0, MAX_LIVES) + 1, MAX_LIVES);
                    won.unlocked = wonLevel(n) + 1;
                    won.coins += 50 + 50 * std::min(best, 3);
                    out.push_back(won);
                }
                break;
            }
            case Flow::Spin:
                if (before.spinTime != dateOf(n)) {
                    w.spinTime = dateOf(n);
                } else if (w.coins >= SpinLayer::PRICE) {
                    w.coins -= SpinLayer::PRICE;
                } else {
                    return out;   // the shop opens instead
                }
                for (int code = 0; code < 8; ++code) {
                    Wealth won = w;
                    won.credit(code);
                    out.push_back(won);
                }
                break;
        }
        return out;
    }
    // `after` is `before`, or `before` changed by the whole of flow n.
    bool isWholeStep(const Wealth& before, const Wealth& after, long n) const {
        if (after == before) return true;
        for (const Wealth& w : outcomes(before, n))
            if (after == w) return true;
        return false;
    }

    void report(int fd, char kind, long n) {
        std::string line = std::string(1, kind) + " " + std::to_string(n);
        if (kind == 'A') line += " " + Wealth::stored().text();
        line += "\n";
        if (write(fd, line.data(), line.size()) != ssize_t(line.size())) _exit(4);
    }

    // The child: flows first, first + 1, ... for ever, or until its killWrite-th write to the store.
    [[noreturn]] void playFlows(const std::string& path, long first, int fd, unsigned seed, long killWrite) {
        setLogSink([](const std::string&) {});
        if (killWrite > 0) killatwrite::killAtWrite(killWrite);
        if (!Store::instance().open(path)) _exit(3);
        scene()->retain();   // a level started replaces it for a while
        std::mt19937 rng(seed);
        auto some = [&rng](int most) { return int(rng() % unsigned(most + 1)); };
        for (long n = first;; ++n) {
            clock::setNow(dayOf(n));
            report(fd, 'B', n);
            switch (flowOf(n)) {
                case Flow::Pack: {
                    // A purchase a kill left unanswered is answered now, at this start, to the group
                    // of a screen of the run before; otherwise pack 5 is asked for in the shop.
                    std::string group = "group_999";
                    RefPtr<ShopLayer> shop;
                    if (Wealth::stored().pending == 0) {
                        shop = ShopLayer::create();
                        scene()->addChild(shop.get(), 10);
                        frames(40);   // its entrance over
                        tap(shop->findChildByName("Button_6"));
                        group = shop->getGroupName();
                        frames(some(30));
                        if (some(1)) shop->removeFromParent();   // closed before the answer
                    }
                    answerPurchase(group, 5, 1);
                    frames(some(100));
                    if (some(1)) answerPurchase(group, 5, 1);   // the store delivers it again
                    frames(some(200));
                    if (shop && shop->getParent()) shop->removeFromParent();
                    break;
                }
                case Flow::Daily: {
                    MapScene* map = MapScene::create();
                    scene()->addChild(map);
                    frames(60 + some(40));   // the check after 1 s, then into the crab's walk
                    DailyLayer* daily = findDialog<DailyLayer>(map);
                    if (daily && some(1)) tap(daily->findChildByName("Button_1"));   // closed
                    frames(some(200));
                    map->removeFromParent();   // the map left
                    break;
                }
                case Flow::Start: {
                    TargetLayer* target = TargetLayer::create(wonLevel(n));
                    scene()->addChild(target, 10);
                    frames(1);
                    tap(target->findChildByName("Button_1"));
                    frames(some(80));   // the pulse, the check, the heart's flight, the start
                    target->removeFromParent();
                    if (LivesLayer* none = findDialog<LivesLayer>(scene())) none->removeFromParent();
                    frames(40);   // the switch to a level started
                    if (Director::instance().getRunningScene() != scene()) Director::instance().replaceScene(scene());
                    break;
                }
                case Flow::Won: {
                    // The player has just reached the level, so that its win unlocks the next one.
                    Store::instance().setIntegerForKey("lock_num", wonLevel(n));
                    GameScene* screen = GameScene::create(wonLevel(n));
                    if (!screen) _exit(5);
                    scene()->addChild(screen);
                    frames(30);
                    screen->getGameLayer()->setNum(some(200), 0);   // zero to three stars
                    screen->getMatchClear()->moves = 0;
                    screen->getMatchClear()->showSuccess(0);
                    frames(some(120));
                    screen->removeFromParent();   // the game quits on the won dialog, or later
                    break;
                }
                case Flow::Spin: {
                    RefPtr<SpinLayer> spin(SpinLayer::create());   // its close button lets it go
                    scene()->addChild(spin.get(), 10);
                    frames(1);
                    tap(spin->findChildByName("Button_9"));
                    frames(some(250));
                    if (some(1)) tap(spin->findChildByName("Button_8"));   // closed, maybe while it turns
                    frames(some(60));
                    if (spin->getParent()) spin->removeFromParent();   // left with its screen
                    break;
                }
            }
            frames(1);
            report(fd, 'A', n);
        }
    }
};

TEST_F(RewardDurabilityTest, AKilledGameNeverLosesAPaymentNorCreditsARewardTwice) {
    char dir[] = "/tmp/reef-reward-kill-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string path = std::string(dir) + "/store.db";
    for (int level = 1; level <= SaveUtil::LAST_LEVEL; ++level)
        if (GameScene::isPlayable(level)) playable.push_back(level);
    ASSERT_FALSE(playable.empty());
    Store::instance().close();   // the children open the file; no handle crosses a fork

    const char* env = std::getenv("REEF_REWARD_KILLS");
    const long kills = env && std::atol(env) > 0 ? std::atol(env) : 150;
    std::mt19937 rng(20261224);
    Wealth known;   // what the store held after the last kill, checked
    long next = 0, flows = 0, inFlightKills = 0, inFlightCommitted = 0, purchases = 0, unlocks = 0;
    for (long k = 0; k < kills && !HasFailure(); ++k) {
        const unsigned seed = unsigned(rng());
        const long killWrite = k % 2 ? std::uniform_int_distribution<long>(1, 120)(rng) : 0;
        KilledChild child([this, &path, next, seed, killWrite](int fd) { playFlows(path, next, fd, seed, killWrite); });
        ASSERT_GE(child.pid(), 0);
        // Half the kills come at any moment; the others just before a random write of the child
        // to the store's files, so that a commit, or the stretch between two, is hit too.
        std::string reports;
        char buffer[4096];
        if (killWrite == 0) {
            usleep(std::uniform_int_distribution<unsigned>(2000, 40000)(rng));
        } else {
            pollfd ready = {child.readEnd(), POLLIN, 0};
            for (ssize_t got = 1; got > 0 && poll(&ready, 1, 3000) > 0;) {
                got = read(child.readEnd(), buffer, sizeof buffer);
                if (got > 0) reports.append(buffer, size_t(got));
            }
        }
        ASSERT_TRUE(child.kill()) << "the child stopped by itself";

        // Every report the child made before it died.
        for (ssize_t got; (got = read(child.readEnd(), buffer, sizeof buffer)) > 0;)
            reports.append(buffer, size_t(got));
        std::istringstream lines(reports);
        Wealth last = known;
        long inFlight = -1;
        for (std::string line; std::getline(lines, line);) {
            std::istringstream in(line);
            char kind = 0;
            long n = -1;
            in >> kind >> n;
            if (kind == 'B') {
                inFlight = n;
                continue;
            }
            if (kind != 'A' || !in) break;   // a line cut by the kill
            const Wealth after = Wealth::parse(in);
            EXPECT_TRUE(isWholeStep(last, after, n))
                << "flow " << n << " went from " << last.text() << " to " << after.text();
            purchases += after.coins - last.coins == 8000;
            unlocks += flowOf(n) == Flow::Won && after.unlocked == wonLevel(n) + 1;
            last = after;
            inFlight = -1;
            next = n + 1;
            ++flows;
        }

        ASSERT_TRUE(Store::instance().open(path));
        const Wealth stored = Wealth::stored();
        Store::instance().close();
        if (inFlight >= 0) {
            ++inFlightKills;
            EXPECT_TRUE(isWholeStep(last, stored, inFlight))
                << "killed in flow " << inFlight << ": " << last.text() << " became " << stored.text();
            inFlightCommitted += !(stored == last);
            // A purchase asked for and not answered: the next start plays its answer.
            next = flowOf(inFlight) == Flow::Pack && stored.pending > 0 ? inFlight : inFlight + 1;
        } else {
            EXPECT_EQ(stored, last) << "killed between flows: " << last.text() << " became " << stored.text();
        }
        known = stored;
    }
    std::printf(
        "rewards: %ld kills, %ld whole flows (%ld purchases credited, %ld levels unlocked), %ld kills inside "
        "a flow (%ld after its payment)\n",
        kills, flows, purchases, unlocks, inFlightKills, inFlightCommitted);
    EXPECT_GT(inFlightKills, 0);
    EXPECT_GT(purchases, 0);
    EXPECT_GT(unlocks, 0);
    std::filesystem::remove_all(dir);
}

TEST_F(RewardDurabilityTest, RewardsOnAFullDiskAreKeptAndReachTheDiskOnceThereIsRoom) {
    TmpfsMount disk(512);
    if (!disk.mounted()) GTEST_SKIP() << "no full-disk test: " << disk.reason();
    const std::string path = disk.path("store.db");
    ASSERT_TRUE(Store::instance().open(path));
    Store::instance().setStringForKey("reward_time", date(-1));
    SaveUtil::setCoinNum(1000);
    Store::instance().setStringForKey("spin_time", date());   // today's free spin is spent
    disk.fill();
    logs.clear();

    // A purchase, the day's reward and a paid spin, all on the full disk.
    Wealth expected = Wealth::stored();
    ShopLayer* shop = ShopLayer::create();
    scene()->addChild(shop, 10);
    shop->addBuyEvent(5);
    answerPurchase(shop->getGroupName(), 5, 1);
    expected.coins += 8000;
    expected.props[1] += 2;
    expected.props[3] += 2;
    EXPECT_EQ(Wealth::stored(), expected);
    seconds(4);
    shop->removeFromParent();

    MapScene* map = openMap();
    seconds(1.5f);
    ASSERT_NE(findDialog<DailyLayer>(map), nullptr);
    expected.record = 1;
    expected.rewardTime = date();
    expected.credit(0);
    expected.lives = MAX_LIVES;   // the first map finds them full and stores that
    EXPECT_EQ(Wealth::stored(), expected);

    SpinLayer* spin = SpinLayer::create();
    spin->setMapScene(map);
    map->addChild(spin, 20);
    frames(1);
    tap(spin->findChildByName("Button_9"));
    ASSERT_TRUE(spin->isTurning());
    expected.coins -= SpinLayer::PRICE;
    expected.credit(SpinLayer::prizeOfFrame(spin->getTargetFrame()));
    EXPECT_EQ(Wealth::stored(), expected);
    seconds(5);
    EXPECT_FALSE(spin->isTurning());
    EXPECT_EQ(Wealth::stored(), expected);   // the stop showed it, credited nothing more
    EXPECT_EQ(map->getTargetCoins(), expected.coins);
    EXPECT_EQ(countLogs("Store: writing"), 1);

    // Room again, and the game goes to the background: everything reaches the file, once.
    disk.emptyFiller();
    {
        GameApp app;
        app.applicationDidEnterBackground();
        app.applicationWillEnterForeground();
    }
    EXPECT_EQ(countLogs("values kept in memory are written"), 1);
    EXPECT_EQ(Store::instance().unwrittenCount(), 0u);
    map->removeFromParent();
    frames(1);
    Store::instance().close();
    ASSERT_TRUE(Store::instance().open(path));
    EXPECT_EQ(Wealth::stored(), expected);
    Store::instance().close();
}
