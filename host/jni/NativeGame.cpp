// libreef.so's Java entry points: JNI_OnLoad, which hands the bridge to the loading VM, and the
// natives of com.quorvex.bridge.NativeGame, which run the headless driver's scripts on the calling
// thread (the engine's thread, as a phone's render thread is). The bridge's own entry,
// HostBridge.CPPNativeCallHandler, lives with the bridge (Classes/NDKHelper.cpp).
//
// Any thread may call any native: one runs at a time, and a call made while another thread is
// inside one waits for it to end (a stop while the render thread is in a frame stops the game
// after that frame), so nothing is freed under a running call. A call from inside a run or frame
// on that same thread (a listener calling back in) would wait for itself: it throws
// IllegalStateException instead.
//
// Answers a Java thread posts (HostBridge.post) wait in a Java queue; at the start of every frame
// the engine's thread calls HostBridge.deliverPosted, which hands them to CPPNativeCallHandler.
//
// On the desktop the game can also play in an SDL window whose frames the Java side's loop asks
// for one at a time (openWindow, frame), as the phone's view asks its render thread.
#include <jni.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "GameApp.h"
#include "NDKHelper.h"
#include "Sim.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Jni.h"
#include "engine/Platform.h"
#include "engine/Scheduler.h"
#include "engine/Window.h"
#ifdef ENGINE_HAS_SDL
#include "engine/SdlBackend.h"
#endif

