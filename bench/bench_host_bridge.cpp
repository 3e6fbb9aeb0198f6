// The host bridge's two directions: a request built, serialised and handed to the Java method,
// and an answer parsed and dispatched to the screen of its group among several open ones; through
// the in-process JNI stand-in, and (_JavaVM) through the real JNI of an OpenJDK VM made in this
// process, with host/java's HostBridge and bench/BenchHost.java as the Java side.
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
    for (auto _ : state) engine::jni::callNative(&Java_com_quorvex_bridge_HostBridge_CPPNativeCallHandler, text);
    benchmark::DoNotOptimize(screens.back()->last);
}
BENCHMARK(BM_BuyAnswer)->Arg(1)->Arg(8);

// The smallest message, {"calling_method_name":"ping"}: what the crossing itself costs, without
// the parameters, the facade and its log lines.
void BM_SmallestMessage(benchmark::State& state) {
    Quiet quiet;
    for (auto _ : state) SendMessageWithParams("ping", nullptr);
    benchmark::DoNotOptimize(quiet.bytes);
}
BENCHMARK(BM_SmallestMessage);

#if defined(REEF_BENCH_JVM)
// The VM, made once for the process (a VM cannot be made twice); null when it could not be.
JNIEnv* javaEnv() {
    static JNIEnv* env = []() -> JNIEnv* {
        std::string classPath = std::string("-Djava.class.path=") + REEF_BENCH_CLASSPATH;
        std::string noLibrary = "-Dreef.library=";   // the natives are this program's own
        std::vector<JavaVMOption> options(2);
        options[0].optionString = &classPath[0];
        options[1].optionString = &noLibrary[0];
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_6;
        args.nOptions = jint(options.size());
        args.options = options.data();
        JavaVM* vm = nullptr;
        void* made = nullptr;
        if (JNI_CreateJavaVM(&vm, &made, &args) != JNI_OK) return nullptr;
        auto* e = static_cast<JNIEnv*>(made);
        jclass bridge = e->FindClass("com/quorvex/bridge/HostBridge");
        if (!bridge) return nullptr;
        JNINativeMethod native{const_cast<char*>("CPPNativeCallHandler"), const_cast<char*>("(Ljava/lang/String;)V"),
                               reinterpret_cast<void*>(&Java_com_quorvex_bridge_HostBridge_CPPNativeCallHandler)};
        const bool registered = e->RegisterNatives(bridge, &native, 1) == 0;
        e->DeleteLocalRef(bridge);
        return registered ? e : nullptr;
    }();
    return env;
}

// Puts the bridge on the VM for one benchmark, with BenchHost as its Java side.
struct OnTheVM {
    explicit OnTheVM(benchmark::State& state) : env(javaEnv()) {
        if (!env) {
            state.SkipWithError("no Java VM could be made");
            return;
        }
        JavaVM* vm = nullptr;
        env->GetJavaVM(&vm);
        engine::jni::useJavaVM(vm);
        bench = env->FindClass("BenchHost");
        jmethodID install = bench ? env->GetStaticMethodID(bench, "install", "()V") : nullptr;
        if (install) env->CallStaticVoidMethod(bench, install);
        if (!install || env->ExceptionCheck()) {
            env->ExceptionClear();
            state.SkipWithError("BenchHost is not on the class path");
            env = nullptr;
        }
    }
    ~OnTheVM() {
        if (bench) javaEnv()->DeleteLocalRef(bench);
        engine::jni::useJavaVM(nullptr);
    }
    JNIEnv* env;
    jclass bench = nullptr;
};

// BM_BuyRequest through the VM, to BenchHost's listener.
void BM_BuyRequest_JavaVM(benchmark::State& state) {
    Quiet quiet;
    OnTheVM vm(state);
    if (!vm.env) return;
    Shop shop;
    for (auto _ : state) {
        shop.addBuyEvent(3);
        engine::AutoreleasePool::instance().drain();
    }
}
BENCHMARK(BM_BuyRequest_JavaVM);

void BM_SmallestMessage_JavaVM(benchmark::State& state) {
    Quiet quiet;
    OnTheVM vm(state);
    if (!vm.env) return;
    for (auto _ : state) SendMessageWithParams("ping", nullptr);
}
BENCHMARK(BM_SmallestMessage_JavaVM);

// BM_BuyAnswer/1 through the VM: the answers are made and sent from Java in batches, as the host
// calls the native entry.
void BM_BuyAnswer_JavaVM(benchmark::State& state) {
    Quiet quiet;
    OnTheVM vm(state);
    if (!vm.env) return;
    Shop shop;
    const std::string answerText = "{\"to_group\":\"" + shop.getGroupName() +
                                   "\",\"calling_method_name\":\"BuyCallBack\",\"calling_method_params\":"
                                   "{\"buyCallBack\":{\"resultCode\":1,\"sku\":3}}}";
    jmethodID answer = vm.env->GetStaticMethodID(vm.bench, "answer", "(Ljava/lang/String;I)V");
    jstring text = engine::jni::newString(vm.env, answerText);
    constexpr int BATCH = 1000;
    while (state.KeepRunningBatch(BATCH)) vm.env->CallStaticVoidMethod(vm.bench, answer, text, jint(BATCH));
    vm.env->DeleteLocalRef(text);
    benchmark::DoNotOptimize(shop.last);
}
BENCHMARK(BM_BuyAnswer_JavaVM);
#endif

}   // namespace
