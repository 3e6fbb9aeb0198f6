// The shop and the reward display: purchases through the host credited once for each one asked
// for (the purchase ledger), the purchase show, and rewards given by code credited at once.
#include "LevelScreenFixture.h"
#include "MapScene.h"
#include "NDKHelper.h"
#include "PurchaseUtil.h"
#include "SaveUtil.h"
#include "ShopLayer.h"
#include "ShowGoodsLayer.h"
#include "engine/UI.h"

using namespace engine;

// Adds to the level screen fixture a way to open the shop in a settled state and two readers for
// what its nodes show. The store, the clock and the host requests come from the base fixture's
// world, which resetWorld renews between the cases of a table.
class ShopLayerTest : public LevelScreenTest {
protected:
    // Runs 0.6 s so the opening is over, then discards the host requests and sounds collected so
    // far, so that a test sees just what its own steps cause. The check is an EXPECT because
    // gtest's ASSERT macros cannot be used in a function that returns a value.
    ShopLayer* open() {
        ShopLayer* shop = ShopLayer::create();
        EXPECT_NE(shop, nullptr);
        scene()->addChild(shop, 100);
        seconds(0.6f);
        takeHostRequests();
        takeSounds();
        return shop;
    }
    std::string picture(Node* root, const std::string& name) {
        auto* s = dynamic_cast<Sprite*>(root->findChildByName(name));
        return s ? s->getPictureName() : "<none>";
    }
    std::string text(Node* root, const std::string& name) {
        auto* l = dynamic_cast<Label*>(root->findChildByName(name));
        return l ? l->getString() : "<none>";
    }
};

TEST_F(ShopLayerTest, EachPackButtonAsksTheHostForItsPack) {
    ShopLayer* shop = open();
    // Closing the shop takes it off the scene, which could destroy it; this reference keeps it
    // alive so its parent can still be read at the end.
    RefPtr<ShopLayer> keep(shop);
    // The position in this array is the pack number the host must receive, so Button_6 stands for
    // pack 5.
    const char* buttons[6] = {"Button_1", "Button_1_0", "Button_1_1", "Button_1_2", "Button_1_3", "Button_6"};
    for (int pack = 0; pack < 6; ++pack) {
        // A press that ends outside the button must not ask for a purchase.
        tapAndSlideOff(find(buttons[pack]));
        EXPECT_TRUE(takeHostRequests().empty());
        tap(find(buttons[pack]));
        auto sent = takeHostRequests();
        ASSERT_EQ(sent.size(), 1u) << pack;
        EXPECT_EQ(sent[0].eventcode, "buyGoods");
        EXPECT_EQ(sent[0].callback, "BuyCallBack");
        EXPECT_EQ(sent[0].info, std::to_string(pack));
        EXPECT_EQ(sent[0].group, shop->getGroupName());
    }
    EXPECT_EQ(SaveUtil::getCoinNum(), 0);    // nothing before the answer
    EXPECT_NE(shop->getParent(), nullptr);   // the shop stays open
    tap(find("Button_7"));
    EXPECT_EQ(shop->getParent(), nullptr);
}

// As a store's sheet: each row's button reads what the pack costs, dearer for more coins.
TEST_F(ShopLayerTest, EachPackButtonReadsItsPrice) {
    open();
    // The last row breaks the rising order because pack 5 is the mixed one: 8,000 coins with two
    // tornadoes and two bombs.
    const struct {
        const char* button;
        const char* price;
    } packs[] = {{"Button_1", "$0.99"},   {"Button_1_0", "$1.99"},  {"Button_1_1", "$4.99"},
                 {"Button_1_2", "$7.99"}, {"Button_1_3", "$29.99"}, {"Button_6", "$1.49"}};
    for (const auto& pack : packs) {
        auto* button = find<Button>(pack.button);
        ASSERT_NE(button, nullptr) << pack.button;
        EXPECT_EQ(button->getTitleText(), pack.price) << pack.button;
    }
}

