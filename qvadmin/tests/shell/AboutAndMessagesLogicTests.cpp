// The About box's logic without a repository (the trace mask kept in the settings, the view of
// the log).
#include "qvadmin/shell/CAboutLogic.h"

#include "fileutil/tests/support/ScriptedUIServices.h"
#include "foundation/settings/LRegKey.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/registry/tests/TempHome.h"
#include "qvadmin/base/CFirmInformationClient.h"
#include "qvadmin/document/CAdminDoc.h"
#include "qvadmin/tests/support/FakeHostedServices.h"

#include <gtest/gtest.h>

#include <climits>


namespace {

int StoredMask()
{
    QVFC::LRegKey key(HKEY_CURRENT_USER, CAdminDoc::kSettingsKey, false, false, true);
    return key.ReadInt("TraceLogMask", INT_MIN);
}

void StoreMask(int mask)
{
    QVFC::LRegKey key(HKEY_CURRENT_USER, CAdminDoc::kSettingsKey, false, true);
    ASSERT_TRUE(key.WriteInt("TraceLogMask", mask));
}

} // namespace

TEST(AboutLogic, WithoutARepositoryAndWithAMissingMaskWhichIsWrittenAtOnce)
{
    TempHome home;
    uitest::CScriptedUIServices ui;
    CAboutLogic logic(nullptr);
    logic.OnInitDialog();
    EXPECT_EQ(logic.VersionText(), "Version: 5.6.0.209");
    EXPECT_EQ(logic.Caption(), "Vorbex Tavrel Administration");
    EXPECT_EQ(logic.GroupCaption(), "Repository Details - No repository open");
    EXPECT_EQ(logic.RepositoryId(), "");
    EXPECT_EQ(logic.RepositoryVersion(), "");
    // Created on opening even though the box is then cancelled (no OnOK).
    EXPECT_EQ(StoredMask(), 17);
    EXPECT_EQ(logic.m_nTraceMaskRead, 17);
    EXPECT_EQ(logic.m_nTraceMask, 17);
}

TEST(AboutLogic, CtrlClickSwitchesTheMaskAndOkStoresOnlyAChange)
{
    TempHome home;
    StoreMask(255);
    CAboutLogic logic(nullptr);
    logic.OnInitDialog();
    EXPECT_EQ(logic.m_nTraceMaskRead, 255);
    logic.OnIconClick(false);
    EXPECT_EQ(logic.m_nTraceMask, 255);
    logic.OnIconClick(true);
    EXPECT_EQ(logic.m_nTraceMask, 17);
    logic.OnIconClick(true);
    EXPECT_EQ(logic.m_nTraceMask, 255);
    // Unchanged: OK leaves the setting as another program may have put it since.
    StoreMask(40);
    logic.OnOK();
    EXPECT_EQ(StoredMask(), 40);
    logic.OnIconClick(true);
    logic.OnOK();
    EXPECT_EQ(StoredMask(), 17);

    // Any other stored mask goes to 17 on the first switch.
    StoreMask(3);
    CAboutLogic other(nullptr);
    other.OnInitDialog();
    other.OnIconClick(true);
    EXPECT_EQ(other.m_nTraceMask, 17);
}

TEST(AboutLogic, AHostedInstallationSaysSoAndShowsNoIdentifier)
{
    TempHome home;
    SetHostedServicesProvider(std::make_shared<admintest::FakeHostedServices>());
    CFirmInformationClient::ReleaseInstance();
    CAboutLogic logic(nullptr);
    logic.OnInitDialog();
    EXPECT_EQ(logic.Caption(), "Vorbex Tavrel Administration Hosted");
    EXPECT_FALSE(logic.ShowsRepositoryId());
    CFirmInformationClient::ReleaseInstance();
    SetHostedServicesProvider(nullptr);

    CAboutLogic plain(nullptr);
    plain.OnInitDialog();
    EXPECT_EQ(plain.Caption(), "Vorbex Tavrel Administration");
    EXPECT_TRUE(plain.ShowsRepositoryId());
    CFirmInformationClient::ReleaseInstance();
}

TEST(AboutLogic, VersionTextsAndTheLogView)
{
    EXPECT_EQ(CAboutLogic(nullptr, "7.1").VersionText(), "Version: 7.1.0.0");
    EXPECT_EQ(CAboutLogic(nullptr, "").VersionText(), "Version: 0.0.0.0");

    uitest::CScriptedUIServices ui;
    auto sink = std::make_shared<CCXMemorySink>();
    CCXLogger::InitLoggerWithSink(sink, CXLOG_ERROR);
    CAboutLogic logic(nullptr);
    EXPECT_FALSE(logic.ShowsViewButton()); // errors only: no warnings to view
    CCXLogger::GetLogger()->SetLogLevel(CXLOG_WARN);
    EXPECT_TRUE(logic.ShowsViewButton());
    // A logger without a file has nothing to open.
    EXPECT_EQ(logic.LogFileToView(), "");
    ASSERT_EQ(ui.CallsOf("MessageBox").size(), 1u);
    EXPECT_EQ(ui.CallsOf("MessageBox")[0].text, "Log file path is not accessable.");
    CCXLogger::Destroy();
}
