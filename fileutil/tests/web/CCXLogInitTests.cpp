/*
 * Runs the logging start-up against a temporary home folder and checks which log file, level and
 * limits it ends up with. Settings come from constructor arguments, an XML level file and the
 * registry, and the tests change one source at a time to show which one wins. The logger is shared
 * by the whole process, so each test has to start from reset flags and remove the logger at its
 * end. Startup returns 0 on success and 1 when the log cannot be set up.
 */
#include "fileutil/web/CCXLogInit.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/registry/tests/TempHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

class LogInitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
        // HOME must point to the temporary folder before Startup, since the default log path is
        // built below it.
        setenv("HOME", home.Path().c_str(), 1);
        unsetenv("XDG_CONFIG_HOME");
        // Static, so a value set by an earlier test would still be there.
        CCXLogger::m_bFormatTimestamp = false;
    }
    void TearDown() override
    {
        // Drops the process-wide logger so that the next test does not inherit this one's file and
        // level.
        CCXLogger::Destroy();
        setenv("HOME", m_oldHome.c_str(), 1);
    }
    CCXLogInit Make(const char* logFile = "Vorbex Tavrel Admin.log", const char* levelFile = "TalmerAdminLogLevel.xml",
                    bool bannerAtInfo = true)
    {
        // The size limit is 20 MiB (20 * 1024 * 1024) with five backups; both apply unless the
        // level file gives others.
        return CCXLogInit("Vorbex Tavrel Admin", "5.6.0.209", "Notice line", logFile, levelFile, "Vorbex Tavrel\\Log\\",
                          bannerAtInfo, true, 20971520, 5, false);
    }
    static std::string Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static void Write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }
    TempHome home;
    std::string m_oldHome;
};

TEST_F(LogInitTest, DefaultsGoToTheDocumentsFolder)
{
    setenv("TAVREL_TEST_SECRET", "hunter2-secret", 1);
    CCXLogInit init = Make();
    ASSERT_EQ(init.Startup(), 0);
    std::string expected = home.Path() + "/Documents/Vorbex Tavrel/Log/Vorbex Tavrel Admin.log";
    EXPECT_EQ(init.GetLogFileName(), expected);
    EXPECT_EQ(init.GetLevel(), 3);
    EXPECT_EQ(init.GetMaxFileSize(), 20971520u);
    EXPECT_EQ(init.GetMaxBackupIndex(), 5);
    EXPECT_EQ(CCXLogger::m_nStatedLogLevel, 3);
    // Level 3 is error, so info lines are off, yet the start-up banner must still be found in the
    // file below.
    EXPECT_FALSE(CCXLogger::GetLogger()->LoggingAtLevel(CXLOG_INFO));
    CXLogPPInfo("an info line after start-up");
    // Shutdown writes the closing lines, so it has to run before the file is read.
    CCXLogInit::Shutdown("Vorbex Tavrel Admin");
    std::string log = Read(expected);
    const std::string logLine = "  Log File Path: " + expected;
    for (const char* line : {"Vorbex Tavrel Admin Start Up", "Notice line", "Start Time: ", "Version numbers:",
                             "  Vorbex Tavrel Admin Version: 5.6.0.209", "  Operating System: ",
                             "  Operating System Bits: ", logLine.c_str(),
                             "  Internet Explorer: WebKitGTK", "  Windows Media Player: ", "  DirectX: 0",
                             "Vorbex Tavrel Admin shut down", "Stop Time: "})
        EXPECT_NE(log.find(line), std::string::npos) << line;
    EXPECT_NE(log.find(std::string(80, '*')), std::string::npos);
    EXPECT_EQ(log.find("an info line after start-up"), std::string::npos);
    // The log reports system details, but a value placed in the environment must not show up in
    // it.
    EXPECT_EQ(log.find("hunter2-secret"), std::string::npos);
    unsetenv("TAVREL_TEST_SECRET");
}

