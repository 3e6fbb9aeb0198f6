// The bridge under a real Java VM: the VM JNI_OnLoad hands over, each thread's own environment,
// and the methods found in it.
#if defined(ENGINE_HAS_JNI_H)
#include <atomic>
#include <mutex>
#include <vector>

#include "JniParts.h"
#include "engine/Platform.h"

namespace engine {
namespace jni {
namespace {

// The real VM and the methods found in it, with their classes as global references. Lookups
// happen on the engine's thread and in JNI_OnLoad; the lock only guards the list.
struct FoundMethod {
    std::string className, name, signature;
    jclass classRef;
    jmethodID method;
};
std::atomic<JavaVM*> javaVM{nullptr};
std::mutex foundMutex;
std::vector<FoundMethod>& foundMethods() {
    static auto* list = new std::vector<FoundMethod>();   // global references live as long as the VM
    return *list;
}

}   // namespace

void useJavaVM(JavaVM* vm) { javaVM = vm; }

JavaVM* getJavaVM() { return javaVM; }

JNIEnv* javaVMEnv() {
    void* env = nullptr;
    if (javaVM.load()->GetEnv(&env, JNI_VERSION_1_6) != JNI_OK || !env) {
        logError("jni: this thread is not attached to the Java VM");
        return nullptr;
    }
    return static_cast<JNIEnv*>(env);
}

bool findInJavaVM(JNIEnv* env, StaticMethodInfo& info, const char* className, const char* methodName,
                  const char* signature) {
    std::lock_guard<std::mutex> lock(foundMutex);
    for (const FoundMethod& m : foundMethods()) {
        if (m.className == className && m.name == methodName && m.signature == signature) {
            info.env = env;
            info.classID = m.classRef;
            info.methodID = m.method;
            return true;
        }
    }
    jclass cls = nullptr;
    jmethodID method = nullptr;
    if (!lookUpStaticMethod(env, className, methodName, signature, cls, method)) return false;
    auto global = static_cast<jclass>(env->NewGlobalRef(cls));
    env->DeleteLocalRef(cls);
    if (!global) {
        env->ExceptionClear();
        logError("jni: no global reference for %s", className);
        return false;
    }
    foundMethods().push_back({className, methodName, signature, global, method});
    info.env = env;
    info.classID = global;
    info.methodID = method;
    return true;
}

std::string takeJavaException(JNIEnv* env) {
    jthrowable thrown = env->ExceptionOccurred();
    env->ExceptionClear();
    std::string what = "an exception";
    jclass cls = thrown ? env->GetObjectClass(thrown) : nullptr;
    jmethodID toString = cls ? env->GetMethodID(cls, "toString", "()Ljava/lang/String;") : nullptr;
    auto text = toString ? static_cast<jstring>(env->CallObjectMethod(thrown, toString)) : nullptr;
    if (env->ExceptionCheck()) {
        env->ExceptionClear();   // its toString threw in turn: the plain words stay
    } else if (text) {
        what = toUtf8(env, text);
    }
    if (text) env->DeleteLocalRef(text);
    if (cls) env->DeleteLocalRef(cls);
    if (thrown) env->DeleteLocalRef(thrown);
    return what;
}

}   // namespace jni
}   // namespace engine
#endif
