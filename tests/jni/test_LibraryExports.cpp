// libreef.so shows a Java host its JNI entry points and nothing else.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "RunCommand.h"

namespace {

// Compares whole sets, so an extra symbol fails the test just as a lost one does.
TEST(LibraryExports, OnlyTheJniEntryPointsAreExported) {
#ifndef REEF_LIBREEF
    GTEST_SKIP() << "no JDK was found when this was built (install openjdk-17-jdk-headless): no libreef.so";
#else
    const CommandResult nm = runCommand(std::string(REEF_NM) + " -D --defined-only " REEF_LIBREEF);
    ASSERT_EQ(nm.status, 0) << nm.output;
    std::set<std::string> symbols;
    std::istringstream lines(nm.output);
    for (std::string line; std::getline(lines, line);) {
        // Keeps what follows the last space: "0000000000001139 T JNI_OnLoad" gives "JNI_OnLoad".
        // Without a space, npos + 1 wraps to 0 and the whole line is kept.
        const std::string name = line.substr(line.find_last_of(' ') + 1);
        symbols.insert(name);
    }
    // JNI finds native methods by these names, built from package, class and method, so renaming
    // any of those on the Java side changes this list.
    const std::set<std::string> expected = {
        "JNI_OnLoad",
        "Java_com_quorvex_bridge_HostBridge_CPPNativeCallHandler",
        "Java_com_quorvex_bridge_NativeGame_frame",
        "Java_com_quorvex_bridge_NativeGame_openWindow",
        "Java_com_quorvex_bridge_NativeGame_run",
        "Java_com_quorvex_bridge_NativeGame_start",
        "Java_com_quorvex_bridge_NativeGame_stop",
    };
    EXPECT_EQ(symbols, expected) << nm.output;
#endif
}

}   // namespace
