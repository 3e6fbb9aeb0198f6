#include "engine/Jni.h"

#include "JniParts.h"
#include "engine/Platform.h"

namespace engine {
namespace jni {
namespace {

constexpr char32_t REPLACEMENT = 0xFFFD;

}   // namespace

std::u16string utf16FromUtf8(const std::string& utf8) {
    std::u16string out;
    out.reserve(utf8.size());
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const size_t n = utf8.size();
    for (size_t i = 0; i < n;) {
        const unsigned char b = p[i];
        // The high bits of the first byte give the length: 0xC3 >> 5 is 6, so two bytes. A
        // continuation byte, or 0xF8 and above, gives 0 and is refused.
        size_t length = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        char32_t c = length == 1 ? b : length == 2 ? b & 0x1F : length == 3 ? b & 0x0F : b & 0x07;
        bool ok = length != 0 && i + length <= n;
        for (size_t k = 1; ok && k < length; ++k) {
            ok = (p[i + k] & 0xC0) == 0x80;
            c = (c << 6) | (p[i + k] & 0x3F);
        }
        // The smallest value each length may encode, indexed by length: 0xC0 0x80 decodes to 0,
        // below 0x80, so it is refused as overlong.
        static const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (ok && (c < least[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))) ok = false;
        if (!ok) {
            out.push_back(char16_t(REPLACEMENT));
            // Only one byte is skipped, so a good character right after a broken sequence is kept:
            // 0xE2 0x41 gives U+FFFD and then A.
            ++i;
            continue;
        }
        if (c >= 0x10000) {
            // U+1F600 less 0x10000 is 0xF600: its upper ten bits give 0xD83D, its lower ten
            // 0xDE00.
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

namespace {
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

}   // namespace

std::string utf8FromUtf16(const char16_t* chars, size_t n) {
    std::string out;
    out.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        char32_t c = chars[i];
        // The bound is tested before the next unit is read, so a high surrogate at the very end
        // counts as a lone one.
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

JNIEnv* getEnv() {
#if defined(ENGINE_HAS_JNI_H)
    if (getJavaVM()) return javaVMEnv();
#endif
    return standInEnv();
}

bool underJavaVM() {
#if defined(ENGINE_HAS_JNI_H)
    return getJavaVM() != nullptr;
#else
    return false;
#endif
}

bool lookUpStaticMethod(JNIEnv* env, const char* className, const char* methodName, const char* signature, jclass& cls,
                        jmethodID& method) {
    cls = env->FindClass(className);
    if (!cls) {
        // A failed FindClass leaves an exception pending, and few JNI calls are allowed until it
        // is cleared.
        env->ExceptionClear();
        logError("jni: class %s not found", className);
        return false;
    }
    method = env->GetStaticMethodID(cls, methodName, signature);
    if (!method) {
        env->ExceptionClear();
        // The reference is released here, so `cls` must not be used after a false return.
        env->DeleteLocalRef(cls);
        logError("jni: static method %s.%s%s not found", className, methodName, signature);
        return false;
    }
    return true;
}

bool getStaticMethodInfo(StaticMethodInfo& info, const char* className, const char* methodName, const char* signature) {
    JNIEnv* env = getEnv();
    if (!env) return false;
    if (!className || !methodName || !signature) {
        logError("jni: a class, method and signature are needed");
        return false;
    }
#if defined(ENGINE_HAS_JNI_H)
    if (getJavaVM()) return findInJavaVM(env, info, className, methodName, signature);
#endif
    return findInStandIn(env, info, className, methodName, signature);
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
    // The length goes along with the characters, so a zero inside the text does not end the
    // String.
    return env->NewString(reinterpret_cast<const jchar*>(chars.data()), jsize(chars.size()));
}

std::string takeException(JNIEnv* env) {
    if (!env || !env->ExceptionCheck()) return "";
#if defined(ENGINE_HAS_JNI_H)
    if (getJavaVM()) return takeJavaException(env);
#endif
    env->ExceptionClear();
    return "an exception";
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
    // The second argument is null, so a native called this way must not use it.
    native(env, nullptr, s);
    // A local reference otherwise lasts until control returns to Java, so a long native loop would
    // pile them up.
    env->DeleteLocalRef(s);
}

}   // namespace jni
}   // namespace engine
