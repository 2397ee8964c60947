// The intent of a creation: held while the creation runs, adopted with what it names when a killed
// one left it, and taken back as far as it may name. (Catalogs are taken back in the engine tests
// of the creations that note them.)
#include "CorvantisDB/creation/CCreationIntent.h"
#include "platform/ado/tests/support/EngineFixture.h"
#include "platform/registry/tests/TempHome.h"
#include "platform/win/StepHook.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using Entries = CCreationIntent::Entries;

namespace {

TEST(CreationIntent, ALeftoverIsTakenBackByTheNextCreationAsFarAsItMayName)
{
    TempHome home; // the index of creations is this test's own
    adotest::TempFolder temp;
    const std::string target = temp.Path() + "/Smith.qvs";
    const std::string beyond = temp.Path() + "/Jones.qvs";
    std::ofstream(beyond) << "another case";
    {
        CCreationIntent killed(target);
        std::string error;
        ASSERT_TRUE(killed.Take(error)) << error;
        EXPECT_FALSE(killed.HasLeftover());
        ASSERT_TRUE(killed.NoteFile(target));
        std::ofstream(target) << "";
        ASSERT_TRUE(killed.NoteFolder(temp.Path() + "/Smith.dir"));
        fs::create_directories(temp.Path() + "/Smith.dir/Transcripts");
        ASSERT_TRUE(killed.NoteFile(beyond));
        ASSERT_TRUE(killed.Note("record", target));

        // While it runs nobody else takes it, and its case file is no leftover yet.
        CCreationIntent second(target);
        EXPECT_FALSE(second.Take(error));
        EXPECT_EQ(error, "Another creation of " + target + " is under way.");
        EXPECT_FALSE(CCreationIntent::NamesLeftoverFile(target));
        // Killed here: the holder goes without finishing.
    }
    EXPECT_TRUE(CCreationIntent::NamesLeftoverFile(target));
    EXPECT_FALSE(CCreationIntent::NamesLeftoverFile(beyond));
    EXPECT_EQ(CCreationIntent::TargetsIn(temp.Path()), std::vector<std::string>{target});

    CCreationIntent next(target);
    std::string error;
    ASSERT_TRUE(next.Take(error)) << error;
    ASSERT_EQ(next.Leftover().size(), 4u);
    // A key of the creation's own that nothing takes back keeps the journal as it was (what could
    // be taken back is gone, and taking it back again costs nothing).
    EXPECT_FALSE(next.TakeBack());
    EXPECT_TRUE(next.IsTaken());
    EXPECT_EQ(next.Leftover().size(), 4u);
    EXPECT_FALSE(fs::exists(target));
    std::vector<std::string> handed;
    CCreationIntent::STakeBack how;
    how.own = [&](const Entries& entries, size_t index) {
        handed.push_back(entries[index].first + " " + entries[index].second);
        return true;
    };
    ASSERT_TRUE(next.TakeBack(how));
    EXPECT_EQ(handed, std::vector<std::string>{"record " + target});
    EXPECT_FALSE(next.IsTaken()) << "nothing of it is left: the journal goes";
    EXPECT_FALSE(fs::exists(CCreationIntent::PathOf(target)));
    EXPECT_FALSE(fs::exists(temp.Path() + "/Smith.dir"));
    EXPECT_EQ(std::ifstream(beyond).get(), 'a') << "a file beyond the target is left alone";

    // A new creation at the target; a leftover taken back and a new journal held in one go.
    ASSERT_TRUE(next.Take(error)) << error;
    EXPECT_FALSE(next.HasLeftover());
    ASSERT_TRUE(next.NoteCatalog("(embedded)/nowhere", "Smith"));
    ASSERT_TRUE(next.NoteFile(target));
    EXPECT_EQ(next.Noted(), (Entries{{"server", "(embedded)/nowhere"}, {"catalog", "Smith"}, {"file", target}}));
    next.Finish();
    EXPECT_FALSE(fs::exists(CCreationIntent::PathOf(target)));

    // A creation refused before it noted anything leaves no journal.
    {
        CCreationIntent refused(target);
        ASSERT_TRUE(refused.TakeClear(CCreationIntent::STakeBack(), error)) << error;
    }
    EXPECT_FALSE(fs::exists(CCreationIntent::PathOf(target)));
}

TEST(CreationIntent, AJournalReachedThroughALinkOrOfNoFolderIsNotTaken)
{
    TempHome home; // the index of creations is this test's own
    adotest::TempFolder temp;
    const std::string target = temp.Path() + "/Smith.qvs";
    std::ofstream(temp.Path() + "/elsewhere") << "file\t" << target << "\n";
    fs::create_symlink(temp.Path() + "/elsewhere", CCreationIntent::PathOf(target));
    CCreationIntent linked(target);
    std::string error;
    EXPECT_FALSE(linked.Take(error));
    EXPECT_EQ(error, "The intent " + CCreationIntent::PathOf(target) + " is not this user's: what it names is left alone.");
    EXPECT_FALSE(CCreationIntent::NamesLeftoverFile(target));
    EXPECT_TRUE(CCreationIntent::TargetsIn(temp.Path()).empty());

    CCreationIntent nowhere(temp.Path() + "/none/Smith.qvs");
    EXPECT_FALSE(nowhere.Take(error));
    EXPECT_EQ(error.rfind("The intent " + temp.Path() + "/none/Smith.qvs.creating cannot be made: ", 0), 0u) << error;
}

// Every journal taken stays in the user's index until it goes, so the program's start finds a
// killed creation wherever it was made; an entry whose journal is gone drops out.
TEST(CreationIntent, TheUsersIndexNamesTheCreationsWhoseJournalsRemain)
{
    TempHome home;
    adotest::TempFolder one, two;
    const std::string killedTarget = one.Path() + "/Killed.qvs", wholeTarget = two.Path() + "/Whole.qvs";
    std::string error;
    {
        CCreationIntent killed(killedTarget);
        ASSERT_TRUE(killed.Take(error)) << error;
        ASSERT_TRUE(killed.NoteFile(killedTarget));
        CCreationIntent whole(wholeTarget);
        ASSERT_TRUE(whole.Take(error)) << error;
        std::vector<std::string> both{killedTarget, wholeTarget};
        std::sort(both.begin(), both.end());
        EXPECT_EQ(CCreationIntent::Pending(), both);
        ASSERT_TRUE(whole.NoteFile(wholeTarget));
        whole.Finish();
    } // the first is left as a killed creation leaves it
    EXPECT_EQ(CCreationIntent::Pending(), std::vector<std::string>{killedTarget});
    CCreationIntent refused(two.Path() + "/Refused.qvs");
    ASSERT_TRUE(refused.Take(error)) << error;
    refused.Finish(); // noted nothing: no entry stays
    fs::remove(CCreationIntent::PathOf(killedTarget));
    EXPECT_TRUE(CCreationIntent::Pending().empty());
    EXPECT_TRUE(fs::is_empty(home.Path() + "/creations"));
}

// A leftover journal lies where others may write: a thing of the creation's own (a record) is
// handed to its handler only when this user's index entry of the target names it the same way,
// with the line before it; what a journal names otherwise, or one that no index entry stands
// for, is left alone and the journal goes all the same.
TEST(CreationIntent, ALeftoverIsBelievedAboutItsOwnThingsOnlyAsFarAsTheUsersIndexNamesThem)
{
    TempHome home;
    adotest::TempFolder temp;
    const std::string target = temp.Path() + "/Smith.qvs", other = temp.Path() + "/Jones.qvs";
    std::string error;
    {
        CCreationIntent killed(target);
        ASSERT_TRUE(killed.Take(error)) << error;
        ASSERT_TRUE(killed.Note(Entries{{"record name", "Smith"}, {"record", target}}));
    } // killed here
    // Rewritten by someone else: another case's record by its name, and the name of this one
    // given to the other's location.
    std::ofstream(CCreationIntent::PathOf(target), std::ios::trunc)
        << "record name\tJones\nrecord\t" << other << "\nrecord name\tSmith\nrecord\t" << target << "\nrecord\t"
        << other << "\n";
    // A journal that no index entry of this user's stands for.
    std::ofstream(CCreationIntent::PathOf(other)) << "record name\tJones\nrecord\t" << other << "\n";
    // One put in place of this user's journal, word for word: its entry stands for the other file.
    const std::string replaced = temp.Path() + "/Brown.qvs";
    {
        CCreationIntent killed(replaced);
        ASSERT_TRUE(killed.Take(error)) << error;
        ASSERT_TRUE(killed.Note(Entries{{"record name", "Brown"}, {"record", replaced}}));
    }
    fs::rename(CCreationIntent::PathOf(replaced), temp.Path() + "/moved away");
    std::ofstream(CCreationIntent::PathOf(replaced)) << "record name\tBrown\nrecord\t" << replaced << "\n";

    for (const auto& [at, expected] :
         std::vector<std::pair<std::string, std::vector<std::string>>>{
             {target, {"record " + target}}, {other, {}}, {replaced, {}}}) {
        SCOPED_TRACE(at);
        std::vector<std::string> handed;
        CCreationIntent::STakeBack how;
        how.own = [&](const Entries& entries, size_t index) {
            handed.push_back(entries[index].first + " " + entries[index].second);
            return true;
        };
        CCreationIntent next(at);
        ASSERT_TRUE(next.Take(error)) << error;
        ASSERT_TRUE(next.HasLeftover());
        ASSERT_TRUE(next.TakeBack(how));
        EXPECT_EQ(handed, expected);
        EXPECT_FALSE(fs::exists(CCreationIntent::PathOf(at))) << "the step it stood for is over";
    }
    EXPECT_TRUE(CCreationIntent::Pending().empty());
    EXPECT_TRUE(fs::is_empty(home.Path() + "/creations"));
}

// The index entry is made before the journal it stands for: a creation killed at any moment of
// Take is found by the program's start, or had made nothing that needs finding.
TEST(CreationIntent, ACreationKilledAtAnyPointOfTakeIsFoundByTheStart)
{
    TempHome home;
    adotest::TempFolder temp;
    for (const char* step : {"creation.index", "creation.journal", "creation.taken", "noted"}) {
        SCOPED_TRACE(step);
        const std::string target = temp.Path() + "/" + step + ".qvs";
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            StepHook::Set([&](const char* now) {
                if (std::string(now) == step)
                    _exit(0);
            });
            CCreationIntent killed(target);
            std::string error;
            if (!killed.Take(error) || !killed.NoteFile(target))
                _exit(3);
            std::ofstream(target) << "half a case";
            StepHook::Reached("noted");
            _exit(4);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

        const bool journalMade = std::string(step) == "creation.taken" || std::string(step) == "noted";
        EXPECT_EQ(fs::exists(CCreationIntent::PathOf(target)), journalMade);
        // As the program's start does it.
        const std::vector<std::string> pending = CCreationIntent::Pending();
        EXPECT_EQ(pending, journalMade ? std::vector<std::string>{target} : std::vector<std::string>{});
        for (const std::string& found : pending) {
            CCreationIntent intent(found);
            std::string error;
            ASSERT_TRUE(intent.Take(error)) << error;
            ASSERT_TRUE(intent.TakeBack());
        }
        EXPECT_FALSE(fs::exists(target));
        EXPECT_FALSE(fs::exists(CCreationIntent::PathOf(target)));
        EXPECT_TRUE(CCreationIntent::Pending().empty());
        EXPECT_TRUE(!fs::exists(home.Path() + "/creations") || fs::is_empty(home.Path() + "/creations"));
    }
}

} // namespace
