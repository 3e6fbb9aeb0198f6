// The in-process stand-in for a Java VM: a JNIEnv whose function table implements only the calls
// the bridge makes, over static methods whose receivers are C++ functions.
#include <cstring>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>

#include "JniParts.h"
#include "engine/Platform.h"

namespace engine {
namespace jni {
namespace {

// A jclass handed out here is the address of one of these. The registry never removes them, so a
// handle stays usable.
struct ClassObject : _jclass {
    std::string name;
};

// Both encodings are filled in when the string is made, so the UTF-8 and UTF-16 calls can each
// answer without converting.
struct StringObject : _jstring {
    std::string utf;
    std::u16string chars;
};

// A jmethodID is the address of one of these. An empty receiver means the method is uninstalled,
// while the object and the IDs already given out remain.
struct Method {
    std::string className, name;
    StringMethod receiver;
};

struct Registry {
    std::map<std::string, std::unique_ptr<ClassObject>> classes;
    std::map<std::pair<std::string, std::string>, std::unique_ptr<Method>> methods;   // never erased
};

Registry& registry() {
    static Registry* r = new Registry();   // outlives every static that may still send
    return *r;
}

// Exceptions and local strings belong to one thread, as in real JNI. Strings still held when the
// thread ends are deleted with it.
struct ThreadState {
    bool exceptionPending = false;
    // Keyed by handle: a stale or foreign pointer is only compared, never dereferenced, and is
    // simply not found.
    std::unordered_map<const void*, StringObject*> strings;
    ~ThreadState() {
        for (auto& s : strings) delete s.second;
    }
};

thread_local ThreadState threadState;

// A class counts as present only while one of its methods has a receiver, so uninstalling the last
// one makes findClass() fail again.
bool classHasMethods(const std::string& name) {
    for (auto& m : registry().methods)
        if (m.first.first == name && m.second->receiver) return true;
    return false;
}

const ClassObject* findClassObject(const void* handle) {
    for (auto& c : registry().classes)
        if (static_cast<const void*>(c.second.get()) == handle) return c.second.get();
    return nullptr;
}

// Compares addresses only, so an unknown ID gives null without being read.
Method* findMethod(const void* handle) {
    for (auto& m : registry().methods)
        if (static_cast<const void*>(m.second.get()) == handle) return m.second.get();
    return nullptr;
}

StringObject* findString(const void* handle) {
    auto it = threadState.strings.find(handle);
    return it == threadState.strings.end() ? nullptr : it->second;
}

jclass JNICALL findClass(JNIEnv*, const char* name) {
    if (!name || !classHasMethods(name)) {
        threadState.exceptionPending = true;   // NoClassDefFoundError
        return nullptr;
    }
    // at() finds the class because setStaticStringMethod() adds the class before any of its
    // methods.
    return registry().classes.at(name).get();
}

jboolean JNICALL exceptionCheck(JNIEnv*) { return threadState.exceptionPending ? JNI_TRUE : JNI_FALSE; }

void JNICALL exceptionClear(JNIEnv*) { threadState.exceptionPending = false; }

void JNICALL deleteLocalRef(JNIEnv*, jobject obj) {
    auto it = threadState.strings.find(static_cast<const void*>(obj));
    if (it == threadState.strings.end()) return;   // classes are never freed
    delete it->second;
    threadState.strings.erase(it);
}

// Only methods with STRING_METHOD_SIGNATURE exist here. Another signature, an unknown name or an
// uninstalled receiver gives null with an exception pending.
jmethodID JNICALL getStaticMethodID(JNIEnv*, jclass clazz, const char* name, const char* sig) {
    const ClassObject* cls = findClassObject(static_cast<const void*>(clazz));
    if (cls && name && sig && std::strcmp(sig, STRING_METHOD_SIGNATURE) == 0) {
        auto it = registry().methods.find({cls->name, name});
        if (it != registry().methods.end() && it->second->receiver)
            return reinterpret_cast<jmethodID>(it->second.get());
    }
    threadState.exceptionPending = true;   // NoSuchMethodError
    return nullptr;
}

void JNICALL callStaticVoidMethodV(JNIEnv*, jclass, jmethodID methodID, va_list args) {
    Method* method = findMethod(reinterpret_cast<const void*>(methodID));
    // Exactly one object is read, which fits because getStaticMethodID() gives out IDs for the
    // single string signature alone.
    jobject arg = va_arg(args, jobject);
    if (!method || !method->receiver) return;
    StringObject* text = findString(static_cast<const void*>(arg));
    if (!text) return;                          // a null or stale String: the Java side would throw
    StringMethod receiver = method->receiver;   // it may uninstall itself while running
    // Copied because the receiver may delete the local string while it runs.
    std::string copy = text->utf;
    receiver(copy);
}

void JNICALL callStaticVoidMethod(JNIEnv* env, jclass cls, jmethodID methodID, ...) {
    va_list args;
    va_start(args, methodID);
    callStaticVoidMethodV(env, cls, methodID, args);
    va_end(args);
}

// Makes the string and hands it to this thread's table, which owns it until deleteLocalRef() or
// the end of the thread.
jstring addString(std::string utf, std::u16string chars) {
    auto* s = new StringObject();
    s->utf = std::move(utf);
    s->chars = std::move(chars);
    // The key is the address as a jstring, the same pointer that callers pass back, so the lookup
    // does not depend on how the base class is laid out.
    threadState.strings[static_cast<const void*>(static_cast<jstring>(s))] = s;
    return s;
}

jstring JNICALL newStringUTF(JNIEnv*, const char* utf) {
    if (!utf) return nullptr;
    // The bytes are kept as given for the UTF-8 calls, while the UTF-16 side has U+FFFD where they
    // are malformed.
    return addString(utf, utf16FromUtf8(utf));
}

jstring JNICALL newString(JNIEnv*, const jchar* unicode, jsize len) {
    if (!unicode && len > 0) return nullptr;
    std::u16string chars(reinterpret_cast<const char16_t*>(unicode), size_t(len));
    // The UTF-8 is derived from the units: a lone surrogate becomes U+FFFD there but stays as it
    // is in `chars`.
    std::string utf = utf8FromUtf16(chars.data(), chars.size());
    return addString(std::move(utf), std::move(chars));
}

jsize JNICALL getStringLength(JNIEnv*, jstring str) {
    StringObject* s = findString(static_cast<const void*>(str));
    return s ? jsize(s->chars.size()) : 0;
}

void JNICALL getStringRegion(JNIEnv*, jstring str, jsize start, jsize len, jchar* buf) {
    StringObject* s = findString(static_cast<const void*>(str));
    // The sum is made in size_t, where two large jsize values cannot overflow. With 3 units, start
    // 2 and length 2 give 4 and fail, while start 3 and length 0 pass.
    if (!s || start < 0 || len < 0 || size_t(start) + size_t(len) > s->chars.size()) {
        threadState.exceptionPending = true;   // StringIndexOutOfBoundsException
        return;
    }
    std::memcpy(buf, s->chars.data() + start, size_t(len) * sizeof(jchar));
}

jsize JNICALL getStringUTFLength(JNIEnv*, jstring str) {
    StringObject* s = findString(static_cast<const void*>(str));
    return s ? jsize(s->utf.size()) : 0;
}

// The pointer leads straight into the string object, so it is valid only until the local reference
// is deleted, and releaseStringUTFChars() has nothing to free.
const char* JNICALL getStringUTFChars(JNIEnv*, jstring str, jboolean* isCopy) {
    if (isCopy) *isCopy = JNI_FALSE;
    StringObject* s = findString(static_cast<const void*>(str));
    return s ? s->utf.c_str() : nullptr;
}

void JNICALL releaseStringUTFChars(JNIEnv*, jstring, const char*) {}

// Entries not set here stay null. Bridge code that starts to use another JNI call needs its entry
// added first, or it would call through a null pointer.
JNINativeInterface_ makeTable() {
    JNINativeInterface_ table;
    std::memset(static_cast<void*>(&table), 0, sizeof table);   // every other call is absent
    table.FindClass = findClass;
    table.ExceptionCheck = exceptionCheck;
    table.ExceptionClear = exceptionClear;
    table.DeleteLocalRef = deleteLocalRef;
    table.GetStaticMethodID = getStaticMethodID;
    table.CallStaticVoidMethod = callStaticVoidMethod;
    table.CallStaticVoidMethodV = callStaticVoidMethodV;
    table.NewStringUTF = newStringUTF;
    table.NewString = newString;
    table.GetStringLength = getStringLength;
    table.GetStringRegion = getStringRegion;
    table.GetStringUTFLength = getStringUTFLength;
    table.GetStringUTFChars = getStringUTFChars;
    table.ReleaseStringUTFChars = releaseStringUTFChars;
    return table;
}

const JNINativeInterface_ functionTable = makeTable();

}   // namespace

JNIEnv* standInEnv() {
    // One environment for each thread, all sharing the same table.
    thread_local JNIEnv env{&functionTable};
    return &env;
}

// Looks the method up anew on each call, so a receiver installed after a failed lookup is found by
// the next one.
bool findInStandIn(JNIEnv* env, StaticMethodInfo& info, const char* className, const char* methodName,
                   const char* signature) {
    jclass cls = nullptr;
    jmethodID method = nullptr;
    if (!lookUpStaticMethod(env, className, methodName, signature, cls, method)) return false;
    info.env = env;
    info.classID = cls;   // the stand-in's classes live as long as the process
    info.methodID = method;
    return true;
}

// Installs, replaces or, with an empty receiver, uninstalls a method. Existing objects are reused,
// so a StaticMethodInfo found earlier reaches the new receiver without another lookup.
void setStaticStringMethod(const std::string& className, const std::string& methodName, StringMethod receiver) {
    Registry& r = registry();
    auto& cls = r.classes[className];
    if (!cls) {
        cls = std::make_unique<ClassObject>();
        cls->name = className;
    }
    auto& method = r.methods[{className, methodName}];
    if (!method) {
        method = std::make_unique<Method>();
        method->className = className;
        method->name = methodName;
    }
    method->receiver = std::move(receiver);
}

// Counts the calling thread's strings only. A count that stays higher after a call points to a
// local reference that was not deleted.
size_t liveLocalStrings() { return threadState.strings.size(); }

}   // namespace jni
}   // namespace engine
