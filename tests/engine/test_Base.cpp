/*
 * Checks reference counting through the autorelease pool, a dictionary that keeps insertion order,
 * and 2D affine transforms. Probe objects write their name to a log when they are destroyed, so
 * the log shows the moment the last reference went. The pool is shared and holds its references
 * until drained, so the tests drain it themselves before counting what is left.
 */
#include "EngineTestUtil.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

class BaseTest : public EngineTest {};

struct Probe : Ref {
    std::vector<std::string>* log;
    std::string name;
    Probe(std::vector<std::string>* l, std::string n) : log(l), name(std::move(n)) {}
    ~Probe() override { log->push_back("~" + name); }
};

TEST_F(BaseTest, PoolReleasesOncePerAutoreleaseIncludingDuringDrain) {
    std::vector<std::string> log;
    struct Spawner : Probe {
        using Probe::Probe;
        // This body runs before ~Probe, so the child enters the pool while drain() is still
        // releasing the spawner. The drain has to go on to objects added meanwhile, or "~child"
        // would be missing below.
        ~Spawner() override { (new Probe(log, "child"))->autorelease(); }
    };
    auto* kept = new Probe(&log, "kept");
    kept->autorelease();
    // One reference from new and one from retain() make 2; the pool gives back one.
    kept->retain();
    (new Spawner(&log, "spawner"))->autorelease();
    EXPECT_TRUE(AutoreleasePool::instance().contains(kept));
    AutoreleasePool::instance().drain();
    EXPECT_EQ(log, (std::vector<std::string>{"~spawner", "~child"}));
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    EXPECT_EQ(AutoreleasePool::instance().size(), 0u);
    kept->release();
    EXPECT_EQ(log.back(), "~kept");
}

TEST_F(BaseTest, DictionaryKeepsInsertionOrderAndReplacesInPlace) {
    std::vector<std::string> log;
    RefPtr<Dictionary> d(Dictionary::create());
    d->setObject(String::create("1"), "b");
    d->setObject(new Probe(&log, "old"), "a");
    d->objectForKey("a")->release();   // the dictionary holds the only reference now
    d->setObject(String::create("3"), "c");
    // The old value is destroyed at once, while the key keeps its second place: b, a, c, although
    // a was set last.
    d->setObject(String::create("2"), "a");
    EXPECT_EQ(log, (std::vector<std::string>{"~old"}));
    std::string keys;
    for (auto& e : d->entries()) keys += e.first + "=" + static_cast<String*>(e.second)->getString() + " ";
    EXPECT_EQ(keys, "b=1 a=2 c=3 ");
    d->removeObjectForKey("a");
    d->removeObjectForKey("absent");
    EXPECT_EQ(d->count(), 2u);
    EXPECT_EQ(d->objectForKey("a"), nullptr);
    RefPtr<Array> arr(Array::create());
    arr->addObject(d.get());
    EXPECT_EQ(d->getReferenceCount(), 3u);   // the pool, the RefPtr, the array
    AutoreleasePool::instance().drain();
    EXPECT_EQ(arr->getObjectAtIndex(0), d.get());
    EXPECT_EQ(d->getReferenceCount(), 2u);
}

TEST_F(BaseTest, TransformConcatThenInverse) {
    AffineTransform scale{2, 0, 0, 3, 0, 0};
    AffineTransform move{1, 0, 0, 1, 10, 20};
    Vec2 p(1, 1);
    // this, then parent: scaled first, then moved.
    Vec2 q = scale.concat(move).apply(p);
    EXPECT_FLOAT_EQ(q.x, 12);
    EXPECT_FLOAT_EQ(q.y, 23);
    // The other way round (1, 1) moves to (11, 21) and then scales to (22, 63).
    Vec2 r = move.concat(scale).apply(p);
    EXPECT_FLOAT_EQ(r.x, 22);
    EXPECT_FLOAT_EQ(r.y, 63);
    AffineTransform skew{0.5f, 0.25f, -1, 2, 7, -3};
    Vec2 back = skew.inverse().apply(skew.apply(Vec2(3, -4)));
    EXPECT_NEAR(back.x, 3, 1e-5);
    EXPECT_NEAR(back.y, -4, 1e-5);
    AffineTransform flat{0, 0, 0, 0, 5, 5};   // a zero scale: everything maps to the origin
    Vec2 z = flat.inverse().apply(Vec2(9, 9));
    EXPECT_EQ(z, Vec2(0, 0));
}

}   // namespace