namespace {

constexpr const char* DELIVER_METHOD = "deliverPosted";
constexpr const char* DELIVER_SIGNATURE = "(I)V";

// Never destroyed at exit: a VM that exits without stop() may still run Java code while the
// library's statics go; the store keeps what was written either way. Both are touched only by
// the thread inside a NativeCall.
sim::Interpreter* game = nullptr;
GameApp* windowApp = nullptr;   // the application launched into a window by openWindow()

// Throws `className(message)`, the message built from UTF-16 so that any character survives.
void throwJava(JNIEnv* env, const char* className, const std::string& message) {
    jclass cls = env->FindClass(className);
    if (!cls) return;   // NoClassDefFoundError is pending instead
    jmethodID init = env->GetMethodID(cls, "<init>", "(Ljava/lang/String;)V");
    jstring text = init ? engine::jni::newString(env, message) : nullptr;
    jobject error = text ? env->NewObject(cls, init, text) : nullptr;
    if (error) env->Throw(static_cast<jthrowable>(error));
    if (error) env->DeleteLocalRef(error);
    if (text) env->DeleteLocalRef(text);
    env->DeleteLocalRef(cls);
}

// One native call at a time, from whichever thread.
std::mutex callMutex;
std::atomic<std::thread::id> callOwner{};

class NativeCall {
public:
    NativeCall(JNIEnv* env, const char* name) {
        if (callOwner.load() == std::this_thread::get_id()) {
            throwJava(env, "java/lang/IllegalStateException",
                      std::string(name) + ": called from inside a run or frame on the same thread");
            return;
        }
        lock_ = std::unique_lock<std::mutex>(callMutex);
        callOwner = std::this_thread::get_id();
    }
    ~NativeCall() {
        if (lock_) callOwner = std::thread::id();
    }
    NativeCall(const NativeCall&) = delete;
    NativeCall& operator=(const NativeCall&) = delete;
    explicit operator bool() const { return lock_.owns_lock(); }

private:
    std::unique_lock<std::mutex> lock_;
};

// One run or frame: the calling thread is the engine's until it ends, so that an answer another
// thread hands to CPPNativeCallHandler meanwhile waits for a frame.
class EngineTurn {
public:
    EngineTurn() { engine::Scheduler::instance().claimMainThread(); }
    ~EngineTurn() { engine::Scheduler::instance().releaseMainThread(); }
    EngineTurn(const EngineTurn&) = delete;
    EngineTurn& operator=(const EngineTurn&) = delete;
};

void closeWindow() {
    if (!windowApp) return;
    engine::Director::instance().reset();
    engine::setWindow(nullptr);
    delete windowApp;
    windowApp = nullptr;
    engine::Audio::instance().setBackend(nullptr);
}

// The engine's thread hands the posted answers over before anything else in the frame.
void deliverPosted() {
    static bool missing = false;   // a host class without the queue: said once, not every frame
    if (!game || missing) return;
    engine::jni::StaticMethodInfo info;
    if (!engine::jni::getStaticMethodInfo(info, NDKHelper::HOST_CLASS, DELIVER_METHOD, DELIVER_SIGNATURE)) {
        missing = true;
        engine::logError("jni: answers posted to HostBridge are not delivered");
        return;
    }
    info.env->CallStaticVoidMethod(info.classID, info.methodID, jint(NDKHelper::MOST_ANSWERS_PER_FRAME));
    const std::string thrown = engine::jni::takeException(info.env);
    if (!thrown.empty())
        engine::logError("jni: HostBridge.%s threw %s; the answers left wait for the next frame", DELIVER_METHOD,
                         thrown.c_str());
}

// The options array as UTF-8 words; false (an exception pending) on a null element.
bool readOptions(JNIEnv* env, jobjectArray array, std::vector<std::string>& words) {
    if (!array) return true;
    const jsize n = env->GetArrayLength(array);
    for (jsize i = 0; i < n; ++i) {
        auto word = static_cast<jstring>(env->GetObjectArrayElement(array, i));
        if (env->ExceptionCheck()) return false;
        if (!word) {
            throwJava(env, "java/lang/IllegalArgumentException",
                      "NativeGame.start: option " + std::to_string(i) + " is null");
            return false;
        }
        words.push_back(engine::jni::toUtf8(env, word));
        env->DeleteLocalRef(word);
    }
    return true;
}

}   // namespace

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    engine::jni::useJavaVM(vm);
    static bool hooked = false;
    if (!hooked) {
        hooked = true;
        engine::Director::instance().addFrameStartService(deliverPosted);
    }
    // Found now, while the loading class's class loader is at hand (a thread the host attaches
    // later may only see the system's); a lookup that fails here is tried again on first use.
    engine::jni::StaticMethodInfo info;
    engine::jni::getStaticMethodInfo(info, NDKHelper::HOST_CLASS, NDKHelper::HOST_METHOD, NDKHelper::HOST_SIGNATURE);
    engine::jni::getStaticMethodInfo(info, NDKHelper::HOST_CLASS, DELIVER_METHOD, DELIVER_SIGNATURE);
    return JNI_VERSION_1_6;
}

extern "C" JNIEXPORT void JNICALL Java_com_quorvex_bridge_NativeGame_start(JNIEnv* env, jclass, jobjectArray options) {
    NativeCall call(env, "NativeGame.start");
    if (!call) return;
    if (game) {
        throwJava(env, "java/lang/IllegalStateException", "NativeGame.start: a game is running; stop it first");
        return;
    }
    std::vector<std::string> words;
    if (!readOptions(env, options, words)) return;
    try {
        game = new sim::Interpreter(words);
    } catch (const std::invalid_argument& e) {
        throwJava(env, "java/lang/IllegalArgumentException", e.what());
    } catch (const std::exception& e) {
        throwJava(env, "java/lang/IllegalStateException", std::string("NativeGame.start: ") + e.what());
    }
}

extern "C" JNIEXPORT jstring JNICALL Java_com_quorvex_bridge_NativeGame_run(JNIEnv* env, jclass, jstring script) {
    NativeCall call(env, "NativeGame.run");
    if (!call) return nullptr;
    if (!game) {
        throwJava(env, "java/lang/IllegalStateException", "NativeGame.run: no game; call start first");
        return nullptr;
    }
    if (!script) {
        throwJava(env, "java/lang/IllegalArgumentException", "NativeGame.run: the script is null");
        return nullptr;
    }
    EngineTurn turn;
    NDKHelper::ForgetHostFailures();   // each run says once what its host throws
    std::string printed;
    try {
        printed = game->run(engine::jni::toUtf8(env, script));
    } catch (const std::invalid_argument& e) {
        throwJava(env, "java/lang/IllegalArgumentException", e.what());
        return nullptr;
    } catch (const std::exception& e) {
        throwJava(env, "java/lang/RuntimeException", e.what());
        return nullptr;
    }
    return engine::jni::newString(env, printed);
}

