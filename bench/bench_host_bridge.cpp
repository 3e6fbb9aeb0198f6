// The host bridge's two directions: a request built, serialised and handed to the Java method,
// and an answer parsed and dispatched to the screen of its group among several open ones.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "NDKHelper.h"
#include "QuorvexUtil.h"
#include "engine/Base.h"
#include "engine/Jni.h"
#include "engine/Platform.h"

namespace {

class Shop final : public QuorvexUtil {
public:
    void getBuyResult(int sku, int result) override { last = sku + result; }
    int last = 0;
};

struct Quiet {
    Quiet() {
        engine::setLogSink([](const std::string&) {});
        engine::jni::setStaticStringMethod(NDKHelper::HOST_CLASS, NDKHelper::HOST_METHOD,
                                           [this](const std::string& text) { bytes += text.size(); });
    }
    ~Quiet() {
        engine::jni::setStaticStringMethod(NDKHelper::HOST_CLASS, NDKHelper::HOST_METHOD, nullptr);
        engine::setLogSink(nullptr);
        engine::AutoreleasePool::instance().drain();
    }
    size_t bytes = 0;
};

void BM_BuyRequest(benchmark::State& state) {
    Quiet quiet;
    Shop shop;
    for (auto _ : state) {
        shop.addBuyEvent(3);
        engine::AutoreleasePool::instance().drain();
    }
    benchmark::DoNotOptimize(quiet.bytes);
}
BENCHMARK(BM_BuyRequest);

// The answer goes to the last of `screens` open screens (six callbacks each).
void BM_BuyAnswer(benchmark::State& state) {
    Quiet quiet;
    std::vector<std::unique_ptr<Shop>> screens;
    for (int i = 0; i < state.range(0); ++i) screens.push_back(std::make_unique<Shop>());
    const std::string text = "{\"to_group\":\"" + screens.back()->getGroupName() +
                             "\",\"calling_method_name\":\"BuyCallBack\",\"calling_method_params\":"
                             "{\"buyCallBack\":{\"resultCode\":1,\"sku\":3}}}";
    for (auto _ : state)
        engine::jni::callNative(&Java_com_quorvex_bridge_HostBridge_CPPNativeCallHandler, text);
    benchmark::DoNotOptimize(screens.back()->last);
}
BENCHMARK(BM_BuyAnswer)->Arg(1)->Arg(8);

}  // namespace
