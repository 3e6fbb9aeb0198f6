#include "engine/Jni.h"

#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/Platform.h"

namespace engine {
namespace jni {
namespace {

constexpr char32_t REPLACEMENT = 0xFFFD;

// UTF-8 to UTF-16: each byte that does not start a well-formed sequence (overlong forms,
// surrogates and values past U+10FFFF included) becomes one U+FFFD.
std::u16string utf16FromUtf8(const std::string& utf8) {
    std::u16string out;
    out.reserve(utf8.size());
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const size_t n = utf8.size();
    for (size_t i = 0; i < n;) {
        const unsigned char b = p[i];
        size_t length = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        char32_t c = length == 1 ? b : length == 2 ? b & 0x1F : length == 3 ? b & 0x0F : b & 0x07;
        bool ok = length != 0 && i + length <= n;
        for (size_t k = 1; ok && k < length; ++k) {
            ok = (p[i + k] & 0xC0) == 0x80;
            c = (c << 6) | (p[i + k] & 0x3F);
        }
        static const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (ok && (c < least[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))) ok = false;
        if (!ok) {
            out.push_back(char16_t(REPLACEMENT));
            ++i;
            continue;
        }
        if (c >= 0x10000) {
            c -= 0x10000;
            out.push_back(char16_t(0xD800 + (c >> 10)));
            out.push_back(char16_t(0xDC00 + (c & 0x3FF)));
        } else {
            out.push_back(char16_t(c));
        }
        i += length;
    }
    return out;
}

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(char(c));
    } else if (c < 0x800) {
        out.push_back(char(0xC0 | (c >> 6)));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(char(0xE0 | (c >> 12)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (c >> 18)));
        out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    }
}

// UTF-16 to UTF-8: surrogate pairs join into one character, a lone surrogate becomes U+FFFD.
std::string utf8FromUtf16(const char16_t* chars, size_t n) {
    std::string out;
    out.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        char32_t c = chars[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && chars[i + 1] >= 0xDC00 && chars[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (chars[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = REPLACEMENT;
        }
        appendUtf8(out, c);
    }
    return out;
}

#if defined(ENGINE_HAS_JNI_H)
// The real VM and the methods found in it, with their classes as global references. Lookups
// happen on the engine's thread and in JNI_OnLoad; the lock only guards the list.
struct FoundMethod {
    std::string className, name, signature;
    jclass classRef;
    jmethodID method;
};
JavaVM* javaVM = nullptr;
std::mutex foundMutex;
std::vector<FoundMethod>& foundMethods() {
    static auto* list = new std::vector<FoundMethod>();   // global references live as long as the VM
    return *list;
}
#endif

struct ClassObject : _jclass {
    std::string name;
};

struct StringObject : _jstring {
    std::string utf;
    std::u16string chars;
};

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

struct ThreadState {
    bool exceptionPending = false;
    std::unordered_map<const void*, StringObject*> strings;
    ~ThreadState() {
        for (auto& s : strings) delete s.second;
    }
};

thread_local ThreadState threadState;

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
    jobject arg = va_arg(args, jobject);
    if (!method || !method->receiver) return;
    StringObject* text = findString(static_cast<const void*>(arg));
    if (!text) return;   // a null or stale String: the Java side would throw
    StringMethod receiver = method->receiver;   // it may uninstall itself while running
    std::string copy = text->utf;
    receiver(copy);
}

void JNICALL callStaticVoidMethod(JNIEnv* env, jclass cls, jmethodID methodID, ...) {
    va_list args;
    va_start(args, methodID);
    callStaticVoidMethodV(env, cls, methodID, args);
    va_end(args);
}

jstring addString(std::string utf, std::u16string chars) {
    auto* s = new StringObject();
    s->utf = std::move(utf);
    s->chars = std::move(chars);
    threadState.strings[static_cast<const void*>(static_cast<jstring>(s))] = s;
    return s;
}

jstring JNICALL newStringUTF(JNIEnv*, const char* utf) {
    if (!utf) return nullptr;
    return addString(utf, utf16FromUtf8(utf));
}

jstring JNICALL newString(JNIEnv*, const jchar* unicode, jsize len) {
    if (!unicode && len > 0) return nullptr;
    std::u16string chars(reinterpret_cast<const char16_t*>(unicode), size_t(len));
    std::string utf = utf8FromUtf16(chars.data(), chars.size());
    return addString(std::move(utf), std::move(chars));
}

jsize JNICALL getStringLength(JNIEnv*, jstring str) {
    StringObject* s = findString(static_cast<const void*>(str));
    return s ? jsize(s->chars.size()) : 0;
}

void JNICALL getStringRegion(JNIEnv*, jstring str, jsize start, jsize len, jchar* buf) {
    StringObject* s = findString(static_cast<const void*>(str));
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

const char* JNICALL getStringUTFChars(JNIEnv*, jstring str, jboolean* isCopy) {
    if (isCopy) *isCopy = JNI_FALSE;
    StringObject* s = findString(static_cast<const void*>(str));
    return s ? s->utf.c_str() : nullptr;
}

void JNICALL releaseStringUTFChars(JNIEnv*, jstring, const char*) {}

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

}  // namespace

#if defined(ENGINE_HAS_JNI_H)
void useJavaVM(JavaVM* vm) { javaVM = vm; }

JavaVM* getJavaVM() { return javaVM; }

namespace {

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
    jclass cls = env->FindClass(className);
    if (!cls) {
        env->ExceptionClear();
        logError("jni: class %s not found", className);
        return false;
    }
    jmethodID method = env->GetStaticMethodID(cls, methodName, signature);
    if (!method) {
        env->ExceptionClear();
        env->DeleteLocalRef(cls);
        logError("jni: static method %s.%s%s not found", className, methodName, signature);
        return false;
    }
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

}  // namespace
#endif

JNIEnv* getEnv() {
#if defined(ENGINE_HAS_JNI_H)
    if (javaVM) {
        void* env = nullptr;
        if (javaVM->GetEnv(&env, JNI_VERSION_1_6) != JNI_OK || !env) {
            logError("jni: this thread is not attached to the Java VM");
            return nullptr;
        }
        return static_cast<JNIEnv*>(env);
    }
#endif
    thread_local JNIEnv env{&functionTable};
    return &env;
}

bool getStaticMethodInfo(StaticMethodInfo& info, const char* className, const char* methodName,
                         const char* signature) {
    JNIEnv* env = getEnv();
    if (!env) return false;
#if defined(ENGINE_HAS_JNI_H)
    if (javaVM) {
        if (!className || !methodName || !signature) {
            logError("jni: a class, method and signature are needed");
            return false;
        }
        return findInJavaVM(env, info, className, methodName, signature);
    }
#endif
    jclass cls = env->FindClass(className);
    if (!cls) {
        env->ExceptionClear();
        logError("jni: class %s not found", className ? className : "(null)");
        return false;
    }
    jmethodID method = env->GetStaticMethodID(cls, methodName, signature);
    if (!method) {
        env->ExceptionClear();
        env->DeleteLocalRef(cls);
        logError("jni: static method %s.%s%s not found", className, methodName ? methodName : "(null)",
                 signature ? signature : "");
        return false;
    }
    info.env = env;
    info.classID = cls;   // the stand-in's classes live as long as the process
    info.methodID = method;
    return true;
}

std::string toUtf8(JNIEnv* env, jstring text) {
    if (!env || !text) return "";
    const jsize length = env->GetStringLength(text);
    std::u16string chars(size_t(length), u'\0');
    if (length > 0) env->GetStringRegion(text, 0, length, reinterpret_cast<jchar*>(&chars[0]));
    return utf8FromUtf16(chars.data(), chars.size());
}

jstring newString(JNIEnv* env, const std::string& utf8) {
    if (!env) return nullptr;
    const std::u16string chars = utf16FromUtf8(utf8);
    return env->NewString(reinterpret_cast<const jchar*>(chars.data()), jsize(chars.size()));
}

void setStaticStringMethod(const std::string& className, const std::string& methodName,
                           StringMethod receiver) {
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

void callNative(NativeStringMethod native, const std::string& text) {
    JNIEnv* env = getEnv();
    if (!env) return;
    jstring s = newString(env, text);
    if (!s) {
        env->ExceptionClear();
        logError("jni: no String for a native call; nothing delivered");
        return;
    }
    native(env, nullptr, s);
    env->DeleteLocalRef(s);
}

size_t liveLocalStrings() { return threadState.strings.size(); }

}  // namespace jni
}  // namespace engine
