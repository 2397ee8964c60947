#include "CorvantisDB/schema/VersionUpgrade.h"
#include "platform/devkitcx/CCXLogger.h"

#include <gtest/gtest.h>

using namespace _IVersionUpgrade;
using Rules = IVersionUpgradeRules;

TEST(VersionUpgrade, ComparesWithExpectedVersionAndBounds)
{
    struct Case {
        unsigned major, minor, upper, lower;
        Rules::EVersionCompare compare;
        Rules::ECanUpgradeResponse response;
    } cases[] = {
        {7, 3, 0, 0x7FFFFFFF, Rules::eAcceptable, Rules::eNoUpgradeRequired},
        {7, 2, 0, 0x7FFFFFFF, Rules::eMinorOlder, Rules::eUpgradeNotPermitted},
        {7, 4, 0, 0x7FFFFFFF, Rules::eMinorNewer, Rules::eNoUpgradeRequired},
        {8, 0, 0, 0x7FFFFFFF, Rules::eMajorNewer, Rules::eUpgradeNotPermitted},
        {6, 9, 0, 0x7FFFFFFF, Rules::eMajorOlder, Rules::eUpgradeNotPermitted},
        {8, 0, 8, 0x7FFFFFFF, Rules::eAcceptable, Rules::eNoUpgradeRequired},
        {9, 0, 8, 0x7FFFFFFF, Rules::eMajorNewer, Rules::eUpgradeNotPermitted},
        {5, 0, 0, 5, Rules::eAcceptable, Rules::eNoUpgradeRequired},
        {6, 1, 0, 5, Rules::eAcceptable, Rules::eNoUpgradeRequired},
        {4, 0, 0, 5, Rules::eMajorOlder, Rules::eUpgradeNotPermitted},
    };
    for (const Case& c : cases) {
        CDBUpgradeRules rules(0);
        rules.SetVersion(c.major, c.minor);
        rules.SetExpectedVersion(7, 3, c.upper, c.lower);
        EXPECT_EQ(rules.Compare(), c.compare) << c.major << "." << c.minor;
        std::string message;
        EXPECT_EQ(rules.CanUpgrade(message), c.response) << c.major << "." << c.minor;
        if (c.response == Rules::eUpgradeNotPermitted)
            EXPECT_EQ(message, "An upgrade cannot be performed for the specified database. Upgrade actions are not "
                               "permitted in the current context.\r\nThe specified database requires an upgrade "
                               "which is not permitted in the current context.\r\nThis issue may typically be "
                               "resolved by accessing the database with the primary client application.");
        else
            EXPECT_EQ(message, "");
    }
}

TEST(VersionUpgrade, VersionsNeverSetAreReported)
{
    CDBUpgradeRules rules(0);
    unsigned long major = 9, minor = 9, upper = 1, lower = 1;
    EXPECT_FALSE(rules.GetVersion(major, minor));
    EXPECT_EQ(major, 0u);
    EXPECT_FALSE(rules.GetExpectedVersion(major, minor, &upper, &lower));
    EXPECT_EQ(upper, 1u);
    rules.SetExpectedVersion(1, 29, 2, 1);
    EXPECT_TRUE(rules.GetExpectedVersion(major, minor, &upper, nullptr));
    EXPECT_EQ(major, 1u);
    EXPECT_EQ(minor, 29u);
    EXPECT_EQ(upper, 2u);
    EXPECT_EQ(rules.GetVersionInfoText(), "Technical support information: The expected database version is (1.29). "
                                          "The database version that needs to be upgraded is (0.0).");
}

TEST(VersionUpgrade, ResourceVersionAtLeast)
{
    CUpgradableResource r;
    EXPECT_FALSE(r.IsVersionAtLeast(5, 0));
    EXPECT_TRUE(r.IsVersionAtLeast(0, 0));
    r.SetResourceVersion(5, 0);
    EXPECT_TRUE(r.IsVersionAtLeast(5, 0));
    r.SetResourceVersion(4, 99);
    EXPECT_FALSE(r.IsVersionAtLeast(5, 0));
    r.SetResourceVersion(6, 0);
    EXPECT_TRUE(r.IsVersionAtLeast(5, 0));
    EXPECT_FALSE(r.IsVersionAtLeast(6, 1));
}

TEST(VersionUpgrade, FlagsResetToTheirConstructedValue)
{
    auto rules = std::make_shared<CDBUpgradeRules>(8);
    rules->SetFlag(4, true);
    EXPECT_TRUE(rules->HasFlag(4));
    rules->SetFlag(8, false);
    EXPECT_FALSE(rules->HasFlag(8));
    IDatabaseUpgradeCallBackDefault callback(rules);
    EXPECT_TRUE(callback.IsBackupRequired());
    callback.ResetRules();
    EXPECT_FALSE(rules->HasFlag(4));
    EXPECT_TRUE(callback.IsVersionLocked());

    IDatabaseUpgradeCallBackDefault none(nullptr);
    none.SetBackupRequired(true);
    EXPECT_FALSE(none.IsBackupRequired());
    EXPECT_EQ(none.GetBackupFile(), "");
}

TEST(VersionUpgrade, BackupFailedMessage)
{
    IDatabaseUpgradeCallBackDefault callback(nullptr);
    EXPECT_EQ(callback.GetBackupFailedMessage(nullptr, nullptr),
              "The backup operation has failed: Unknown error\r\n\nProceeding without a backup means you will be "
              "unable to recover the previous version of this resource.\r\n\nWould you like to proceed?");
    const std::string named = callback.GetBackupFailedMessage("disk full", "Case A");
    EXPECT_NE(named.find("failed: disk full\r\n"), std::string::npos);
    EXPECT_NE(named.find("this resource [Case A]."), std::string::npos);
}

TEST(VersionUpgrade, DefaultCallbackAcceptsOnlyWhatNeedsNoUpgrade)
{
    auto sink = std::make_shared<CCXMemorySink>();
    CCXLogger::InitLoggerWithSink(sink, CXLOG_DEBUG);
    auto rules = std::make_shared<CDBUpgradeRules>(0);
    IDatabaseUpgradeCallBackDefault callback(rules);
    CUpgradableResource resource;
    EXPECT_TRUE(callback.Process(&resource, 1, 30, 1, 29, "backup.bak", 0, 0x7FFFFFFF));
    EXPECT_EQ(rules->GetBackupFile(), "backup.bak");
    EXPECT_EQ(callback.GetMessageText(), "");
    EXPECT_FALSE(callback.Process(&resource, 1, 28, 1, 29, "", 0, 0x7FFFFFFF));
    EXPECT_NE(callback.GetMessageText().find("An upgrade cannot be performed"), std::string::npos);
    bool errorLogged = false;
    for (auto& line : sink->Lines())
        errorLogged |= line.level == CXLOG_ERROR && line.text.find("An upgrade cannot be performed") == 0;
    EXPECT_TRUE(errorLogged);
    // A further check starts with an empty message.
    EXPECT_TRUE(callback.Process(&resource, 1, 29, 1, 29, "", 0, 0x7FFFFFFF));
    EXPECT_EQ(callback.GetMessageText(), "");
    IDatabaseUpgradeCallBackDefault bare(nullptr);
    EXPECT_FALSE(bare.Process(&resource, 1, 29, 1, 29, "", 0, 0));
    CCXLogger::Destroy();
}
