// The lookahead's copies of the game: what a copy that ends badly gives, how the bot's report
// counts such copies, and seeds at the edge of a long.
#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstdlib>

#include "Bot.h"
#include "Lookahead.h"
#include "engine/Engine.h"

namespace {

TEST(LookaheadCopyTest, OnlyACopyThatEndsNormallyGivesAValue) {
    const struct {
        const char* what;
        std::function<double()> play;
        std::optional<double> value;
    } cases[] = {
        {"returns", [] { return 2.5; }, 2.5},
        {"crashes", []() -> double { std::abort(); }, std::nullopt},
        {"is killed",
         []() -> double {
             raise(SIGKILL);
             return 1;
         },
         std::nullopt},
        {"exits with an error", []() -> double { _exit(3); }, std::nullopt},
        {"exits without a value", []() -> double { _exit(0); }, std::nullopt},
        {"runs out of time",
         []() -> double {
             for (;;) pause();
         },
         std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(bot::valueOnCopy(c.play, 1), c.value) << c.what;
    // A copy's value is its own: the next copy starts without it.
    EXPECT_EQ(bot::valueOnCopy([] { return -7.0; }, 1), -7.0);
}

TEST(LookaheadCopyTest, AbnormalCopiesAreAddedToTheLevelLineOnlyWhenThereAreAny) {
    bot::LevelSummary s;
    s.level = 4;
    s.games = 2;
    s.wins = 1;
    s.movesLeft = 3;
    s.stars[0] = s.stars[2] = 1;
    const std::string line = "level 4 games 2 wins 1 winrate 0.50 movesleft 3.0 stars 1 0 1 0";
    EXPECT_EQ(s.line(), line);
    s.abnormalCopies = 5;
    EXPECT_EQ(s.line(), line + " abnormal 5");
}

TEST(LookaheadCopyTest, SeedsAtTheEdgeOfALongPlay) {
    // The largest seeds, each game's and each sample's, computed without overflow (the sanitizer
    // build stops on one, here or in a copy or a worker).
    engine::Director::instance().reset();
    engine::setLogSink([](const std::string&) {});
    engine::FileUtils::instance().setSearchPaths({std::string(REEF_SOURCE_DIR) + "/resources"});
    bot::preload();
    const bot::GameResult game = bot::playGame(1, bot::Policy::Lookahead, LONG_MAX);
    EXPECT_TRUE(game.played && !game.stuck);
    EXPECT_EQ(game.abnormalCopies, 0);
    for (const bot::LevelSummary& s : bot::playLevels({1}, 2, bot::Policy::Lookahead, LONG_MAX - 1, 1)) {
        EXPECT_EQ(s.games, 2);
        EXPECT_EQ(s.stuck, 0);
        EXPECT_EQ(s.abnormalCopies, 0);
    }
    engine::Director::instance().reset();
    engine::setLogSink(nullptr);
}

}   // namespace
