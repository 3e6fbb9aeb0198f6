// Java access for the host bridge: the Java environment of the current thread and the lookup of
// a static Java method.
//
// There is no Java VM here. getEnv() hands out a JNIEnv whose function table implements only the
// calls the bridge makes (class and static method lookup, String creation and reading, local
// reference release, calling a static void method with one String). A static method exists only
// while a C++ receiver is installed for it: the desktop host or a test's recording host plays
// the Java side that way. The types come from the JDK's <jni.h> when the build found one
// (ENGINE_HAS_JNI_H), else from our stand-in with the same names.
//
// Use from the main thread; each thread gets its own environment, the receivers are shared.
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

JNIEnv* getEnv();

struct StaticMethodInfo {
    JNIEnv* env = nullptr;
    jclass classID = nullptr;     // a local reference: the caller deletes it
    jmethodID methodID = nullptr;
};

// Finds `className` (slash form) and its static method; false (one log line, no pending
// exception) when either is missing.
bool getStaticMethodInfo(StaticMethodInfo& info, const char* className, const char* methodName,
                         const char* signature);

// Installs the receiver of the static method `className.methodName` taking one String; an empty
// function removes it, and the method can no longer be found.
using StringMethod = std::function<void(const std::string& text)>;
void setStaticStringMethod(const std::string& className, const std::string& methodName,
                           StringMethod receiver);

// What the Java side does to call a native method taking one String: makes the String, calls
// `native` with this thread's environment, and releases the String again.
using NativeStringMethod = void (*)(JNIEnv* env, jobject thiz, jstring text);
void callNative(NativeStringMethod native, const std::string& text);

// Local Strings not yet released on this thread (tests check the bridge releases its own).
size_t liveLocalStrings();

}  // namespace jni
}  // namespace engine
