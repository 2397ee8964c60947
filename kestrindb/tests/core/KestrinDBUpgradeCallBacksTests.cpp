/*
 * Checks the rules that decide whether a case database may be upgraded, and the call-backs that
 * act on the decision. A rules object receives flags, the version found and the version expected,
 * then answers with a code and possibly a text for the user. A call-back asks its rules, records
 * the comparison and the answer, and runs the upgrader on the database if the answer allows it. A
 * fake database stands at the end of that path and records what it was asked to do.
 */
#include "kestrindb/core/KestrinDBUpgradeCallBacks.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/resources/Resources.h"

#include <gtest/gtest.h>

#include <functional>

using namespace KestrinDBUpgradeCallBacks;
using Rules = _IVersionUpgrade::IVersionUpgradeRules;

namespace {
constexpr uint32_t L = Rules::eVersionLocked, O = Rules::eOtherUsers, R = Rules::eRemoteAccess;

// Loads the expected message from the resources, so the tables can name string ids instead of
// repeating texts. An id that cannot be loaded fails the test here.
std::string S(unsigned id)
{
    std::string text;
    EXPECT_TRUE(LoadResourceString(id, text)) << id;
    return text;
}

// Flags and both versions must be set before CanUpgrade, which judges by them. The expected
// version is 5.2, so 4.0 is a major upgrade, 5.1 a minor one, and 5.3 and 6.0 are newer.
Rules::ECanUpgradeResponse Answer(Rules& rules, unsigned major, unsigned minor, uint32_t flags, std::string& text)
{
    rules.SetFlags(flags);
    rules.SetVersion(major, minor);
    rules.SetExpectedVersion(5, 2, 5, 5);
    return rules.CanUpgrade(text);
}

// A case database of the tests: records what the upgrade asked of it.
class FakeCaseDB : public _IVersionUpgrade::CUpgradableResource, public ICaseDatabaseForUpgrade {
public:
    bool IsOpenedFromCopy() const override { return fromCopy; }
    void SetOpenedFromPath(const std::string& p) override { path = p; }
    // Upgrades nothing: it counts the call and notes the flag and the starting version. An error
    // text is written only on failure, and only if the caller passed a string for it.
    bool RunUpgrader(_IVersionUpgrade::IVersionUpgradeCallback*, ICXCloneProgress*, bool f, unsigned major,
                     unsigned minor, std::string* error) override
    {
        ++runs;
        flag = f;
        from = std::to_string(major) + "." + std::to_string(minor);
        if (!succeed && error)
            *error = "chain failed";
        return succeed;
    }
    bool fromCopy = false, succeed = true, flag = false;
    int runs = 0;
    std::string path, from;
};
} // namespace

