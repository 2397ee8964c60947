/*
 * Checks how the rule classes answer when a database's version differs from the expected 1.29,
 * which texts they produce, and how backup files are named. Each row of the main table builds one
 * rules object, sets the versions, asks for the answer and compares answer, text and backup flag.
 * The expected answers show the pattern: a higher minor version such as 1.30 is accepted, a higher
 * major version is refused, and an older version is asked about, upgraded or refused depending on
 * the class. No database is opened.
 */
#include "foundation/text/LString.h"
#include "platform/devkitcx/CCXLogger.h"
#include "repositorydb/database/CRepositoryDB.h"
#include "repositorydb/schema/RepositoryUpgradeRules.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using Rules = _IVersionUpgrade::IVersionUpgradeRules;

namespace {
// The rules compared as CRepositoryDB::Upgrade sets them: expected 1.29, bounds 0 and 1.
Rules::ECanUpgradeResponse Answer(Rules& rules, unsigned major, unsigned minor, std::string& text)
{
    // Both versions have to be set before CanUpgrade, which compares them and hands its message
    // back through text.
    rules.SetVersion(major, minor);
    rules.SetExpectedVersion(1, 29, 0, 1);
    return rules.CanUpgrade(text);
}

// A printf pattern whose two %d take the row's major and minor version, so 1.28 gives "(1.28)" at
// the end.
const char* kTech = "Technical support information: The expected database version is (1.29). The database version "
                    "that needs to be upgraded is (%d.%d).";
} // namespace

TEST(RepositoryUpgradeRules, AnswersOfEveryRuleClass)
{
    using Make = std::function<std::unique_ptr<CBaseRepositoryDBUpgradeRules>()>;
    // Factories rather than finished objects, so each row starts with fresh rules and no version
    // or flag carries over from the row before.
    const Make primary = [] { return std::make_unique<CRepositoryDBUpgradeRulesForPrimaryClients>("HOST"); };
    const Make tertiary = [] { return std::make_unique<CRepositoryDBUpgradeRulesForTertiaryClients>(); };
    const Make remote = [] { return std::make_unique<CRepositoryDBUpgradeRulesForRemoteServers>(); };
    const Make seeking = [] { return std::make_unique<CRepositoryDBUpgradeRulesForClientsSeekingRepositories>("H"); };
    const Make dravon = [] { return std::make_unique<CRepositoryDBUpgradeRulesForDravon>("H"); };
    struct Row {
        const char* rules;
        Make make;
        unsigned major, minor;
        Rules::ECanUpgradeResponse answer;
        const char* textStart; // empty: no text
        // The backup flag belongs to the class and not to the version: it is the same in all rows
        // of one class, even where no upgrade is needed.
        bool backup;
    } rows[] = {
        {"primary", primary, 1, 20, Rules::eAskUser, "HOST\r\n\r\nYou are attempting", true},
        {"primary", primary, 0, 5, Rules::eAskUser, "HOST\r\n\r\nYou are attempting", true},
        {"primary", primary, 2, 0, Rules::eCannotUse, "Cannot access the Repository because it has been created", true},
        {"primary", primary, 1, 30, Rules::eNoUpgradeRequired, "", true},
        {"primary", primary, 1, 29, Rules::eNoUpgradeRequired, "", true},
        {"tertiary", tertiary, 1, 28, Rules::eCannotUse, " cannot connect to the Vorbex Tavrel Repository", true},
        {"tertiary", tertiary, 0, 7, Rules::eCannotUse, " cannot connect to the Vorbex Tavrel Repository", true},
        {"tertiary", tertiary, 1, 30, Rules::eNoUpgradeRequired, "", true},
        {"remote", remote, 1, 20, Rules::eUpgrade, "", false},
        {"remote", remote, 0, 9, Rules::eCannotUse, " cannot connect", false},
        {"remote", remote, 3, 1, Rules::eCannotUse, "Cannot access the Repository because it has been", false},
        {"seeking", seeking, 1, 29, Rules::eNoUpgradeRequired, "", true},
        {"seeking", seeking, 1, 2, Rules::eCannotUse, " cannot connect", true},
        {"dravon", dravon, 2, 0, Rules::eCannotUse, "Cannot access the Repository because it is a newer version", false},
        {"dravon", dravon, 1, 3, Rules::eCannotUse, "The Repository cannot be accessed because it requires", false},
        {"dravon", dravon, 1, 31, Rules::eNoUpgradeRequired, "", false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.rules) + " " + std::to_string(r.major) + "." + std::to_string(r.minor));
        auto rules = r.make();
        std::string text;
        EXPECT_EQ(r.answer, Answer(*rules, r.major, r.minor, text));
        EXPECT_EQ(r.backup, rules->HasFlag(Rules::eBackupFirst));
        // Searching for an empty string would succeed in any text, so rows without a text are
        // compared for equality and skip the search below.
        if (*r.textStart == 0) {
            EXPECT_EQ("", text);
            continue;
        }
        // The text is searched for anywhere and not just at the start, because some expected
        // pieces, such as " cannot connect", begin in the middle of a sentence.
        EXPECT_NE(std::string::npos, text.find(r.textStart)) << text;
        if (r.answer == Rules::eCannotUse && r.major == 1) { // the refusal ends with the technical information
            EXPECT_NE(std::string::npos, text.find(QVFC::LString::Formatted(kTech, r.major, r.minor).c_str())) << text;
        }
    }
}

