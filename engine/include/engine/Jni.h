// Java access for the host bridge: the Java environment of the current thread, the lookup of a
// static Java method, and texts across the boundary.
//
// Two Java sides exist. Under a real Java VM (the game built as a shared library that a JVM loads,
// whose JNI_OnLoad calls useJavaVM()), getEnv() is the calling thread's own environment and method
// lookups go to the VM, each found once and kept as a global reference. Without one, getEnv() hands
// out our in-process stand-in: a JNIEnv whose function table implements only the calls the bridge
// makes (class and static method lookup, String creation and reading, local reference release,
// calling a static void method with one String). A stand-in static method exists only while a C++
// receiver is installed for it: the desktop host or a test's recording host plays the Java side
// that way. The types come from the JDK's <jni.h> when the build found one (ENGINE_HAS_JNI_H),
// else from our stand-in with the same names.
//
// Each thread gets its own environment. The stand-in's receivers are shared: install them before
// other threads call (the desktop host and the tests do so at their start).
#pragma once

#include <functional>
#include <string>

#if defined(ENGINE_HAS_JNI_H)
#include <jni.h>
#else
#include "engine/JniStandIn.h"
#endif

namespace engine {
namespace jni {

// The only method shape the stand-in VM knows: static, one String, returns nothing.
constexpr const char* STRING_METHOD_SIGNATURE = "(Ljava/lang/String;)V";

#if defined(ENGINE_HAS_JNI_H)
// Hands the bridge to a real Java VM (null goes back to the stand-in). Call before the first
// message, from JNI_OnLoad.
void useJavaVM(JavaVM* vm);
JavaVM* getJavaVM();
#endif

// The calling thread's environment; null (one log line) under a real VM on a thread that is not
// attached to it.
JNIEnv* getEnv();
// Whether a real Java VM plays the Java side (false with the stand-in).
bool underJavaVM();

struct StaticMethodInfo {
    JNIEnv* env = nullptr;
    jclass classID = nullptr;   // held by the engine for the process: never delete it
    jmethodID methodID = nullptr;
};

// Finds `className` (slash form) and its static method; false (one log line, no pending
// exception) when either is missing. A method found is remembered: later calls do not ask again.
bool getStaticMethodInfo(StaticMethodInfo& info, const char* className, const char* methodName, const char* signature);

// A Java string's characters as UTF-8, read through its UTF-16 code units: a VM's own "UTF" is
// modified UTF-8, which spells a character outside the Basic Multilingual Plane as two 3-byte
// surrogates. A lone surrogate becomes U+FFFD; a null string, "".
std::string toUtf8(JNIEnv* env, jstring text);
// A new local String with the characters of a UTF-8 text (a byte that is not UTF-8 becomes
// U+FFFD); null when the VM cannot make it (an exception is then pending).
jstring newString(JNIEnv* env, const std::string& utf8);

// Clears a pending exception and says what it was: under a real VM its class and message (its
// toString(), "java.lang.IllegalStateException: text"); "" when none is pending.
std::string takeException(JNIEnv* env);

// Installs the receiver of the stand-in's static method `className.methodName` taking one String;
// an empty function removes it, and the method can no longer be found.
using StringMethod = std::function<void(const std::string& text)>;
void setStaticStringMethod(const std::string& className, const std::string& methodName, StringMethod receiver);

// What the Java side does to call a native method taking one String: makes the String, calls
// `native` with this thread's environment, and releases the String again.
using NativeStringMethod = void (*)(JNIEnv* env, jobject thiz, jstring text);
void callNative(NativeStringMethod native, const std::string& text);

// Local Strings of the stand-in not yet released on this thread (tests check the bridge releases
// its own).
size_t liveLocalStrings();

}   // namespace jni
}   // namespace engine