TEST(KestrinDBUpgradeRules, AnswersByCodeAndFlags)
{
    using Make = std::function<std::unique_ptr<CBaseKestrinDBUpgradeRules>()>;
    // Factories rather than objects, because each row needs fresh rules that carry no flags or
    // versions from the row before.
    const Make primary = [] { return std::make_unique<CDBUpgradeRulesForPrimaryClients>(); };
    const Make dravon = [] { return std::make_unique<CDBUpgradeRulesForDravonClients>(nullptr); };
    // With 1 an older major version is upgraded without a question; with 0 the answer is to ask
    // the user.
    const Make silent = [] { return std::make_unique<CDBUpgradeRulesForValidation>(1); };
    const Make asking = [] { return std::make_unique<CDBUpgradeRulesForValidation>(0); };
    // A version lock takes precedence over the other flags: 4.0 with O and L gives text 1035, not
    // 1023. Another user blocks the major upgrade but not the minor one from 5.1. A newer major
    // version cannot be used at all, while 5.3 needs no upgrade under the primary rules, even when
    // locked, yet is upgraded by the validation rules.
    struct Row {
        const char* rules;
        Make make;
        unsigned major, minor;
        uint32_t flags;
        Rules::ECanUpgradeResponse answer;
        unsigned text; // string id; 0 none, 1 the question
        const char* logLine;
    } rows[] = {
        {"primary", primary, 6, 0, 0, Rules::eCannotUse, 1020, nullptr},
        {"primary", primary, 4, 0, O, Rules::eCannotUse, 1023, "major upgrade - another user has it open"},
        {"primary", primary, 4, 0, O | L, Rules::eCannotUse, 1035, "major upgrade - it is version locked"},
        {"primary", primary, 4, 0, R, Rules::eCannotUse, 1024, "major upgrade - it is being accessed remotely"},
        {"primary", primary, 4, 0, 0, Rules::eAskUser, 1, nullptr},
        {"primary", primary, 5, 1, R, Rules::eCannotUse, 1024, "minor upgrade - it is being accessed remotely"},
        {"primary", primary, 5, 1, O, Rules::eUpgrade, 0, nullptr},
        {"primary", primary, 5, 1, L | R, Rules::eCannotUse, 1035, "minor upgrade - it is version locked"},
        {"primary", primary, 5, 3, L, Rules::eNoUpgradeRequired, 0, nullptr},
        {"primary", primary, 5, 2, 0, Rules::eNoUpgradeRequired, 0, nullptr},
        {"dravon", dravon, 6, 0, 0, Rules::eCannotUse, 1025, nullptr},
        {"dravon", dravon, 4, 0, 0, Rules::eUpgrade, 1, nullptr},
        {"dravon", dravon, 4, 0, R, Rules::eCannotUse, 1024, nullptr},
        {"validation", silent, 6, 0, 0, Rules::eCannotUse, 1020, nullptr},
        {"validation", silent, 4, 0, 0, Rules::eUpgrade, 0, nullptr},
        {"validation", asking, 4, 0, 0, Rules::eAskUser, 0, nullptr},
        {"validation", asking, 4, 0, O, Rules::eCannotUse, 1023, "major upgrade - another user has it open"},
        {"validation", silent, 5, 3, 0, Rules::eUpgrade, 0, nullptr},
        {"validation", silent, 5, 3, L, Rules::eCannotUse, 1021, "minor upgrade - it is version locked"},
        {"validation", silent, 5, 1, R, Rules::eUpgrade, 0, nullptr},
        {"validation", silent, 5, 2, L, Rules::eNoUpgradeRequired, 0, nullptr},
    };
    auto sink = std::make_shared<CCXMemorySink>();
    CCXLogger::InitLoggerWithSink(sink, CXLOG_DEBUG);
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.rules) + " " + std::to_string(r.major) + "." + std::to_string(r.minor) +
                     " flags " + std::to_string(r.flags));
        sink->Clear();
        auto rules = r.make();
        // New rules ask for a backup by default.
        EXPECT_TRUE(rules->HasFlag(Rules::eBackupFirst)); // before the flags are set
        std::string text;
        EXPECT_EQ(r.answer, Answer(*rules, r.major, r.minor, r.flags, text));
        if (r.text == 0)
            EXPECT_EQ("", text);
        else if (r.text == 1)
            EXPECT_NE(std::string::npos, text.find("You are opening a case created with an earlier version of "
                                                   "Vorbex Tavrel."))
                << text;
        else
            EXPECT_EQ(S(r.text), text);
        // Any matching error line is enough. The pointer is tested first in the loop because find
        // must not be given a null one.
        bool logged = false;
        for (const auto& line : sink->Lines())
            logged |= r.logLine && line.level == CXLOG_ERROR && line.text.find(r.logLine) != std::string::npos;
        EXPECT_EQ(r.logLine != nullptr, logged);
    }
    CCXLogger::Destroy();
}

TEST(KestrinDBUpgradeRules, QuestionTexts)
{
    CDBUpgradeRulesForPrimaryClients primary;
    std::string text;
    primary.GetRequiresPromptText(Rules::eMajorOlder, text);
    // Only the beginning of the text is compared: find has to return position 0.
    EXPECT_EQ(0u, text.find("You are opening a case created with an earlier version of Vorbex Tavrel. Vorbex Tavrel "
                            "will create a backup and upgrade the case.\r\n\r\nAfter upgrading the case, only current "
                            "versions of Vorbex Tavrel will be able to open the case.\r\n\r\nRepairs may be required"));
    // The last blank line, four characters long, has to be the very end of the text.
    EXPECT_EQ(text.size() - 4, text.rfind("\r\n\r\n"));
    CDBUpgradeRulesForDravonClients dravon(nullptr);
    // The same string is used again; comparing the whole of it shows that the old text is
    // replaced, not extended.
    dravon.GetRequiresPromptText(Rules::eMajorOlder, text);
    EXPECT_EQ("You are opening a case created with an earlier version of Vorbex Tavrel.\r\nTalmer Dravon will create "
              "and upgrade a backup copy.\r\nThe original case will be unchanged.\r\n\r\nDo you want to continue?",
              text);
}

