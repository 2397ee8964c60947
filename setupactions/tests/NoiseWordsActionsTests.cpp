#include "SessionFixture.h"

#include "setupactions/CNoiseWordsActions.h"
#include "setupactions/SetupActions.h"

#include <fstream>

namespace fs = std::filesystem;

using NoiseWordsTests = SessionFixture;

TEST_F(NoiseWordsTests, FolderFromTheCaseRoot)
{
    struct Case {
        const char* caseRoot;
        const char* logged;
        std::optional<std::string> target;
    } cases[] = {
        {"D:\\Data\\Cases\\", "CASE_ROOT: D:\\Data\\Cases", "D:\\Data\\Data"},
        {"D:\\Cases", "CASE_ROOT: D:\\Cases", "D:\\D:"},
        {"Cases", "CASE_ROOT: Cases", std::nullopt},
        {"\\\\server\\share\\Cases", "CASE_ROOT: server\\share\\Cases", "server\\share\\share"},
        {"D:\\Data\\\\Cases", "CASE_ROOT: D:\\Data\\\\Cases", std::nullopt},
        {"\\\\\\", "CASE_ROOT: ", std::nullopt},
        {"", "CASE_ROOT: ", std::nullopt},
    };
    for (const auto& c : cases) {
        MsiHandleOwner session(MsiStandInOpenSession(m_root.c_str()));
        auto state = CMsiSession::FromHandle(session.Get());
        state->Prime("CASE_ROOT", c.caseRoot);
        EXPECT_EQ(GetNoiseWordsPath(session.Get()), 0u) << c.caseRoot;
        EXPECT_EQ(state->LogLines(), std::vector<std::string>{c.logged}) << c.caseRoot;
        EXPECT_EQ(state->TargetPath("NOISE_WORDS"), c.target) << c.caseRoot;
    }
    SetInstallHandle(Handle());
}

TEST_F(NoiseWordsTests, WithoutASessionTheCaseRootCannotBeRead)
{
    EXPECT_EQ(GetNoiseWordsPath(0), ERROR_INVALID_HANDLE);
}

TEST_F(NoiseWordsTests, MigrationCopiesTheEarlierScripts)
{
    EXPECT_EQ(MigrateGlobalSettings(Handle()), 0u);
    EXPECT_EQ(Log(), (std::vector<std::string>{"> MigrateGlobalSettings()", "No script files found for migration.",
                                               "< MigrateGlobalSettings()"}));

    ASSERT_EQ(MsiStandInAddComponent(CNoiseWordsActions::kEarlierProduct, CNoiseWordsActions::kScriptComponent,
                                     "/old/Scripts/global.js"), ERROR_SUCCESS);
    m_session->Prime("CustomActionData", "/new/Scripts");
    EXPECT_EQ(MigrateGlobalSettings(Handle()), 0u);
    EXPECT_TRUE(Logged("The script folder " + m_root + "/old/Scripts was not found."));

    fs::create_directories(m_root + "/old/Scripts"); // empty: nothing to copy, no error
    EXPECT_EQ(MigrateGlobalSettings(Handle()), 0u);
    EXPECT_TRUE(fs::is_empty(m_root + "/new/Scripts"));

    fs::create_directories(m_root + "/old/Scripts/more");
    std::ofstream(m_root + "/old/Scripts/global.js") << "new";
    std::ofstream(m_root + "/old/Scripts/more/extra.js") << "extra";
    std::ofstream(m_root + "/new/Scripts/global.js") << "older text";
    EXPECT_EQ(MigrateGlobalSettings(Handle()), 0u);
    EXPECT_EQ(fs::file_size(m_root + "/new/Scripts/global.js"), 3u);
    EXPECT_EQ(fs::file_size(m_root + "/new/Scripts/more/extra.js"), 5u);
    EXPECT_EQ(std::distance(fs::directory_iterator(m_root + "/new/Scripts"), fs::directory_iterator()), 2);
    for (const auto& line : Log())
        EXPECT_EQ(line.find("ERROR"), std::string::npos) << line;

    m_session->Prime("CustomActionData", "Q:\\Unmapped");
    EXPECT_EQ(MigrateGlobalSettings(Handle()), 0u);
    EXPECT_TRUE(Logged("ERROR: Failed to copy files from " + m_root + "/old/Scripts/* to Q:\\Unmapped"));
    m_session->Prime("CustomActionData", std::string(300, 'x'));
    EXPECT_EQ(MigrateGlobalSettings(Handle()), 0u);
    EXPECT_TRUE(Logged("QV_ERROR: MigrateGlobalSettings:55, 234"));
}
