// A stand-in for <jni.h> on machines without a JDK: only the types and calls the host bridge
// uses, with the same names and shapes, so the bridge compiles unchanged against either header.
// Nothing here talks to a Java VM; engine/Jni.h supplies the environment that implements it.
#pragma once

#include <cstdarg>

#ifndef JNIEXPORT
// Default visibility keeps a marked function findable by name in the shared library even when the
// build hides symbols by default. The guard lets an earlier definition win.
#define JNIEXPORT __attribute__((visibility("default")))
#endif
#ifndef JNICALL
#define JNICALL
#endif

typedef unsigned char jboolean;
// One UTF-16 code unit, so lengths and offsets in jchar are not character counts: U+1F600 is the
// pair D83D DE00 and counts as 2.
typedef unsigned short jchar;
typedef int jint;
typedef jint jsize;

#define JNI_FALSE 0
#define JNI_TRUE 1

// Empty types that exist for pointer checking. The inheritance lets a jstring or jclass go to
// DeleteLocalRef, which takes a jobject, without a cast; the other direction needs an explicit
// cast.
class _jobject {};
class _jclass : public _jobject {};
class _jthrowable : public _jobject {};
class _jstring : public _jobject {};

typedef _jobject* jobject;
typedef _jclass* jclass;
typedef _jthrowable* jthrowable;
typedef _jstring* jstring;

// Left incomplete, so callers can hold and pass a method ID but not look inside it.
struct _jmethodID;
typedef struct _jmethodID* jmethodID;

// Declared ahead because the table's function pointers take a JNIEnv* before the struct has its
// body.
struct JNIEnv_;
typedef JNIEnv_ JNIEnv;

// The slots are fewer and laid out differently from the JDK's table, so an environment built on
// this one works only with code compiled against this header.
struct JNINativeInterface_ {
    jclass(JNICALL* FindClass)(JNIEnv* env, const char* name);
    jboolean(JNICALL* ExceptionCheck)(JNIEnv* env);
    void(JNICALL* ExceptionClear)(JNIEnv* env);
    void(JNICALL* DeleteLocalRef)(JNIEnv* env, jobject obj);
    jmethodID(JNICALL* GetStaticMethodID)(JNIEnv* env, jclass clazz, const char* name, const char* sig);
    void(JNICALL* CallStaticVoidMethod)(JNIEnv* env, jclass cls, jmethodID methodID, ...);
    void(JNICALL* CallStaticVoidMethodV)(JNIEnv* env, jclass cls, jmethodID methodID, va_list args);
    jstring(JNICALL* NewString)(JNIEnv* env, const jchar* unicode, jsize len);
    jsize(JNICALL* GetStringLength)(JNIEnv* env, jstring str);
    void(JNICALL* GetStringRegion)(JNIEnv* env, jstring str, jsize start, jsize len, jchar* buf);
    jstring(JNICALL* NewStringUTF)(JNIEnv* env, const char* utf);
    jsize(JNICALL* GetStringUTFLength)(JNIEnv* env, jstring str);
    const char*(JNICALL* GetStringUTFChars)(JNIEnv* env, jstring str, jboolean* isCopy);
    void(JNICALL* ReleaseStringUTFChars)(JNIEnv* env, jstring str, const char* chars);
};

// Each wrapper passes `this` on, so a table shared by several environments can still tell which
// one was called. `functions` must be set before the first call, as no wrapper checks it.
struct JNIEnv_ {
    const JNINativeInterface_* functions;

    jclass FindClass(const char* name) { return functions->FindClass(this, name); }
    jboolean ExceptionCheck() { return functions->ExceptionCheck(this); }
    void ExceptionClear() { functions->ExceptionClear(this); }
    void DeleteLocalRef(jobject obj) { functions->DeleteLocalRef(this, obj); }
    jmethodID GetStaticMethodID(jclass clazz, const char* name, const char* sig) {
        return functions->GetStaticMethodID(this, clazz, name, sig);
    }
    // C++ cannot forward `...` to another variadic function, so the arguments are packed into a
    // va_list and go through the V slot. Their types are not checked here: they must match the
    // method's signature.
    void CallStaticVoidMethod(jclass cls, jmethodID methodID, ...) {
        va_list args;
        va_start(args, methodID);
        functions->CallStaticVoidMethodV(this, cls, methodID, args);
        va_end(args);
    }
    jstring NewString(const jchar* unicode, jsize len) { return functions->NewString(this, unicode, len); }
    jsize GetStringLength(jstring str) { return functions->GetStringLength(this, str); }
    // `start` and `len` count jchars, and `buf` needs room for `len` of them.
    void GetStringRegion(jstring str, jsize start, jsize len, jchar* buf) {
        functions->GetStringRegion(this, str, start, len, buf);
    }
    jstring NewStringUTF(const char* utf) { return functions->NewStringUTF(this, utf); }
    jsize GetStringUTFLength(jstring str) { return functions->GetStringUTFLength(this, str); }
    const char* GetStringUTFChars(jstring str, jboolean* isCopy) {
        return functions->GetStringUTFChars(this, str, isCopy);
    }
    void ReleaseStringUTFChars(jstring str, const char* chars) { functions->ReleaseStringUTFChars(this, str, chars); }
};
