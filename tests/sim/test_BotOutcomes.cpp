// The bot's games as recorded: every policy on a table of levels and seeds must give the wins,
// moves left and stars of tests/fixtures/bot/games.txt. Work that only makes games faster (what a
// headless game skips, the level files read once) must leave every game as it was.
//
// A level changed on purpose changes its rows: REEF_BOT_RECORD=1 ./build/tests/test_sim
// --gtest_filter='BotOutcomes*' rewrites the fixture, and its diff shows which games moved.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Bot.h"
#include "engine/Engine.h"

namespace {

const std::string FIXTURE = std::string(REEF_SOURCE_DIR) + "/tests/fixtures/bot/games.txt";

struct Game {
    std::string policy;
    int level = 0;
    long seed = 0;
    bot::GameResult result;
};

// Random and greedy on every level, each with two seeds; lookahead, which plays every candidate
// swap on copies of the game, on one level of each episode.
std::vector<Game> table() {
    std::vector<Game> games;
    for (int level = 1; level <= 80; ++level)
        for (const char* policy : {"random", "greedy"})
            for (long seed : {3L, 1000L + level}) games.push_back({policy, level, seed, {}});
    for (int level : {2, 14, 27, 33, 46, 58, 64, 75}) games.push_back({"lookahead", level, 7, {}});
    return games;
}

bot::Policy policyOf(const std::string& name) {
    if (name == "random") return bot::Policy::Random;
    if (name == "lookahead") return bot::Policy::Lookahead;
    return bot::Policy::Greedy;
}

// "POLICY LEVEL SEED won W movesleft M stars S stuck K"
std::string line(const Game& g) {
    std::ostringstream out;
    out << g.policy << ' ' << g.level << ' ' << g.seed << " won " << g.result.won << " movesleft " << g.result.movesLeft
        << " stars " << g.result.stars << " stuck " << g.result.stuck;
    return out.str();
}

class BotOutcomesTest : public ::testing::Test {
protected:
    void SetUp() override {
        searchPaths = engine::FileUtils::instance().getSearchPaths();
        engine::Director::instance().reset();
        engine::setLogSink([](const std::string&) {});
        engine::FileUtils::instance().setSearchPaths({std::string(REEF_SOURCE_DIR) + "/resources"});
        engine::clock::setNow(1797940800);
        bot::preload();
    }
    void TearDown() override {
        engine::Director::instance().reset();
        engine::Store::instance().close();
        engine::clock::useSystemClock();
        engine::random::clearFixedSeed();
        engine::FileUtils::instance().setSearchPaths(searchPaths);
        engine::setLogSink(nullptr);
    }
    std::vector<std::string> searchPaths;
};

TEST_F(BotOutcomesTest, TheRecordedGamesPlayTheSame) {
    std::vector<Game> games = table();
    std::vector<std::string> played;
    for (Game& g : games) {
        g.result = bot::playGame(g.level, policyOf(g.policy), g.seed);
        played.push_back(line(g));
    }
    if (std::getenv("REEF_BOT_RECORD")) {
        std::ofstream out(FIXTURE);
        out << "# The bot's games: POLICY LEVEL SEED, then what the game gave. Rewritten by\n"
               "# REEF_BOT_RECORD=1 ./build/tests/test_sim --gtest_filter='BotOutcomes*'\n";
        for (const std::string& l : played) out << l << '\n';
        return;
    }
    std::ifstream in(FIXTURE);
    std::vector<std::string> recorded;
    for (std::string l; std::getline(in, l);)
        if (!l.empty() && l[0] != '#') recorded.push_back(l);
    ASSERT_EQ(recorded.size(), played.size()) << FIXTURE << " does not hold the table's games";
    int wins = 0;
    for (size_t i = 0; i < played.size(); ++i) {
        EXPECT_EQ(played[i], recorded[i]);
        wins += games[i].result.won;
    }
    // A table the bot can no longer play (no resources, no board) would record only losses.
    EXPECT_GT(wins, int(played.size()) / 4);
}

}   // namespace
