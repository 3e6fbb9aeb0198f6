// The purchase ledger: what the game has asked the host's store to sell and not yet heard back
// about, kept in the key-value store so that an answer is credited once, whenever it comes.
//
// A phone's store answers late (after the shop has closed, or at the next launch), may deliver the
// same answer twice, and anyone can send the game a message. So a pack is credited only against a
// pending entry: each buy request records one (the pack and when, seconds since the epoch), an
// answer takes the oldest entry of its pack. resultCode 1 credits the pack and removes the entry
// in one store batch, resultCode 0 removes it; an answer without an entry credits nothing. An entry
// older than 30 days is dropped. A receiver kept for the life of the game takes the answers that no
// open screen takes (listen()); an open shop still shows what it bought.
//
// Key: "buy_pending" (string, ""): the entries oldest first, "PACK@SECONDS" separated by ';'.
#pragma once

#include <ctime>
#include <string>
#include <vector>

class PurchaseUtil {
public:
    static constexpr const char* KEY = "buy_pending";
    static constexpr long MAX_AGE_SECONDS = 30L * 24 * 3600;

    struct Entry {
        int pack = 0;
        time_t asked = 0;
    };

    // A buy request for `pack` (0-5): one pending entry, in a batch of its own.
    static void request(int pack);
    // The host's answer. Returns whether it credited a pack.
    static bool answer(int pack, int result);
    // The pending entries, oldest first; entries past MAX_AGE_SECONDS are dropped (one line
    // each) and entries that cannot be read too.
    static std::vector<Entry> pending();

    // Reads a "BuyCallBack" answer's text: {"calling_method_params": {"buyCallBack":
    // {"resultCode": R, "sku": S}}}; -1 for what it does not hold. False without that object.
    static bool readAnswer(const std::string& text, int& pack, int& result);
    // Registers the game's receiver of "BuyCallBack" answers that no screen takes; done when the
    // program is loaded (again, the same receiver replaces itself).
    static void listen();

private:
    static void store(const std::vector<Entry>& entries);
};