TEST_F(LogInitTest, LevelFileGivenAsFullPath)
{
    std::string levelFile = home.Path() + "/levels.xml";
    std::string logFile = home.Path() + "/custom/logs/app.log";
    // The elements are found under any root name: Settings here, x in the tests below.
    Write(levelFile, "<Settings><LogLimits MaxFileSize=\"4096\" MaxBackupIndex=\"2\"/><LogLevel Level=\"Warn\"/>"
                     "<FormatDate Format=\"true\"/><LogFile Path=\"" + logFile + "\"/></Settings>");
    CCXLogInit init = Make("Vorbex Tavrel Admin.log", levelFile.c_str());
    ASSERT_EQ(init.Startup(), 0);
    EXPECT_EQ(init.GetLogFileName(), logFile);
    EXPECT_EQ(init.GetLevel(), 2);
    EXPECT_TRUE(CCXLogger::m_bFormatTimestamp);
    EXPECT_EQ(init.GetMaxFileSize(), 4096u);
    EXPECT_EQ(init.GetMaxBackupIndex(), 2);
    EXPECT_TRUE(fs::exists(logFile));

    // The log rolls at the size limit and keeps the backups it is told to.
    for (int i = 0; i < 400; ++i)
        CXLogPPWarn("a warning line that fills the log file until it rolls over");
    // 400 messages of 58 characters are at least 23200 bytes, more than five times the 4096 limit.
    // That is enough rolls for a third backup to appear if the limit of two were ignored.
    EXPECT_TRUE(fs::exists(logFile + ".1"));
    EXPECT_TRUE(fs::exists(logFile + ".2"));
    EXPECT_FALSE(fs::exists(logFile + ".3"));
}

TEST_F(LogInitTest, LevelTextsAndFormatFlag)
{
    struct Row {
        const char* text;
        int level;
    };
    // Case is ignored, and unknown or empty text gives the fallback passed as second argument.
    for (const Row& r : {Row{"debug", 0}, Row{"INFO", 1}, Row{"Warn", 2}, Row{"error", 3}, Row{"Fatal", 4},
                         Row{"verbose", 3}, Row{"", 3}})
        EXPECT_EQ(CCXLogInit::ParseLevel(r.text, 3), r.level) << r.text;

    std::string levelFile = home.Path() + "/levels.xml";
    Write(levelFile, "<x><FormatDate Format=\"yes\"/></x>");
    // Set to true first, so that false afterwards shows that Startup itself cleared it: yes does
    // not count as true.
    CCXLogger::m_bFormatTimestamp = true;
    CCXLogInit init = Make("Vorbex Tavrel Admin.log", levelFile.c_str());
    ASSERT_EQ(init.Startup(), 0);
    EXPECT_FALSE(CCXLogger::m_bFormatTimestamp);
}

TEST_F(LogInitTest, LogFolderThatCannotBeMadeStopsStartUp)
{
    // A regular file stands where a folder is needed, so the log folder cannot be created.
    Write(home.Path() + "/blocker", "a file, not a folder");
    std::string levelFile = home.Path() + "/levels.xml";
    Write(levelFile, "<x><LogFile Path=\"" + home.Path() + "/blocker/sub/app.log\"/></x>");
    CCXLogInit init = Make("Vorbex Tavrel Admin.log", levelFile.c_str());
    EXPECT_EQ(init.Startup(), 1);
    EXPECT_EQ(CCXLogger::GetLogger(), nullptr);
}

TEST_F(LogInitTest, RegistryNamesTheLevelFileAndAlwaysLogAtDebug)
{
    std::string levelFile = home.Path() + "/from-registry.xml";
    Write(levelFile, "<x><LogLevel Level=\"info\"/></x>");
    CCXLogInit init = Make();
    // The registry value has the level file's own name and holds its full path. It must be written
    // before Startup, which looks it up.
    ASSERT_TRUE(init.WriteString("TalmerAdminLogLevel.xml", levelFile.c_str()));
    ASSERT_EQ(init.Startup(), 0);
    EXPECT_EQ(init.GetLevel(), 1);

    init.ToggleAlwaysLogAtDebug();
    EXPECT_TRUE(init.IsAlwaysLogAtDebug());
    EXPECT_TRUE(CCXLogger::GetLogger()->LoggingAtLevel(CXLOG_DEBUG));
    // Switching off returns to level 1 from the file, not to the constructor's default of 3.
    init.ToggleAlwaysLogAtDebug();
    EXPECT_FALSE(init.IsAlwaysLogAtDebug());
    EXPECT_EQ(CCXLogger::GetLogger()->GetLogLevel(), 1);

    init.EnableAlwaysLogAtDebug();
    // Without the logger and with a new object, only the stored setting can bring debug back, and
    // it overrides the file's info level.
    CCXLogger::Destroy();
    CCXLogInit again = Make();
    ASSERT_EQ(again.Startup(), 0);
    EXPECT_EQ(CCXLogger::GetLogger()->GetLogLevel(), 0);
}

} // namespace
