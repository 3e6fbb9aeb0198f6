// The pieces of engine/Jni.h behind it: the texts both sides share, the stand-in VM and the real
// one. Engine-internal.
#pragma once

#include <string>

#include "engine/Jni.h"

namespace engine {
namespace jni {

// UTF-8 to UTF-16: each byte that does not start a well-formed sequence (overlong forms,
// surrogates and values past U+10FFFF included) becomes one U+FFFD.
std::u16string utf16FromUtf8(const std::string& utf8);
// UTF-16 to UTF-8: surrogate pairs join into one character, a lone surrogate becomes U+FFFD.
std::string utf8FromUtf16(const char16_t* chars, size_t n);

// The class and its static method, through either environment (the same JNI calls); false, with
// the exception cleared and one log line, when either is missing. `cls` is a local reference.
bool lookUpStaticMethod(JNIEnv* env, const char* className, const char* methodName, const char* signature, jclass& cls,
                        jmethodID& method);

// The stand-in's environment for this thread, and its lookup (classes live as long as the process).
JNIEnv* standInEnv();
bool findInStandIn(JNIEnv* env, StaticMethodInfo& info, const char* className, const char* methodName,
                   const char* signature);

#if defined(ENGINE_HAS_JNI_H)
// The loading VM's environment for this thread (null, one log line, when it is not attached);
// its lookup keeps each class found as a global reference.
JNIEnv* javaVMEnv();
bool findInJavaVM(JNIEnv* env, StaticMethodInfo& info, const char* className, const char* methodName,
                  const char* signature);
// Clears the pending exception (there is one) and says what it was, by its toString().
std::string takeJavaException(JNIEnv* env);
#endif

}   // namespace jni
}   // namespace engine
