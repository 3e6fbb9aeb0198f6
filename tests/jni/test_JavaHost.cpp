// libreef.so under a real JVM: our Java program (JavaHostCheck.java) plays the game through the
// library under -Xcheck:jni, and any warning of the VM's checker fails the test.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "RunCommand.h"

namespace {

// The game runs in a separate process, so the exit code and the printed text are all there is to
// judge. The test skips itself when the build has no Java to run.
TEST(JavaHost, PlaysThroughTheLibraryCleanUnderTheJniChecker) {
#if !defined(REEF_JAVA)
    GTEST_SKIP() << "no JDK was found when this was built (install openjdk-17-jdk-headless): no Java host to test";
#elif defined(REEF_JAVA_SKIP)
    GTEST_SKIP() << REEF_JAVA_SKIP;
#else
    const std::string dir = std::string(REEF_BINARY_DIR) + "/tests/jni/";
    const std::string store = dir + "check-store.sqlite";
    // A store left by an earlier run would carry its values into this one. The result is ignored
    // because the file may not exist.
    std::remove(store.c_str());
    // REEF_JAVA_ENV is joined directly to the Java path, so it has to bring its own separator. The
    // VM replaces %p with its process id.
    const CommandResult run = runCommand(std::string(REEF_JAVA_ENV) + REEF_JAVA + " -Xcheck:jni -XX:ErrorFile=" + dir +
                                         "hs_err_%p.log -cp " REEF_HOST_JAR ":" REEF_CHECK_JAR
                                         " JavaHostCheck " REEF_SOURCE_DIR "/resources " + store);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("JavaHostCheck: all passed"), std::string::npos) << run.output;
    // These lines show that the run really reached the delivery from another thread and the host
    // method that throws.
    for (const char* line : {"an answer that arrived off the engine's thread is delivered now",
                             "NDKHelper: the host's RecieveCppMessage threw; the game goes on"})
        EXPECT_NE(run.output.find(line), std::string::npos) << line << " not in:\n" << run.output;
    // The checker can warn without changing the exit code, so the output is searched as well.
    for (const char* sign : {"WARNING", "FATAL ERROR", "Exception in thread", "hs_err"})
        EXPECT_EQ(run.output.find(sign), std::string::npos) << sign << " in:\n" << run.output;
#endif
}

}  // namespace