TEST(KestrinDBUpgradeRules, DravonNamesTheResourceAfterTheCase)
{
    auto descriptor = std::make_shared<SCaseDescriptor>();
    CDBUpgradeRulesForDravonClients rules(descriptor);
    // The folder and the extension are stripped, and the name also lands in the descriptor, which
    // the test shares with the rules.
    rules.SetBackupFile("/srv/cases/Smith v Jones.kdb");
    EXPECT_EQ("Smith v Jones", rules.GetBackupFile());
    EXPECT_EQ("Smith v Jones", descriptor->name);
    descriptor->usePath = true; // a kept name stays
    rules.SetBackupFile("/srv/cases/Other.kdb");
    EXPECT_EQ("Smith v Jones", rules.GetBackupFile());
    // With usePath still set, an empty name may be filled again. Because inCaseLocations is set as
    // well, the result is now the cases folder joined with the file name, extension included.
    descriptor->name.clear();
    descriptor->inCaseLocations = true;
    descriptor->casesFolder = "/var/tavrel/cases";
    rules.SetBackupFile("/srv/cases/Other.kdb");
    EXPECT_EQ("/var/tavrel/cases/Other.kdb", descriptor->name);
}

TEST(KestrinDBUpgradeCallBacks, ActOnTheAnswer)
{
    FakeCaseDB db;
    // A resource that does not implement ICaseDatabaseForUpgrade, for the refusal further down.
    _IVersionUpgrade::CUpgradableResource notACase;

    // Validation: an older major version without the silent flag asks, which the call-back
    // cannot do: false without upgrading.
    CKestrinDBUpgradeCallBack_ForValidation asking(0);
    // The version found comes first, here 4.0, then the expected 5.2. The last two arguments
    // complete the expected version.
    EXPECT_FALSE(asking.Process(&db, 4, 0, 5, 2, "", 5, 5));
    EXPECT_EQ(Rules::eMajorOlder, asking.m_nLastCompare);
    EXPECT_EQ(Rules::eAskUser, asking.m_nLastAnswer);
    EXPECT_EQ(0, db.runs);
    CKestrinDBUpgradeCallBack_ForValidation silent(1);
    EXPECT_TRUE(silent.Process(&db, 4, 7, 5, 2, "", 5, 5));
    EXPECT_EQ("4.7", db.from);
    // Success without an upgrade: the answer is true, but the run count stays at 1. The counter
    // runs on through the whole test.
    EXPECT_TRUE(silent.Process(&db, 5, 2, 5, 2, "", 5, 5)); // no upgrade needed
    EXPECT_EQ(1, db.runs);

    // Without a user interface an answer of 2 upgrades after a warning.
    CKestrinDBUpgradeCallBack_NoUI noUI(std::make_shared<CDBUpgradeRulesForPrimaryClients>());
    EXPECT_TRUE(noUI.Process(&db, 4, 0, 5, 2, "", 5, 5));
    EXPECT_EQ(Rules::eAskUser, noUI.m_nLastAnswer);
    EXPECT_EQ(2, db.runs);
    db.succeed = false;
    // 5.0 is only a minor step, so no question arises. The upgrader itself fails, and its error
    // text becomes the message of the call-back.
    EXPECT_FALSE(noUI.Process(&db, 5, 0, 5, 2, "", 5, 5));
    EXPECT_EQ("chain failed", noUI.GetMessageText());
    // The versions would allow an upgrade, but the resource is no case database, so the call fails
    // with its own message.
    EXPECT_FALSE(noUI.Process(&notACase, 5, 0, 5, 2, "", 5, 5));
    EXPECT_EQ("The specified resource is not a valid database and cannot be upgraded.", noUI.GetMessageText());

    // The publishing program's rules hand the mode and, for a copy, the source path on.
    auto descriptor = std::make_shared<SCaseDescriptor>();
    descriptor->mode = 1;
    descriptor->path = "/srv/cases/Source";
    CKestrinDBUpgradeCallBack_NoUI publishing(std::make_shared<CDBUpgradeRulesForDravonClients>(descriptor));
    // Undoes the failure set earlier, which would otherwise make this run fail too.
    db.succeed = true;
    db.fromCopy = true;
    EXPECT_TRUE(publishing.Process(&db, 4, 0, 5, 2, "/tmp/copy.kdb", 5, 5));
    // The descriptor's mode of 1 arrives at the upgrader as true.
    EXPECT_TRUE(db.flag);
    // The database was opened from a copy, so it is told the descriptor's source path and not the
    // /tmp path given to Process.
    EXPECT_EQ("/srv/cases/Source", db.path);
}