TEST(RepositoryUpgradeRules, QuestionTextsByCode)
{
    // With a null host and no repository name the question has no heading and begins directly with
    // its first sentence.
    CRepositoryDBUpgradeRulesForPrimaryClients rules(nullptr);
    std::string text;
    rules.GetRequiresPromptText(Rules::eMinorOlder, text, {});
    EXPECT_EQ("You are attempting to open a previous version of the Repository that requires an upgrade.\r\n\r\nBefore "
              "upgrading data, the upgrade procedure will create a backup. Consult the installation guide for the "
              "backup location.\r\n\r\nWhen the upgrade completes, all users who could access the Repository "
              "previously will continue to have access.\r\n\r\nDo you want to continue?",
              text);
    rules.m_strHostText = "SRV";
    rules.m_strRepositoryName = "Firm";
    rules.m_strClientName = "Viewer";
    rules.GetRequiresPromptText(Rules::eMajorOlder, text, {});
    // A position of 0 means the text begins with this piece. Host and name are joined as "SRV:
    // Firm", and the client's name is worked into the first sentence.
    EXPECT_EQ(0u, text.find("SRV: Firm\r\n\r\nYou are attempting to open a previous version of the Repository that "
                            "requires an upgrade before Viewer can open it.\r\n"));
    EXPECT_NE(std::string::npos, text.find("must upgrade the client software in order to have access."));
    rules.m_strHostText.clear();
    rules.GetRequiresPromptText(Rules::eMajorOlder, text, {});
    // Without a host the name stands alone, with no leftover colon in front of it.
    EXPECT_EQ(0u, text.find("Firm\r\n\r\nYou are"));

    // Reset empties host and name, the flags stay.
    rules.m_strHostText = "SRV";
    rules.SetFlag(Rules::eOtherUsers, true);
    rules.Reset();
    EXPECT_EQ("", rules.m_strHostText);
    EXPECT_EQ("", rules.m_strRepositoryName);
    EXPECT_TRUE(rules.HasFlag(Rules::eOtherUsers));
}

TEST(RepositoryBackupName, StampOfTheLocalTime)
{
    // Only the fields the stamp uses are set. tm_year counts from 1900, so 124 is 2024, and
    // tm_yday counts from 0, so 64 is written as day 065. The name then reads 2024, 065, 14, 07,
    // 09, each part padded to a fixed width.
    std::tm t{};
    t.tm_year = 124;
    t.tm_yday = 64; // 5 March 2024
    t.tm_hour = 14;
    t.tm_min = 7;
    t.tm_sec = 9;
    EXPECT_EQ("UNKNOWN_1_20_2024065140709.bak", CRepositoryDB::FormatBackupName("UNKNOWN", 1, 20, t));
    // The last day of a leap year: index 365 becomes day 366, and hour 0 is still written as two
    // digits.
    t.tm_yday = 365;
    t.tm_hour = 0;
    EXPECT_EQ("Firm_0_5_2024366000709.bak", CRepositoryDB::FormatBackupName("Firm", 0, 5, t));
}
