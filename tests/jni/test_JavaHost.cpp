// libreef.so under a real JVM: our Java program (JavaHostCheck.java) plays the game through the
// library under -Xcheck:jni, one named check per VM, and any warning of the VM's checker fails
// the test.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "RunCommand.h"

namespace {

constexpr size_t kSome = size_t(-1);   // at least once

struct JavaCheck {
    const char* name;
    const char* environment;                             // before the VM's command: variables for this check
    std::vector<std::pair<const char*, size_t>> lines;   // each text, and how often it is in the output
};

void PrintTo(const JavaCheck& check, std::ostream* out) { *out << check.environment << check.name; }

// Unused where the build found no JDK (the test then only skips).
[[maybe_unused]] size_t occurrences(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

// What the library shows at the default level never holds a host's text.
const std::vector<std::pair<const char*, size_t>> kNoHostTexts = {{"HandleMessageNew", 0}, {"host: received", 0}};

std::vector<std::pair<const char*, size_t>> plus(std::vector<std::pair<const char*, size_t>> lines) {
    lines.insert(lines.end(), kNoHostTexts.begin(), kNoHostTexts.end());
    return lines;
}

const JavaCheck kChecks[] = {
    {"startRunAndStop", "", kNoHostTexts},
    {"purchaseAnsweredFromAnotherThread", "", kNoHostTexts},
    {"nativeAnswerFromAnotherThreadDuringARun", "", kNoHostTexts},
    {"nativeAnswerFromAnotherThreadBetweenRuns", "", kNoHostTexts},
    {"thousandsOfMessagesInOneRun", "", kNoHostTexts},
    // Once per kind a run: two runs throw the first kind, the second also throws another.
    {"listenerThatThrows", "",
     plus({{"NDKHelper: the host's RecieveCppMessage threw java.lang.IllegalStateException: a host that fails; "
            "the game goes on",
            2},
           {"NDKHelper: the host's RecieveCppMessage threw java.lang.UnsupportedOperationException: another kind; "
            "the game goes on",
            1}})},
    {"builtInTestHost", "", plus({{"host: buyGoods: pack 0 bought (test store)", 1}})},
    // At debug the host's texts are there: what the test host received, each answer handed over.
    {"builtInTestHost",
     "REEF_LOG=debug ",
     {{"host: received {\"calling_method_name\":\"userActions\"", kSome},
      {"NDKHelper>>>>> HandleMessageNew,methodParams: {\"to_group\"", kSome}}},
    // A level that is none is said once; the default holds.
    {"builtInTestHost", "REEF_LOG=loud ",
     plus({{"log: REEF_LOG=loud names no level (error, warning, info, debug); info is used", 1}})},
    {"stopAndStartRacingRunAndFrame", "", kNoHostTexts},
    {"producerAnsweringFlatOut", "", kNoHostTexts},
};

class JavaHost : public ::testing::TestWithParam<JavaCheck> {};

TEST_P(JavaHost, PlaysThroughTheLibraryCleanUnderTheJniChecker) {
#if !defined(REEF_JAVA)
    GTEST_SKIP() << "no JDK was found when this was built (install openjdk-17-jdk-headless): no Java host to test";
#elif defined(REEF_JAVA_SKIP)
    GTEST_SKIP() << REEF_JAVA_SKIP;
#else
    const JavaCheck& check = GetParam();
    const std::string dir = std::string(REEF_BINARY_DIR) + "/tests/jni/";
    const std::string store =
        dir + "check-store-" + check.name + std::to_string(std::string(check.environment).size()) + ".sqlite";
    const CommandResult run = runCommand(
        std::string(REEF_JAVA_ENV) + check.environment + REEF_JAVA + " -Xcheck:jni -XX:ErrorFile=" + dir +
        "hs_err_%p.log -cp " REEF_HOST_JAR ":" REEF_CHECK_JAR " JavaHostCheck " REEF_SOURCE_DIR "/resources " + store +
        " " + check.name);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("JavaHostCheck: all passed"), std::string::npos) << run.output;
    for (const auto& line : check.lines) {
        const size_t n = occurrences(run.output, line.first);
        if (line.second == kSome) {
            EXPECT_GT(n, 0u) << line.first << " not in:\n" << run.output;
        } else {
            EXPECT_EQ(n, line.second) << line.first << " in:\n" << run.output;
        }
    }
    for (const char* sign : {"WARNING", "FATAL ERROR", "Exception in thread", "hs_err"})
        EXPECT_EQ(run.output.find(sign), std::string::npos) << sign << " in:\n" << run.output;
    std::remove(store.c_str());
#endif
}

// The check's name, and the level it runs at when REEF_LOG sets one.
std::string checkName(const ::testing::TestParamInfo<JavaCheck>& check) {
    std::string name = check.param.name;
    const std::string environment = check.param.environment;
    const std::string prefix = "REEF_LOG=";
    if (environment.rfind(prefix, 0) == 0) {
        std::string level = environment.substr(prefix.size(), environment.find(' ') - prefix.size());
        level[0] = char(std::toupper(static_cast<unsigned char>(level[0])));
        name += "At" + level;
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Checks, JavaHost, ::testing::ValuesIn(kChecks), checkName);

}   // namespace