// The purchase ledger: a pack is credited once for each purchase the game asked for, whenever
// and wherever the host's answer comes, and never for an answer nobody asked for.
TEST_F(ShopLayerTest, PurchaseLedgerCreditsEachPurchaseAskedForOnce) {
    // What can happen between asking for a pack and the end of a case. Each case plays its steps
    // in order, with Success and Cancel as the two answers of the host.
    enum Step { Buy, Close, Restart, Success, Cancel, Month };
    // The coins are the final balance, counted from the 1000 each case starts with. Pack 0 bought
    // and answered twice gives 1000 + 2 * 6000 = 13000, while the same two purchases with one
    // answer give 7000 and leave one entry pending.
    struct Case {
        const char* name;
        int pack;
        std::vector<Step> steps;
        int coins, tornadoes, bombs;
        int shows;            // purchase shows in the open shop
        size_t pending;       // entries left
        const char* logged;   // a line logged once, or ""
    };
    const char* const NONE_ASKED = "which no pending purchase asked for; nothing credited";
    const Case cases[] = {
        {"answered while the shop is open", 4, {Buy, Success}, 251000, 0, 0, 1, 0, ""},
        {"pack 5", 5, {Buy, Success}, 9000, 2, 2, 1, 0, ""},
        {"answered after the shop closed", 4, {Buy, Close, Success}, 251000, 0, 0, 0, 0, ""},
        {"answered after a restart", 5, {Buy, Close, Restart, Success}, 9000, 2, 2, 0, 0, ""},
        {"answered twice", 4, {Buy, Success, Success}, 251000, 0, 0, 1, 0, NONE_ASKED},
        {"two purchases, two answers", 0, {Buy, Buy, Success, Success}, 13000, 0, 0, 2, 0, ""},
        {"two purchases, one answer so far", 0, {Buy, Buy, Close, Success}, 7000, 0, 0, 0, 1, ""},
        {"never asked", 4, {Success}, 1000, 0, 0, 0, 0, NONE_ASKED},
        {"cancelled", 4, {Buy, Cancel}, 1000, 0, 0, 0, 0, ""},
        {"cancelled, then a success", 4, {Buy, Cancel, Success}, 1000, 0, 0, 0, 0, NONE_ASKED},
        {"unknown sku", 9, {Buy, Success}, 1000, 0, 0, 0, 0, NONE_ASKED},
        {"answered a month late",
         4,
         {Buy, Month, Success},
         1000,
         0,
         0,
         0,
         0,
         "asked for 31 days ago was never answered"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetWorld();
        SaveUtil::setCoinNum(1000);
        ShopLayer* shop = open();
        // Copied now because the answer may come after the shop has closed and its pointer is
        // gone.
        const std::string group = shop->getGroupName();
        int shows = 0;
        for (Step step : c.steps) {
            switch (step) {
                case Buy:
                    // Packs 0 to 5 go through their real buttons. Pack 9 has no button, so the
                    // request is made directly, which is how the unknown pack reaches the ledger.
                    if (c.pack < ShopLayer::PACKS)
                        tap(find(std::vector<const char*>{"Button_1", "Button_1_0", "Button_1_1", "Button_1_2",
                                                          "Button_1_3", "Button_6"}[size_t(c.pack)]));
                    else
                        shop->addBuyEvent(c.pack);
                    break;
                case Close:
                    tap(find("Button_7"));
                    // The closed shop may no longer exist. The null tells the Success step that
                    // there is no open shop in which to look for a show.
                    shop = nullptr;
                    break;
                // A case must have a Close before this step: clearing the scene removes the shop
                // too, but only Close sets the pointer to null.
                case Restart: {
                    // A new process: the old screens and the receiver gone, the store read again.
                    scene()->removeAllChildren();
                    frames(1);
                    NDKHelper::SetReceiver("BuyCallBack", nullptr);
                    // Read before closing, since the same file has to be opened again: a pending
                    // purchase survives the restart only through what was stored.
                    const std::string path = Store::instance().getPath();
                    Store::instance().close();
                    ASSERT_TRUE(Store::instance().open(path));
                    PurchaseUtil::listen();   // what loading the program does
                    break;
                }
                case Success:
                case Cancel:
                    // Drops the sounds of the tap, so the count after the answer covers the answer
                    // alone.
                    takeSounds();
                    answerPurchase(group, c.pack, step == Success ? 1 : 0);
                    // A show counts when the answer made exactly one sound and the reward picture
                    // is in the open shop. An answer that credits nothing makes the count stay, as
                    // in "answered twice", where the second one adds no show.
                    shows += int(takeSounds().size() == 1 && shop && shop->findChildByName("prop_potion_3"));
                    // The longest show, that of pack 5, is gone after about 4.3 s, so its picture
                    // cannot be mistaken for one caused by the next answer.
                    seconds(6);   // the show over
                    break;
                // Moves the clock 31 days on, in seconds. The entry is then too old: the late
                // success credits nothing and no entry is left.
                case Month: clock::setNow(clock::now() + 31 * 86400L); break;
            }
        }
        EXPECT_EQ(SaveUtil::getCoinNum(), c.coins);
        EXPECT_EQ(SaveUtil::getPropNum(1), c.tornadoes);
        EXPECT_EQ(SaveUtil::getPropNum(3), c.bombs);
        EXPECT_EQ(SaveUtil::getPropNum(0) + SaveUtil::getPropNum(2), 0);
        EXPECT_EQ(shows, c.shows);
        EXPECT_EQ(PurchaseUtil::pending().size(), c.pending);
        // An empty string means the case expects no particular line, and nothing is checked.
        if (*c.logged) {
            EXPECT_EQ(countLogs(c.logged), 1);
        }
        // The Month step leaves the clock a month ahead, which would carry over into the next
        // case.
        clock::useSystemClock();
    }
}

TEST_F(ShopLayerTest, PackFiveShowsCoinsThenTornadoesThenBombs) {
    ShopLayer* shop = open();
    // Hands the result straight to the shop without asking for a purchase first, because only the
    // show matters here.
    shop->getBuyResult(5, 1);
    Node* goods = shop->findChildByName("prop_potion_3")->getParent();
    EXPECT_EQ(picture(goods, "prop_potion_3"), "shop_coin_big.png");
    EXPECT_EQ(text(goods, "BitmapFontLabel_1"), "8,000");
    EXPECT_EQ(goods->getScale(), 0.0f);
    // Each of the three rewards is up for roughly 1.3 s, so these waits land just after each
    // change of picture. Every reward brings its own sound, which makes the three counted below.
    seconds(1.35f);
    EXPECT_EQ(picture(goods, "prop_potion_3"), "prop_tornado_big.png");
    EXPECT_EQ(text(goods, "BitmapFontLabel_1"), "*2");
    seconds(1.3f);
    EXPECT_EQ(picture(goods, "prop_potion_3"), "prop_bomb_big.png");
    EXPECT_EQ(text(goods, "BitmapFontLabel_1"), "*2");
    EXPECT_EQ(takeSounds().size(), 3u);
    seconds(1.6f);
    EXPECT_EQ(shop->findChildByName("prop_potion_3"), nullptr);   // the show has gone
    EXPECT_NE(shop->getParent(), nullptr);                        // the shop stays
}

TEST_F(ShopLayerTest, CoinPackShowEndsAfterOneAndAHalfSeconds) {
    ShopLayer* shop = open();
    shop->getBuyResult(1, 1);
    Node* goods = shop->findChildByName("prop_potion_3")->getParent();
    EXPECT_EQ(text(goods, "BitmapFontLabel_1"), "13,000");
    seconds(0.4f);
    EXPECT_FLOAT_EQ(goods->getScale(), 0.5f);
    // The checks bracket the end: 0.4 + 1.0 = 1.4 s still shows the coins, and 0.2 s more takes
    // the time past 1.5 s.
    seconds(1.0f);
    EXPECT_NE(shop->findChildByName("prop_potion_3"), nullptr);
    seconds(0.2f);
    EXPECT_EQ(shop->findChildByName("prop_potion_3"), nullptr);
}

class ShowGoodsLayerTest : public ShopLayerTest {};

TEST_F(ShowGoodsLayerTest, RewardCodesShowAndCreditTheirReward) {
    struct Case {
        int code;
        const char* picture;
        const char* text;
        int coins;
        int boosters[4];
    };
    // The rows follow a pattern in steps of five. Code % 5 picks coins, harpoon, tornado, potion
    // or bomb; code / 5 sets the size, doubling the coins from 800 and adding one to the boosters
    // from 1. So 25 gives 800 * 32 = 25600 coins, and 13 gives 13 / 5 + 1 = 3 potions.
    const Case cases[] = {
        {0, "shop_coin_big.png", "*800", 800, {0, 0, 0, 0}}, {7, "prop_tornado_big.png", "*2", 0, {0, 2, 0, 0}},
        {24, "prop_bomb_big.png", "*5", 0, {0, 0, 0, 5}},    {25, "shop_coin_big.png", "*25600", 25600, {0, 0, 0, 0}},
        {26, "prop_harpoon_big.png", "*6", 0, {6, 0, 0, 0}}, {13, "prop_potion_big.png", "*3", 0, {0, 0, 3, 0}},
    };
    for (const Case& c : cases) {
        resetWorld();
        ShowGoodsLayer* display = ShowGoodsLayer::create();
        ASSERT_NE(display, nullptr);
        // The display removes itself when its time is up; without this reference the parent check
        // at the end could touch a destroyed object.
        RefPtr<ShowGoodsLayer> keep(display);
        scene()->addChild(display, 100);
        display->showGoods(c.code);
        // No time has passed since showGoods, so these checks prove that the reward is credited
        // before the animation runs.
        EXPECT_EQ(SaveUtil::getCoinNum(), c.coins) << c.code;
        for (int b = 0; b < 4; ++b) EXPECT_EQ(SaveUtil::getPropNum(b), c.boosters[b]) << c.code << " booster " << b;
        EXPECT_EQ(picture(display, "prop_potion_3"), c.picture);
        EXPECT_EQ(text(display, "BitmapFontLabel_1"), c.text);
        EXPECT_EQ(takeSounds(), std::vector<std::string>{"sound/rewardcoin.mp3"});
        seconds(3.3f);   // 0.2 + 0.5 + 2 + 0.5 s, then it removes itself
        EXPECT_EQ(display->getParent(), nullptr);
    }
}

TEST_F(ShowGoodsLayerTest, DismissingAtOnceKeepsTheReward) {
    int belowPresses = 0;
    // A button as large as the whole design area lies under the display, so a tap that falls
    // through anywhere would be counted.
    Button* below = Button::create();
    below->setContentSize(Size(800, 1280));
    below->setPosition(400, 640);
    below->addTouchEventListener(
        [&](Ref*, Widget::TouchEventType t) { belowPresses += t == Widget::TouchEventType::Ended; });
    scene()->addChild(below);
    ShowGoodsLayer* display = ShowGoodsLayer::create();
    RefPtr<ShowGoodsLayer> keep(display);
    scene()->addChild(display, 100);
    display->showGoods(5);
    frames(1);
    tap(below);   // the display takes the tap and goes
    EXPECT_EQ(display->getParent(), nullptr);
    EXPECT_EQ(belowPresses, 0);
    // Code 5 pays 800 * 2 coins, although the display was dismissed after a single frame.
    EXPECT_EQ(SaveUtil::getCoinNum(), 1600);
}

TEST_F(ShopLayerTest, MapCounterCountsUpToThePurchaseAfterTheShow) {
    SaveUtil::setCoinNum(1000);
    Store::instance().setStringForKey("reward_time", "2999-1-1");   // no daily reward over the map
    MapScene* map = MapScene::create();
    ASSERT_NE(map, nullptr);
    scene()->addChild(map);
    seconds(0.2f);
    ASSERT_EQ(map->getShownCoins(), 1000);
    ShopLayer* shop = open();
    shop->setMapScene(map);
    // The purchase has to be asked for before the answer, or the ledger would credit nothing.
    shop->addBuyEvent(4);
    answerPurchase(shop->getGroupName(), 4, 1);
    EXPECT_EQ(SaveUtil::getCoinNum(), 251000);
    // The show lasts about 1.5 s. The store already holds the new balance, but the map's counter
    // must wait: at 1.43 s it is unchanged, and 0.1 s later it has its new target.
    seconds(1.43f);
    EXPECT_EQ(map->getShownCoins(), 1000);   // the show is still on
    seconds(0.1f);
    EXPECT_EQ(map->getTargetCoins(), 251000);
    int shown = map->getShownCoins();
    seconds(0.05f);
    // The difference of 250000 is spread over twenty ticks, 250000 / 20 = 12500 each, and 0.05 s
    // lets one of them pass. The remaining ticks fit in the 1.1 s that follow.
    EXPECT_EQ(map->getShownCoins() - shown, 12500);   // twenty ticks of 12500
    seconds(1.1f);
    EXPECT_EQ(map->getShownCoins(), 251000);
}

TEST_F(ShowGoodsLayerTest, CoinRewardLetsTheMapCounterFollow) {
    Store::instance().setStringForKey("reward_time", "2999-1-1");
    MapScene* map = MapScene::create();
    scene()->addChild(map);
    seconds(0.2f);
    ShowGoodsLayer* display = ShowGoodsLayer::create();
    display->setMapScene(map);
    scene()->addChild(display, 100);
    display->showGoods(10);   // 3200 coins
    // Unlike a purchase in the shop, the target is set within showGoods itself, so the counter
    // runs while the reward is still on display.
    EXPECT_EQ(map->getTargetCoins(), 3200);
    seconds(1.1f);
    EXPECT_EQ(map->getShownCoins(), 3200);
}
