/*
 * Keeps the purchases still waiting for an answer as one text in the key-value store, and credits
 * a pack when an answer matches an entry. request() and answer() both read the list through
 * pending(), change their copy and write it back through store(); no list stays in memory between
 * calls. Answers come through the receiver that listen() registers at load time, or from a screen
 * that calls answer() itself.
 */
#include "PurchaseUtil.h"

#include <cerrno>
#include <cstdlib>

#include "AnswerUtil.h"
#include "GameScene.h"
#include "MapScene.h"
#include "MatchClear.h"
#include "NDKHelper.h"
#include "ShopLayer.h"
#include "engine/Director.h"
#include "engine/Platform.h"
#include "engine/Store.h"

namespace {

// Accepts only a text that is a number to its end: "12x" stops at the x and is refused. errno is
// cleared first because strtoll sets it on overflow but never resets it. `out` is written on
// success alone.
bool readNumber(const std::string& text, long long& out) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0') return false;
    out = v;
    return true;
}

// The coin display of the screen now shown follows a credit that no shop showed.
void refreshCoinDisplays() {
    engine::Scene* scene = engine::Director::instance().getRunningScene();
    if (!scene) return;
    for (engine::Node* child : scene->getChildren()) {
        if (auto* map = dynamic_cast<MapScene*>(child)) map->addCoinNum(0);
        if (auto* level = dynamic_cast<GameScene*>(child))
            if (MatchClear* board = level->getMatchClear()) board->updateCoin();
    }
}

}   // namespace

std::vector<PurchaseUtil::Entry> PurchaseUtil::pending() {
    const std::string text = engine::Store::instance().getStringForKey(KEY, "");
    const time_t now = engine::clock::now();
    std::vector<Entry> entries;
    bool dropped = false;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find(';', start);
        if (end == std::string::npos) end = text.size();
        const std::string item = text.substr(start, end - start);
        // For the last item `end` is text.size(), so `start` moves past the text and the loop
        // ends.
        start = end + 1;
        const size_t at = item.find('@');
        long long pack = -1, asked = 0;
        if (at == std::string::npos || !readNumber(item.substr(0, at), pack) ||
            !readNumber(item.substr(at + 1), asked) || pack < 0 || pack >= ShopLayer::PACKS) {
            engine::logWarning("PurchaseUtil: pending purchase \"%s\" cannot be read; dropped", item.c_str());
            dropped = true;
            continue;
        }
        // An age of exactly 2,592,000 seconds is still kept. A time ahead of the clock gives a
        // negative age and is kept too.
        if (now - time_t(asked) > MAX_AGE_SECONDS) {
            engine::logWarning(
                "PurchaseUtil: the purchase of pack %lld asked for %lld days ago was never answered; dropped", pack,
                (long long)(now - time_t(asked)) / 86400);
            dropped = true;
            continue;
        }
        entries.push_back(Entry{int(pack), time_t(asked)});
    }
    // Writing the shortened list back keeps a dropped entry from being reported again at the next
    // read.
    if (dropped) store(entries);
    return entries;
}

void PurchaseUtil::store(const std::vector<Entry>& entries) {
    std::string text;
    for (const Entry& e : entries) {
        if (!text.empty()) text += ';';
        text += std::to_string(e.pack) + "@" + std::to_string((long long)e.asked);
    }
    if (text.empty())
        engine::Store::instance().removeKey(KEY);
    else
        engine::Store::instance().setStringForKey(KEY, text);
}

void PurchaseUtil::request(int pack) {
    if (pack < 0 || pack >= ShopLayer::PACKS) return;
    // The batch spans the read as well as the write, since pending() may itself store a shortened
    // list before the new entry is added.
    engine::Store::Batch asked;
    std::vector<Entry> entries = pending();
    entries.push_back(Entry{pack, engine::clock::now()});
    store(entries);
}

bool PurchaseUtil::answer(int pack, int result) {
    if (result != 0 && result != 1) return false;   // no answer yet: the entry waits for it
    engine::Store::Batch answered;
    std::vector<Entry> entries = pending();
    // New entries go to the back, so the first match is the oldest: with packs 2, 0, 2 waiting, an
    // answer for pack 2 leaves 0, 2.
    auto oldest = entries.begin();
    while (oldest != entries.end() && oldest->pack != pack) ++oldest;
    if (oldest == entries.end()) {
        engine::logWarning(
            "PurchaseUtil: an answer (resultCode %d) for pack %d, which no pending purchase asked for; "
            "nothing credited",
            result, pack);
        return false;
    }
    entries.erase(oldest);
    store(entries);
    if (result == 1) ShopLayer::creditPack(pack);
    return result == 1;
}

bool PurchaseUtil::readAnswer(const std::string& text, int& pack, int& result) {
    pack = -1;
    result = -1;
    rapidjson::Document doc;
    if (!AnswerUtil::open(doc, text, nullptr)) return false;
    const rapidjson::Value* buy = AnswerUtil::object(AnswerUtil::payload(doc), "buyCallBack");
    if (!buy) return false;
    AnswerUtil::integer(buy, "resultCode", result);
    AnswerUtil::integer(buy, "sku", pack);
    return true;
}

namespace {
// The receiver lives as long as the game: from the moment the program is loaded, so that an
// answer the host hands over at the very start of a run finds it.
const bool receiverRegistered = (PurchaseUtil::listen(), true);
}   // namespace

void PurchaseUtil::listen() {
    NDKHelper::SetReceiver("BuyCallBack", [](const std::string& text) {
        int pack = -1, result = -1;
        // Text without the expected object leaves both at -1, which answer() turns away before it
        // reads the list.
        readAnswer(text, pack, result);
        if (answer(pack, result)) refreshCoinDisplays();
    });
}
