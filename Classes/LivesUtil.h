// The lives model on the stored pair: "LifeCount" lives at the moment "LifeTime", one more for
// every whole 600 seconds since, up to "max_lives". The level start dialog spends from it, the
// won dialog gives back to it and the map shows it; all of them read it here.
#pragma once

class LivesUtil {
public:
    static constexpr int LIFE_SECONDS = 600;

    // "LifeCount" clamped to 0..maxLives, so that a damaged count cannot wrap the arithmetic;
    // `absent` when there is none (-1 in the level dialogs, the maximum on the map).
    static int storedCount(int maxLives, int absent);
    // Real seconds since the lives stamp: from "LifeTimeSeconds" when it is there and agrees with
    // "LifeTime" (a text rewritten by anything else counts, read as local time); a moment in the
    // future, or one that cannot be read, restamps both with now and gives 0.
    static int elapsedSeconds();
    // The lives `elapsed` seconds after a moment with `count`: count + elapsed div 600, at most
    // maxLives.
    static int available(int count, int elapsed, int maxLives);
};