extern "C" JNIEXPORT void JNICALL Java_com_quorvex_bridge_NativeGame_stop(JNIEnv* env, jclass) {
    NativeCall call(env, "NativeGame.stop");
    if (!call) return;
    try {
        closeWindow();
        sim::Interpreter* ending = game;
        game = nullptr;
        delete ending;   // the session's end: the game goes, the store is closed
    } catch (const std::exception& e) {
        engine::logError("NativeGame.stop: %s", e.what());
    }
}

extern "C" JNIEXPORT jboolean JNICALL Java_com_quorvex_bridge_NativeGame_openWindow(JNIEnv* env, jclass) {
    NativeCall call(env, "NativeGame.openWindow");
    if (!call) return JNI_FALSE;
    if (!game || windowApp) {
        throwJava(env, "java/lang/IllegalStateException",
                  "NativeGame.openWindow: needs a started game without a window");
        return JNI_FALSE;
    }
    if (engine::Application::getInstance()) {
        throwJava(env, "java/lang/IllegalStateException",
                  "NativeGame.openWindow: a script's start launched the game already");
        return JNI_FALSE;
    }
#ifdef ENGINE_HAS_SDL
    EngineTurn turn;                   // the launch sends messages too
    NDKHelper::ForgetHostFailures();   // the window's frames are one run
    engine::Audio::instance().setBackend(engine::sdl::createAudioBackend());
    engine::sdl::installWindowFactory();
    windowApp = new GameApp();
    const bool launched = windowApp->applicationDidFinishLaunching();
    auto* window = dynamic_cast<engine::sdl::SdlWindow*>(engine::getWindow());
    if (launched && window && window->isOnDisplay()) return JNI_TRUE;
    engine::logWarning("NativeGame.openWindow: no display to open the window on");
    closeWindow();
#else
    engine::logWarning("NativeGame.openWindow: this library was built without SDL2: no window");
#endif
    return JNI_FALSE;
}

extern "C" JNIEXPORT jboolean JNICALL Java_com_quorvex_bridge_NativeGame_frame(JNIEnv* env, jclass, jdouble seconds) {
    NativeCall call(env, "NativeGame.frame");
    if (!call) return JNI_FALSE;
#ifdef ENGINE_HAS_SDL
    auto* window = windowApp ? dynamic_cast<engine::sdl::SdlWindow*>(engine::getWindow()) : nullptr;
    if (!window) {
        throwJava(env, "java/lang/IllegalStateException", "NativeGame.frame: no window");
        return JNI_FALSE;
    }
    if (!std::isfinite(seconds)) {
        engine::logWarning("NativeGame.frame: a step of %g seconds is not a finite number; counted as 0", seconds);
        seconds = 0;
    }
    EngineTurn turn;
    bool open = true;
    try {
        open = window->pollEvents();
        if (open && window->isMinimized()) {
            window->waitEvent(100);   // the frame loop is stopped; nothing to draw
        } else if (open) {
            // A stall (a dragged window, a slow frame) is not replayed as one huge step.
            engine::Director::instance().step(float(std::clamp(seconds, 0.0, 0.1)));
            window->drawFrame();
        }
    } catch (const std::exception& e) {
        engine::logError("NativeGame.frame: %s", e.what());
        open = false;
    }
    return open ? JNI_TRUE : JNI_FALSE;
#else
    (void)seconds;
    throwJava(env, "java/lang/IllegalStateException", "NativeGame.frame: no window");
    return JNI_FALSE;
#endif
}
