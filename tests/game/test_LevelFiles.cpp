// The level files read once a process: a level asks again and gets the file as parsed before; a
// file written anew, another one found first, one gone and a reset are read again.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>

#include <tinyxml2.h>

#include "LevelFileUtil.h"
#include "LevelFiles.h"
#include "LevelHeader.h"
#include "engine/Engine.h"

using namespace engine;

namespace {

class LevelFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::instance().reset();
        setLogSink([this](const std::string& line) { logLines.push_back(line); });
        paths = FileUtils::instance().getSearchPaths();
        for (const char* name : {"a", "b"}) std::filesystem::create_directories(dir + name);
        FileUtils::instance().setSearchPaths({dir + "a/", dir + "b/"});
    }
    void TearDown() override {
        FileUtils::instance().setSearchPaths(paths);
        std::filesystem::remove_all(dir);
        Director::instance().reset();
        setLogSink(nullptr);
    }
    void write(const std::string& where, int moves) {
        std::ofstream(dir + where + "/target.xml")
            << "<levels><level id=\"3\" moves=\"" << moves << "\" rand=\"abc\" sleep=\"0\"><a>5</a></level></levels>";
    }
    int moves() {
        LevelHeader header;
        return LevelHeader::read(3, header) ? header.moves : -1;
    }
    // Tests run in processes of their own at once: each has its own directory.
    const std::string dir = ::testing::TempDir() + "reef-level-files-" + std::to_string(::getpid()) + "/";
    std::vector<std::string> paths;
    std::vector<std::string> logLines;
};

TEST_F(LevelFilesTest, ReadsAFileOnceAndAgainWhenItChanges) {
    write("b", 12);
    const auto first = LevelFiles::instance().file("target.xml");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(moves(), 12);
    EXPECT_EQ(LevelFiles::instance().file("target.xml"), first) << "asked again, the same file as read";

    write("b", 345);   // written anew: another size
    EXPECT_EQ(moves(), 345);
    write("a", 7);   // found first now
    EXPECT_EQ(moves(), 7);
    std::filesystem::remove(dir + "a/target.xml");
    EXPECT_EQ(moves(), 345);
    const auto kept = LevelFiles::instance().file("target.xml");
    Director::instance().reset();
    EXPECT_NE(LevelFiles::instance().file("target.xml"), kept) << "a reset reads the files again";
}

TEST_F(LevelFilesTest, AFileThatIsNotXmlHasNoRoot) {
    std::ofstream(dir + "b/target.xml") << "<levels><level id=\"3\"";
    const auto file = LevelFiles::instance().file("target.xml");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->root(), nullptr);
    logLines.clear();
    EXPECT_EQ(moves(), -1);
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_NE(logLines[0].find("not readable XML"), std::string::npos) << logLines[0];
}

}   // namespace
