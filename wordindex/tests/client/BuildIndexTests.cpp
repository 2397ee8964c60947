// The build of a case's word index: a rebuild and an update leave the folder the reference model
// works out from the same documents; the driver's locks, failures, cancel and activation.
#include "platform/win/WinError.h"
#include "transcripts/tests/support/TxBuilder.h"
#include "wordindex/client/CSearchClient.h"
#include "wordindex/files/WordIndexFiles.h"
#include "wordindex/hits/CIndexBuildStore.h"
#include "wordindex/indexing/CTranscriptFileRTXSource.h"
#include "wordindex/tests/support/BuildTestSupport.h"
#include "wordindex/tests/support/WordIndexTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <tuple>

namespace fs = std::filesystem;
namespace WIF = WordIndexFiles;
using namespace witest;

namespace {

// Words enough for two hit files and many raw files: "ba", "bb", ... in a transcript.
std::string ManyWordsTranscript(int words, const char* extra)
{
    std::string text;
    int line = 1;
    for (int i = 0; i < words; ++i) {
        if (i % 10 == 0)
            text += (i ? "\n" : "") + std::to_string(1 + line / 25) + " " + std::to_string(line % 25 + 1) + " " +
                    std::to_string(line % 3) + " ";
        text += std::string{static_cast<char>('b' + i / 26 / 26 % 26), static_cast<char>('a' + i / 26 % 26),
                            static_cast<char>('a' + i % 26)} +
                " ";
        // The counter moves after the tenth word, in step with the header written before the first
        // word of the next ten.
        if (i % 10 == 9)
            ++line;
    }
    // The extra words get a line of their own starting with 9. The lines above start with lower
    // numbers for up to 1990 words; 300 words end at 2.
    return text + "\n9 1 1 " + extra + "\n";
}

void ExpectFolderEquals(const std::map<std::string, std::string>& expected, const std::string& folder)
{
    // This is a working copy: names that match are erased from it, so what is left after the loop
    // are the files the model does not know.
    std::map<std::string, std::string> actual = FolderFiles(folder);
    for (const auto& [name, bytes] : expected) {
        // A missing file ends the comparison here, before the lookup below would add an empty
        // entry under its name.
        ASSERT_TRUE(actual.count(name)) << name;
        EXPECT_EQ(bytes.size(), actual[name].size()) << name;
        // The bytes are compared inside EXPECT_TRUE, so a difference prints the file name and not
        // two binary files. The check above prints both sizes.
        EXPECT_TRUE(bytes == actual[name]) << name << " differs";
        actual.erase(name);
    }
    // Only the lock files and the viewer image lookup, all empty, are left.
    for (const auto& [name, bytes] : actual) {
        EXPECT_TRUE(name == "login.mtx" || name == "build.mtx" || name == "lookvtim.idx") << name;
        EXPECT_TRUE(bytes.empty()) << name;
    }
}

// A sort table as the caller's temporary file: (sort value, LocalId, type) rows.
struct SSortTable {
    explicit SSortTable(const std::vector<std::tuple<uint32_t, uint32_t, uint16_t>>& rows)
    {
        // The rows are encoded one after another and written as a plain file, which is then opened
        // as a table. The name has to be fetched first, since both steps use it.
        std::string bytes;
        for (const auto& [value, localId, type] : rows)
            bytes += SortWordIndexRow(value, localId, type);
        table.GetTempName(name);
        WriteIndexFile(name, bytes);
        table.OpenReadWrite(name);
    }
    // The table is closed before its file is removed, because Windows normally refuses to delete a
    // file that is still open.
    ~SSortTable()
    {
        table.Close();
        fs::remove(name);
    }
    std::string name;
    TLookupTable<SSortWordIndexRow> table;
};

} // namespace

namespace {
// Both tests below run this body, once with the raw rows kept in memory and once with them
// flushed. Client and model get the same documents in the same order of steps, a rebuild, an
// update and a build with nothing to do, and the model keeps its state from the first Build to the
// second.
void RebuildAndUpdateAgainstTheModel()
{
    CLogScope log;
    CBuildCase c;
    c.AddTranscript(100, "t1.ptx", ManyWordsTranscript(300, "the zebra And quux"));
    // Every word here except mango also stands in another document, so the hits of a word must be
    // merged across documents. Document 2's own word wheel is checked further down.
    c.AddTranscript(101, "t2.ptx", "1 1 0 apple zebra baa\n1 2 1 apple\n2 1 1 mango apple\n");
    c.AddNative(200, "n1.pex", "1 0 0 apple\n1 0 6 kiwi\n2 3 70 zebra\n");
    // The words of this text occur in no other document. That matters for the update, where
    // removing the text must leave them without any hits.
    const uint32_t lonely = c.tables.AddText(300, 8, "lonely\nwords here");
    c.tables.AddText(301, 8, "");        // no text: skipped, still indexed
    c.tables.AddText(400, 10, "kiwi the fact");
    c.tables.AddDocument(500, 9, "");    // characters are not indexed
    std::unique_ptr<CSearchClient> client = c.Open();
    ASSERT_TRUE(client);
    const uint32_t firstBuild = client->GetActiveBuild();

    CReferenceIndex model;
    const std::set<std::string> noise{"the", "and", "of"};
    // The model's input is taken before the client builds, because the build changes the statuses
    // of the document rows.
    const std::vector<SRefDocument> first = c.ModelInput(true);
    model.Build(first, {}, true, c.tables.GetLastDocumentId(), nullptr, noise);
    ASSERT_EQ(ESCR_OK, c.Build(*client, true));
    const uint32_t rebuilt = client->GetActiveBuild();
    EXPECT_NE(firstBuild, rebuilt);
    // A rebuild makes a new word wheel too, so both ids are the same here. After the update below
    // they differ.
    EXPECT_EQ(rebuilt, client->GetActiveWordWheelBuild());
    ExpectFolderEquals(model.Files(), client->GetIndexFolder());
    EXPECT_TRUE(fs::exists(client->GetIndexFolder() + "2.wix"));
    for (const SMemDocRow& r : c.tables.docs)
        EXPECT_EQ(2u, r.status) << r.docId;
    // The build before is gone with its folders; the word wheel lists no noise word.
    EXPECT_FALSE(fs::exists(WIF::IndexFolder(c.main, firstBuild)));
    // One record is left, the rebuilt one: the record of the build made when the case was opened
    // is gone as well.
    EXPECT_EQ(1u, c.tables.builds.size());
    const std::string wheel = ReadIndexFile(client->GetWordWheelFolder() + "2.wrd");
    // The length is given because the literal holds NULs. Four sorted words with their NULs take 6
    // + 4 + 6 + 6 bytes, and two more NULs end the list, 24 in all. Apple and zebra occur more
    // than once in the document and are listed once.
    EXPECT_EQ(std::string("apple\0baa\0mango\0zebra\0\0\0", 24), wheel);

    // An update: the lonely annotation goes (its words lose all rows and are blotted), new
    // content comes, and a sort table orders the hits.
    c.tables.RemoveDocument(300, 8);
    // The new text mixes known words, mango and zebra, with a new one that starts like the word
    // being removed, so a lookup that matched prefixes would be noticed.
    c.tables.AddText(401, 10, "mango lonelier zebra");
    c.AddTranscript(102, "t3.ptx", "1 1 0 zebra apple\n");
    // Only four documents have a row here. Others, such as 100 and 400, go into the update without
    // a sort value.
    SSortTable sort({{5, 102, 1}, {9, 101, 1}, {7, 200, 5}, {1, 401, 10}});
    std::map<uint32_t, uint32_t> values;
    for (const SMemDocRow& r : c.tables.docs) {
        // The sort table names a document by local id and type, the model by document id, so the
        // values are translated here. Local id 102 of type 1, for example, gives its document the
        // value 5.
        const std::map<std::pair<uint32_t, uint32_t>, uint32_t> byItem{{{1, 102}, 5}, {{1, 101}, 9}, {{5, 200}, 7},
                                                                       {{10, 401}, 1}};
        if ((r.status == 1 || r.status == 2) && byItem.count({r.type, r.localId}))
            values[r.docId] = byItem.at({r.type, r.localId});
    }
    // This must come before the client's update for the same reason as before, and it adds to what
    // the model kept from the rebuild.
    model.Build(c.ModelInput(false), c.Removed(), false, c.tables.GetLastDocumentId(), &values, noise);
    ASSERT_EQ(ESCR_OK, c.Build(*client, false, &sort.table));
    EXPECT_NE(rebuilt, client->GetActiveBuild());
    // An update writes a new index folder but goes on using the word wheel of the last rebuild, so
    // this id stays while the active build moves on.
    EXPECT_EQ(rebuilt, client->GetActiveWordWheelBuild());
    ExpectFolderEquals(model.Files(), client->GetIndexFolder());
    // The removed document's row is kept with status 4 and not deleted from the table.
    EXPECT_EQ(4u, c.tables.DocById(lonely)->status);
    const std::string text = ReadIndexFile(client->GetIndexFolder() + "text.idx");
    // Six signs and a NUL stand where the six letters of lonely were, so the text keeps its length
    // and the words after it keep their offsets. The other two words of that document have five
    // and four letters and cannot give this match.
    EXPECT_NE(std::string::npos, text.find(std::string("######\0", 7)));
    EXPECT_EQ(std::string::npos, text.find("lonely\0"));
    uint32_t id = 0;
    ASSERT_EQ(ESCR_OK, client->InitSearch());
    EXPECT_FALSE(client->LookupWordId("lonely", id));
    EXPECT_TRUE(client->LookupWordId("lonelier", id));
    EXPECT_TRUE(client->LookupWordId("the", id)); // noise words stay searchable

    // Nothing new: no new build, the active one is activated again.
    const uint32_t active = client->GetActiveBuild();
    // The number of records is compared as well as the active id, so a build that was started and
    // then dropped without cleaning up would be noticed.
    const size_t builds = c.tables.builds.size();
    ASSERT_EQ(ESCR_OK, c.Build(*client, false));
    EXPECT_EQ(active, client->GetActiveBuild());
    EXPECT_EQ(builds, c.tables.builds.size());
}
} // namespace

TEST(BuildIndex, RebuildAndUpdateLeaveTheFoldersTheModelWorksOut) { RebuildAndUpdateAgainstTheModel(); }

// Rows that leave memory after every document go through the raw hit files: the same folder.
TEST(BuildIndex, RawHitsThroughTheirFilesLeaveTheSameFolder)
{
    // The flush size is a static setting shared by the whole process. The destructor sets it back
    // to 0 however the test ends, or later tests would flush after every document too.
    struct SSmallFlush {
        SSmallFlush() { CIndexBuildStore::SetFlushBytes(1); }
        ~SSmallFlush() { CIndexBuildStore::SetFlushBytes(0); }
    } small;
    RebuildAndUpdateAgainstTheModel();
}

namespace {
// Encodes the rows back to back, as a raw hit file holds them, and returns row numbers and not
// rows: order[r] is the place in the input of the row that sorts r-th.
std::vector<uint32_t> OrderOfRawRows(const std::vector<SWordIndexRawRow>& rows)
{
    std::vector<uint8_t> bytes(rows.size() * SWordIndexRawRow::kSize);
    for (size_t r = 0; r < rows.size(); ++r)
        TRowCodec<SWordIndexRawRow>::Encode(rows[r], bytes.data() + r * SWordIndexRawRow::kSize);
    std::vector<uint32_t> order;
    CIndexBuildStore::OrderRawRows(bytes.data(), static_cast<uint32_t>(rows.size()), order);
    return order;
}
} // namespace

TEST(BuildIndex, TheVocabularyGivesEachWordOneIdThroughGrowthReloadAndCase)
{
    // Thousands of words (the vocabulary outgrows its first table), words that differ only
    // past an embedded NUL or in case, a second document, then a store loading what the first
    // wrote: a known word keeps its id, a new one takes the next; case-blind, case does not count.
    for (const bool blind : {false, true}) {
        TestFolder dir;
        const std::string folder = dir.Path() + "/";
        std::vector<std::string> words;
        for (int i = 0; i < 5000; ++i)
            words.push_back("w" + std::to_string(i));
        // The length 3 is needed, because a literal without it would end at the NUL and give "a" a
        // second time. With the 5000 words above, "a" gets id 5001, the one with the NUL 5002 and
        // apple 5003.
        words.insert(words.end(), {"a", std::string("a\0b", 3), "apple"});
        std::map<std::string, uint32_t> ids;
        {
            // The inner block ends this store before a second one is opened on the same folder.
            CIndexBuildStore store(folder, 0, blind);
            std::string error;
            ASSERT_TRUE(store.Load(error)) << error;
            store.BeginDocument();
            for (const std::string& word : words) {
                bool isNew = false;
                // isNew starts with the opposite of the expected answer here and in the loops
                // below, so a call that does not set it fails the check.
                ids[word] = store.WordId(word, isNew);
                EXPECT_TRUE(isNew) << word;
                // The map grows by one for each word, so its size is the id expected: ids start at
                // 1 in an empty folder and leave no gaps.
                EXPECT_EQ(ids.size(), ids[word]) << word;
            }
            store.EndDocument();
            store.BeginDocument();
            for (const std::string& word : words) {
                bool isNew = true;
                EXPECT_EQ(ids[word], store.WordId(word, isNew)) << word;
                EXPECT_FALSE(isNew) << word;
            }
            bool isNew = false;
            const uint32_t apple = store.WordId("Apple", isNew);
            // Case-blind, Apple is the known apple with id 5003. Otherwise it is a new word and
            // takes 5004.
            EXPECT_EQ(blind ? ids["apple"] : uint32_t(words.size() + 1), apple);
            EXPECT_EQ(!blind, isNew);
            store.EndDocument();
            // Finish has to succeed before the folder is read again, since it leaves the files
            // that the next store loads.
            ASSERT_TRUE(store.Finish(error)) << error;
        }
        CIndexBuildStore reloaded(folder, 0, blind);
        std::string error;
        ASSERT_TRUE(reloaded.Load(error)) << error;
        reloaded.BeginDocument();
        // The text file ends a text at its NUL: the word with one reads back as the text before it.
        for (const std::string& word : {std::string("w0"), std::string("w4999"), std::string("a"), std::string("APPLE")}) {
            bool isNew = false;
            // Two stored texts read back as "a", ids 5001 and 5002, and the lookup must give the
            // first.
            const uint32_t id = reloaded.WordId(word, isNew);
            if (word == "APPLE") {
                EXPECT_EQ(!blind, isNew);
                // Without case-blindness Apple already holds 5004, so APPLE is a third spelling
                // and takes 5005.
                EXPECT_EQ(blind ? ids["apple"] : uint32_t(words.size() + 2), id);
            } else {
                EXPECT_FALSE(isNew) << word;
                EXPECT_EQ(ids[word], id) << word;
            }
        }
    }
}

TEST(BuildIndex, RawRowsSortAsAStableSortOfThemAll)
{
    // Rows of a few words with documents, pages and positions out of order and repeated, whole
    // duplicates told apart by their place; a set with ids far apart as a damaged file holds.
    std::mt19937 random(120);
    // Small ranges force repeated keys: with a single word there are 4 * 5 * 2 = 40 different
    // keys, so 500 rows must repeat many of them. Only place is drawn from the full range.
    auto rowsOf = [&](size_t count, uint32_t firstId, uint32_t ids) {
        std::vector<SWordIndexRawRow> rows(count);
        for (SWordIndexRawRow& row : rows)
            row = SWordIndexRawRow{firstId + static_cast<uint32_t>(random() % ids), 1 + static_cast<uint32_t>(random() % 4),
                                   static_cast<uint32_t>(random() % 5), static_cast<uint32_t>(random()),
                                   static_cast<uint16_t>(random() % 2)};
        return rows;
    };
    // The list covers no rows, one row, a few words, a single word, and 200 rows with ids up to
    // 4000000000. In the last, a slot for each id between the lowest and the highest would take
    // billions of entries. The highest id still fits 32 bits.
    const std::vector<std::vector<SWordIndexRawRow>> cases = {
        {}, rowsOf(1, 16, 1), rowsOf(500, 16, 16), rowsOf(500, 1, 1), rowsOf(200, 1, 4000000000u)};
    for (size_t c = 0; c < cases.size(); ++c) {
        std::vector<SWordIndexRawRow> expected = cases[c];
        // Place is not part of the key. Rows with equal keys must therefore keep their input
        // order, and comparing place afterwards shows whether they did.
        std::stable_sort(expected.begin(), expected.end(), [](const SWordIndexRawRow& a, const SWordIndexRawRow& b) {
            return std::tie(a.wordId, a.docId, a.page, a.position) < std::tie(b.wordId, b.docId, b.page, b.position);
        });
        const std::vector<uint32_t> order = OrderOfRawRows(cases[c]);
        ASSERT_EQ(expected.size(), order.size()) << c;
        for (size_t r = 0; r < order.size(); ++r)
            ASSERT_EQ(expected[r].place, cases[c][order[r]].place) << "case " << c << " row " << r;
    }
    // Already in order, as a build stores most words' rows.
    std::vector<SWordIndexRawRow> ordered = {{3, 1, 5, 0, 0}, {3, 1, 9, 1, 0}, {3, 2, 1, 2, 0}, {4, 1, 1, 3, 0}};
    // The last row is moved to the front, so the order expected is 1, 2, 3, 0.
    std::vector<SWordIndexRawRow> shuffled = {ordered[3], ordered[0], ordered[1], ordered[2]};
    const std::vector<uint32_t> order = OrderOfRawRows(shuffled);
    for (size_t r = 0; r < ordered.size(); ++r)
        EXPECT_EQ(ordered[r].place, shuffled[order[r]].place) << r;
}

TEST(BuildIndex, ArgumentsLocksAndMissingDocuments)
{
    CLogScope log;
    CBuildCase c;
    CRecordingProgress sink;
    std::unique_ptr<CSearchClient> client = c.Open();
    ASSERT_TRUE(client);
    // No folders, no progress sink and a client that was not opened are each refused, with the
    // third answered by a code of its own.
    EXPECT_EQ(ESCR_INVALID_ARGUMENT, client->BuildIndex(&sink, 0, c.folders.data(), nullptr, 1, nullptr, true));
    EXPECT_EQ(ESCR_INVALID_ARGUMENT, client->BuildIndex(nullptr, 5, c.folders.data(), nullptr, 1, nullptr, true));
    // The delegate here belongs to the case, so the second argument is false, unlike for a
    // delegate made with new for the client.
    CSearchClient closed(&c.tables, false, nullptr);
    EXPECT_EQ(ESCR_DB_NOT_OPEN, closed.BuildIndex(&sink, 5, c.folders.data(), nullptr, 1, nullptr, true));

    c.AddTranscript(1, "a.ptx", "1 1 0 alpha\n");
    // The main folder's lock held elsewhere: 35 without the line; the index folder's: with it.
    {
        // Share mode 0 makes the handle exclusive: until held goes out of scope, another open of
        // the lock file fails, as it would beside a second builder.
        WinFd held = WinOpenFile(c.main + "build.mtx", GENERIC_READ, 0, OPEN_EXISTING);
        CRetryPauses pauses;
        EXPECT_EQ(ESCR_BUILD_LOCKED, c.Build(*client, false));
        EXPECT_EQ(0, log.Count("are mixed TVR versions running?"));
    }
    {
        WinFd held = WinOpenFile(client->GetIndexFolder() + "build.mtx", GENERIC_READ, 0, OPEN_EXISTING);
        CRetryPauses pauses;
        EXPECT_EQ(ESCR_BUILD_LOCKED, c.Build(*client, false));
        // The log covers the whole test, and the count was 0 after the first lock, so this one
        // line comes from the index folder's lock.
        EXPECT_EQ(1, log.Count("are mixed TVR versions running?", CXLOG_ERROR));
    }
    // Neither refused build has left a record behind.
    EXPECT_EQ(1u, c.tables.builds.size());

    // A file that is not there and a name that leaves the folder: both missing, the build
    // active, both rows still to index, one line each between the dash lines.
    const uint32_t gone = c.tables.docs.emplace_back(SMemDocRow{2, 2, 1, 1, "gone.ptx"}).docId;
    const uint32_t escape = c.tables.docs.emplace_back(SMemDocRow{3, 3, 2, 1, "../a.ptx"}).docId;
    EXPECT_EQ(ESCR_MISSING_FILES, c.Build(*client, false));
    EXPECT_EQ(1u, c.tables.Active()->status);
    EXPECT_EQ(client->GetActiveBuild(), c.tables.Active()->build);
    EXPECT_EQ(1u, c.tables.DocById(gone)->status);
    EXPECT_EQ(1u, c.tables.DocById(escape)->status);
    // The result code reports the missing files, yet the readable document is indexed and the new
    // build is in use.
    EXPECT_EQ(2u, c.tables.DocById(1)->status);
    EXPECT_EQ(1, log.Count("File Info: Item 2 << 2 : 1"));
    EXPECT_EQ(1, log.Count("File Info: Item 3 << 3 : 2"));
    // Only the name with "../" is turned down for its form; gone.ptx is a proper name whose file
    // is absent.
    EXPECT_EQ(1, log.Count("is no plain file name"));
    EXPECT_EQ(1, log.Count("----- Failed to index files ------------------------------------"));
}

TEST(BuildIndex, AFailedBuildLeavesTheActiveOneAndIsRetired)
{
    CLogScope log;
    CBuildCase c;
    std::unique_ptr<CSearchClient> client = c.Open();
    ASSERT_TRUE(client);
    c.AddTranscript(1, "a.ptx", "1 1 0 alpha beta\n");
    ASSERT_EQ(ESCR_OK, c.Build(*client, true));
    const uint32_t active = client->GetActiveBuild();
    const std::string activeFolder = client->GetIndexFolder();
    c.AddTranscript(2, "b.ptx", "1 1 0 gamma\n");
    // The copy is taken after the second transcript was added, so it holds a document still
    // waiting. Comparing with it later shows that a failed build puts statuses back too.
    const auto before = c.tables.docs;
    struct SCase {
        const char* what;
        std::function<void()> arrange;
        ESCResult expected;
    };
    const std::string next = [&] { return WIF::IndexFolder(c.main, active + 1); }();
    std::vector<CDocumentDir> noPleadings;
    // Each entry breaks a different step of the build and names the code expected for it. The
    // folders made by two of the entries stay until the loop is over.
    const SCase cases[] = {
        {"activation fails", [&] { c.tables.failing = {"ActivateBuild"}; }, ESCR_ACTIVATE_FAILED},
        {"a status update fails", [&] { c.tables.failing = {"SetDocumentStatus"}; }, ESCR_STATUS_UPDATE_FAILED},
        {"the new build's files cannot be made", [&] { c.tables.failing = {"CreateBuildIndexFiles"}; },
         ESCR_CREATE_FILES_FAILED},
        {"no record for a new build", [&] { c.tables.failing = {"CreateBuild"}; }, ESCR_NEW_BUILD_FAILED},
        {"a raw hit file cannot be written",
         [&] {
             // The next build's folder already holds a folder where the raw hits go, and they
             // leave memory after every document.
             CIndexBuildStore::SetFlushBytes(1);
             // Eleven folders are prepared, so the case does not depend on which id the next build
             // gets. A file cannot be created for writing where a folder of that name stands.
             for (uint32_t b = active + 1; b < active + 12; ++b)
                 fs::create_directories(WIF::IndexFolder(c.main, b) + "1.wir");
         },
         ESCR_STORE_FAILED},
        {"a hit file cannot be written",
         [&] {
             // A folder where the merge makes the first hit file of the next build.
             for (uint32_t b = active + 1; b < active + 12; ++b)
                 fs::create_directories(WIF::IndexFolder(c.main, b) + "1.wix");
         },
         ESCR_WRITE_FAILED},
        {"the documents cannot be selected", [&] { c.tables.failing = {"OpenDocumentsToIndex"}; },
         ESCR_DB_QUERY_FAILED},
    };
    for (const SCase& k : cases) {
        SCOPED_TRACE(k.what);
        k.arrange();
        EXPECT_EQ(k.expected, c.Build(*client, false));
        // The fault and the flush size are taken back before the checks, so neither reaches the
        // next case.
        c.tables.failing.clear();
        CIndexBuildStore::SetFlushBytes(0);
        EXPECT_EQ(active, client->GetActiveBuild());
        EXPECT_EQ(activeFolder, client->GetIndexFolder());
        EXPECT_EQ(active, c.tables.Active()->build);
        // Whole rows are compared, so a status changed before the failure and not restored would
        // show.
        EXPECT_TRUE(c.tables.docs == before);
        // The failed build's record went with its folder.
        EXPECT_EQ(1u, c.tables.builds.size());
        // Word wheel folders are passed over. Of the rest, only the active build's folder may
        // remain, besides those that hold a blocking folder made by the cases above.
        for (const auto& entry : fs::directory_iterator(c.main))
            if (entry.is_directory() && entry.path().filename().string().find("wheel") != 0) {
                const std::string name = entry.path().filename().string();
                const bool blocker =
                    fs::is_directory(entry.path() / "1.wir") || fs::is_directory(entry.path() / "1.wix");
                EXPECT_TRUE(name == std::to_string(active) || blocker) << name;
            }
    }
    // With the blocking folders gone the same update must succeed, which shows that the failures
    // left the waiting document and the active build usable.
    for (uint32_t b = active + 1; b < active + 12; ++b)
        fs::remove_all(WIF::IndexFolder(c.main, b));
    EXPECT_EQ(ESCR_OK, c.Build(*client, false));
    EXPECT_NE(active, client->GetActiveBuild());
    uint32_t id = 0;
    ASSERT_EQ(ESCR_OK, client->InitSearch());
    // gamma comes from the document that waited through the failures, alpha from the earlier
    // build, so the update has merged old and new hits.
    EXPECT_TRUE(client->LookupWordId("gamma", id));
    EXPECT_TRUE(client->LookupWordId("alpha", id));
}

TEST(BuildIndex, CancelAndFolderListsAndAnUnreadableOldHitFile)
{
    CLogScope log;
    CBuildCase c;
    std::unique_ptr<CSearchClient> client = c.Open();
    ASSERT_TRUE(client);
    c.AddTranscript(1, "a.ptx", "1 1 0 alpha beta\n");
    ASSERT_EQ(ESCR_OK, c.Build(*client, true));
    const uint32_t active = client->GetActiveBuild();
    // These five documents are still waiting after the cancelled build and the refused ones. The
    // last part of the test relies on that when it looks at document 3.
    for (int i = 0; i < 5; ++i)
        c.AddTranscript(10 + i, "c" + std::to_string(i) + ".ptx", "1 1 0 gamma delta\n2 1 0 epsilon\n");

    CRecordingProgress cancelling;
    cancelling.cancelAt = 3;
    EXPECT_EQ(ESCR_CANCELLED, c.Build(*client, false, nullptr, &cancelling));
    EXPECT_EQ(2, cancelling.stopped);
    EXPECT_EQ(active, client->GetActiveBuild());
    // The cancelled build's record is removed just like a failed one's.
    EXPECT_EQ(1u, c.tables.builds.size());

    // Without a pleading folder, or with an empty one, nothing is built.
    for (const std::string& pleadings : {std::string(), std::string("-")}) {
        // A fresh copy is changed in each round, so the case keeps its full list. The first round
        // takes the pleading entry out, the second leaves the entry with an empty folder name.
        std::vector<CDocumentDir> folders = c.folders;
        if (pleadings.empty())
            folders.erase(folders.begin() + 3);
        else
            folders[3].folder.clear();
        CRecordingProgress sink;
        EXPECT_EQ(ESCR_INVALID_ARGUMENT, client->BuildIndex(&sink, static_cast<unsigned>(folders.size()),
                                                            folders.data(), c.noiseFile.c_str(), 0, nullptr, true));
        EXPECT_EQ(active, client->GetActiveBuild());
    }

    // An old hit file that exists but cannot be read ends the update before activation.
    {
        // Only opening the active build's first hit file fails, and with access denied, so the
        // file is there but cannot be read.
        CFileFaults faults(
            [&](WinFileOp op, const std::string& path) {
                return op == WinFileOp::Open && path == WIF::IndexFolder(c.main, active) + "1.wix";
            },
            ERROR_ACCESS_DENIED);
        // The code is the same as for missing documents, but the outcome is not: there the new
        // build became active, here the old one stays and the documents keep status 1.
        EXPECT_EQ(ESCR_MISSING_FILES, c.Build(*client, false));
    }
    EXPECT_EQ(active, client->GetActiveBuild());
    EXPECT_EQ(active, c.tables.Active()->build);
    EXPECT_EQ(1u, c.tables.DocById(3)->status);
    // The fault ended with its block, and the same update now goes through without any repair.
    EXPECT_EQ(ESCR_OK, c.Build(*client, false));
    EXPECT_EQ(2u, c.tables.DocById(3)->status);
}

TEST(Replicate, CopiesTheActiveBuildAndNeverLosesTheTargetsIndex)
{
    CLogScope log;
    // The two cases have different documents and words, so the target's files cannot pass for the
    // source's.
    CBuildCase source, target;
    source.AddTranscript(1, "a.ptx", "1 1 0 alpha beta\n");
    target.AddTranscript(7, "z.ptx", "1 1 0 omega\n");
    std::unique_ptr<CSearchClient> from = source.Open();
    std::unique_ptr<CSearchClient> to = target.Open();
    ASSERT_TRUE(from && to);
    ASSERT_EQ(ESCR_OK, source.Build(*from, true));
    ASSERT_EQ(ESCR_OK, target.Build(*to, true));
    // The target's files are kept as they are now, to be compared after the copy that fails.
    const std::map<std::string, std::string> targetFiles = FolderFiles(to->GetIndexFolder());
    // The unique_ptr still owns the target client. The empty deleter keeps this shared_ptr from
    // deleting it a second time.
    std::shared_ptr<CSearchCX> targetCX(to.get(), [](CSearchCX*) {});

    // The main folder's lock held by a builder: 35 with the lock required, a copy without.
    {
        WinFd held = WinOpenFile(source.main + "build.mtx", GENERIC_READ, 0, OPEN_EXISTING);
        // The second argument asks for the build lock, which the handle above holds, so the call
        // gives up with a warning.
        EXPECT_EQ(ESCR_BUILD_LOCKED, from->Replicate(targetCX, true, false, false, nullptr));
        EXPECT_EQ(1, log.Count("Unable to obtain word index build lock", CXLOG_WARN));
    }
    // A copy that fails half-way leaves the target's folders as they were.
    {
        // The failure is set on the source's text file, so the copy stops because of what it reads
        // and not because of the target folder.
        CFileFaults faults([&](WinFileOp op, const std::string& path) {
            return op == WinFileOp::Open && path == from->GetIndexFolder() + "text.idx";
        }, ERROR_ACCESS_DENIED);
        EXPECT_EQ(ESCR_FILE_ERROR, from->Replicate(targetCX, false, false, false, nullptr));
    }
    EXPECT_TRUE(FolderFiles(to->GetIndexFolder()) == targetFiles);
    // No entry with a ~ in its name may be left in the main folder, neither after the failed copy
    // nor, below, after the good one.
    for (const auto& entry : fs::directory_iterator(target.main))
        EXPECT_EQ(std::string::npos, entry.path().filename().string().find('~')) << entry.path();

    ASSERT_EQ(ESCR_OK, from->Replicate(targetCX, true, false, false, nullptr));
    // The copy keeps the source's build number in the target's main folder, and the target's
    // record must name the same build and word wheel.
    const std::string copied = WIF::IndexFolder(target.main, from->GetActiveBuild());
    std::map<std::string, std::string> expected = FolderFiles(from->GetIndexFolder());
    EXPECT_TRUE(FolderFiles(copied) == expected);
    EXPECT_EQ(from->GetActiveBuild(), target.tables.Active()->build);
    EXPECT_EQ(from->GetActiveWordWheelBuild(), target.tables.Active()->wheel);
    for (const auto& entry : fs::directory_iterator(target.main))
        EXPECT_EQ(std::string::npos, entry.path().filename().string().find('~')) << entry.path();

    // Tables only: nothing copied, every target document to index again, the ids forced.
    ASSERT_EQ(ESCR_OK, from->Replicate(targetCX, false, true, false, nullptr));
    // The target's documents all return to status 1, so its next build would take them in again.
    for (const SMemDocRow& r : target.tables.docs)
        EXPECT_EQ(1u, r.status);
    // The record's status is 4 after this call, where the build with missing documents left it at
    // 1.
    EXPECT_EQ(4u, target.tables.Active()->status);
}

TEST(SingleFileAndRealtime, OneDocumentIndexAndNothingToBuild)
{
    CLogScope log;
    CBuildCase c;
    std::unique_ptr<CSearchClient> client = c.Open();
    ASSERT_TRUE(client);
    NoiseWordMap noise{{"the", 0}};
    // A kind that is not indexed merges nothing new.
    EXPECT_EQ(ESCR_OK, client->BuildSingleFile("/nowhere", 9, noise, false));
    // The call above succeeds for a path that does not exist, so the type is looked at before the
    // file. This one has a real file and a type that is indexed.
    c.WriteContent("one.ptx", "1 1 0 the single file\n");
    ASSERT_EQ(ESCR_OK, client->BuildSingleFile((c.content + "one.ptx").c_str(), 1, noise, false));
    ASSERT_EQ(ESCR_OK, client->InitSearch());
    uint32_t id = 0;
    EXPECT_TRUE(client->LookupWordId("single", id));
    // The word stands once in the file, so its first and last hit are the same row.
    EXPECT_EQ(client->GetWordRow(id)->first, client->GetWordRow(id)->last);

    CRecordingProgress sink;
    EXPECT_EQ(ESCR_INVALID_ARGUMENT, client->BuildRealtimeIndex(&sink, nullptr, 0, c.folders.data(), nullptr));
    // The missing source does no harm here, because the case has no document to build and the call
    // ends with a log line.
    EXPECT_EQ(ESCR_OK, client->BuildRealtimeIndex(&sink, nullptr, 5, c.folders.data(), c.noiseFile.c_str()));
    EXPECT_EQ(1, log.Count("Nothing to build!!!\n"));
}

TEST(ClientEntryPoints, BuildsThroughTheSharedClient)
{
    CLogScope log;
    CBuildCase c;
    c.AddTranscript(1, "a.ptx", "1 1 0 alpha beta\n");
    // The entry points take the base class in a shared_ptr, so the client changes owner here. The
    // plain pointer below reaches the derived methods and owns nothing.
    std::shared_ptr<CSearchCX> client(c.Open());
    ASSERT_TRUE(client);
    auto* built = dynamic_cast<CSearchClient*>(client.get());
    const std::shared_ptr<CSearchCX> none;
    // Each of the three entry points must refuse an empty client and not call through it.
    EXPECT_EQ(ESCR_INVALID_ARGUMENT, SearchClientBuild(none, 5, c.folders.data(), c.noiseFile.c_str(), 1));
    EXPECT_EQ(ESCR_INVALID_ARGUMENT, SearchClientBuildFile(none, "x", 1, {}, false));
    EXPECT_EQ(ESCR_INVALID_ARGUMENT, SearchClientBuildRealtime(nullptr, none, 5, c.folders.data(), nullptr));

    ASSERT_EQ(ESCR_OK, SearchClientBuild(client, static_cast<unsigned>(c.folders.size()), c.folders.data(),
                                         c.noiseFile.c_str(), 1));
    EXPECT_EQ(2u, c.tables.docs[0].status);
    ASSERT_EQ(ESCR_OK, built->InitSearch());
    uint32_t id = 0;
    EXPECT_TRUE(built->LookupWordId("alpha", id));
    built->CloseSearch();

    c.WriteContent("one.ptx", "1 1 0 single file\n");
    // The file is given by its path and has no row in the case's tables.
    ASSERT_EQ(ESCR_OK, SearchClientBuildFile(client, (c.content + "one.ptx").c_str(), 1, {}, false));
    ASSERT_EQ(ESCR_OK, built->InitSearch());
    EXPECT_TRUE(built->LookupWordId("single", id));
    built->CloseSearch();

    // A real-time transcript of the case, read from its transcript file into the supplemental
    // index.
    txtest::Transcript live;
    // The live page is written into the same content folder that the factory below reads from,
    // under the name stored in the document row.
    txtest::Page page;
    page.lines = {{1, "realtime words", ""}};
    live.pages.push_back(page);
    txtest::WriteFile(c.content + "live.rtx", txtest::BuildPlain(live));
    c.tables.AddDocument(9, 11, "live.rtx");
    c.tables.lockedRealtime.insert(9);
    // The document id is needed further down, since the word wheel is asked for by that id and not
    // by local id 9.
    const uint32_t liveId = c.tables.docs.back().docId;
    CTranscriptFileRTXFactory factory(c.content);
    ASSERT_EQ(ESCR_OK, SearchClientBuildRealtime(&factory, client, static_cast<unsigned>(c.folders.size()),
                                                 c.folders.data(), c.noiseFile.c_str()));
    EXPECT_EQ(2u, c.tables.docs.back().status);
    LocatableWords found;
    // The words are looked up in the supplemental index, which is held in memory.
    EXPECT_TRUE(built->GetSupplementalWordIndex()->FindWord("realtime", found));
    EXPECT_FALSE(found.empty());
    EXPECT_TRUE(built->GetSupplementalWordIndex()->GetWordWheelResultSet(liveId));
}

TEST(WordWheelResults, AWheelOfSeveralDocumentsTellsEachRowsDocument)
{
    CLogScope log;
    CBuildCase c;
    c.AddTranscript(3, "a.ptx", "1 1 0 alpha beta\n2 1 0 gamma\n");
    c.AddNative(4, "b.pex", "1 0 0 delta\n1 0 6 epsilon\n2 3 70 zeta\n");
    c.AddTranscript(5, "c.ptx", "1 1 0 omega\n");
    std::unique_ptr<CSearchClient> client = c.Open();
    ASSERT_TRUE(client);
    // The model's input is taken before the build changes the statuses, and it stays alive to the
    // end because byLocalId points into it.
    const std::vector<SRefDocument> model = c.ModelInput(true);
    ASSERT_EQ(ESCR_OK, c.Build(*client, true));

    // The documents' words as the in-memory index keeps them, the wheels of two joined.
    std::shared_ptr<ISupplementalWordIndex> memory = client->GetSupplementalWordIndex();
    std::map<uint32_t, const SRefDocument*> byLocalId;
    // All three documents go into memory, but only the first two are joined below, so a row for
    // omega would be a fault of the joining.
    for (const SRefDocument& d : model) {
        auto words = std::make_shared<WordMap>(d.words.begin(), d.words.end());
        memory->AddDocument(words, std::make_shared<std::vector<CSpeechLocator>>(d.speech),
                            std::make_shared<std::vector<uint32_t>>(d.pages),
                            std::make_shared<std::vector<CVTPageLineInfo>>(d.vtPages), d.docId, d.localId, d.type,
                            nullptr);
        byLocalId[d.localId] = &d;
    }
    std::shared_ptr<CMemWordWheelResultSet> joined = CMemWordWheelResultSet::Concatenate(
        {memory->GetWordWheelResultSet(model[0].docId), memory->GetWordWheelResultSet(model[1].docId)});
    ASSERT_TRUE(joined);
    const uint32_t rows = joined->GetCount();
    ASSERT_EQ(6u, rows);
    // A run holds the first row of a document and its id. Each document has three words, so the
    // second one starts at row 3 of 6.
    EXPECT_EQ((std::vector<CMemWordWheelResultSet::SDocumentRun>{{0, model[0].docId}, {3, model[1].docId}}),
              joined->GetDocumentRuns());
    uint32_t docId = 0;
    // Row numbers go from 0 to 5, so asking for row 6 must fail.
    EXPECT_FALSE(joined->GetDocIdAt(rows, docId));
    // One empty part makes the whole result empty; the other wheel is not returned on its own.
    EXPECT_FALSE(CMemWordWheelResultSet::Concatenate({memory->GetWordWheelResultSet(model[0].docId), nullptr}));

    CSearchResultSet results;
    results.SetName(c.dir / "wheel");
    // The type given is the first document's; the second's rows carry their own.
    ASSERT_EQ(ESCR_OK, client->SearchFromWheel(joined.get(), 0, rows, 1, &results));
    ASSERT_EQ(rows, results.GetCount());
    // Rows 0 to 2 belong to the transcript and 3 to 5 to the native file. The owner is found by
    // the wheel row's local id, and the result row must agree with it in ids and type.
    for (uint32_t i = 0; i < rows; ++i) {
        const SWordWheelRowEx w = joined->GetAt(i).Get();
        const SResultSetRow r = results.GetAt(i).Get();
        const SRefDocument& d = *byLocalId.at(w.localId);
        ASSERT_TRUE(joined->GetDocIdAt(i, docId));
        EXPECT_EQ(d.docId, docId) << i;
        EXPECT_EQ(d.localId, r.localId) << i;
        EXPECT_EQ(d.type, r.docType) << i;
        EXPECT_EQ(1000u, r.wordId);
        // The display range is the one the row's own document gives.
        uint32_t start = 0, end = 0;
        ASSERT_EQ(ESCR_OK, client->GetWheelRowHitRange(w, start, end));
        EXPECT_EQ(start, r.rangeStart) << i;
        EXPECT_EQ(end, r.rangeEnd) << i;
    }

    // A wheel from a document's files resolves its one document by the type given.
    std::shared_ptr<TLookupTable<SWordWheelRowEx>> own;
    std::shared_ptr<TLookupTable<char>> names;
    ASSERT_EQ(ESCR_OK, client->GetWordWheel(5, 4, own, names, false));
    ASSERT_TRUE(own);
    CSearchResultSet single;
    single.SetName(c.dir / "single");
    ASSERT_EQ(ESCR_OK, client->SearchFromWheel(own.get(), 0, own->GetCount(), 5, &single));
    EXPECT_EQ(own->GetCount(), single.GetCount());
}

namespace {
// A reader that hands its words over capitalised, as a word stored by another program may be.
class CCapitalisingIndexer : public CTextTranscriptIndexer {
public:
    // The base class reads the file first and fills the word map, which is then replaced. Keys of
    // a map cannot be changed in place, so the words go into a new one with their locators.
    ESCResult IndexLines(CBuildProgressWrap* progress, const std::string& path) override
    {
        const ESCResult result = CTextTranscriptIndexer::IndexLines(progress, path);
        WordMap capitalised;
        for (auto& [word, locators] : *GetWordMap()) {
            std::string upper = word;
            // The cast is needed because toupper is undefined for negative values, which a plain
            // char may hold.
            upper[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(upper[0])));
            capitalised[upper] = locators;
        }
        *GetWordMap() = std::move(capitalised);
        return result;
    }
};
} // namespace

TEST(BuildIndex, ACaseBlindBuildKeepsOneWordWhateverItsCase)
{
    CLogScope log;
    for (const bool blind : {false, true}) {
        CBuildCase c;
        c.AddTranscript(1, "a.ptx", "1 1 0 apple pear\n");
        std::unique_ptr<CSearchClient> client = c.Open();
        ASSERT_TRUE(client);
        // The setting is made before the first build, so both builds and the lookups work with the
        // same rule.
        client->SetCaseBlind(blind);
        ASSERT_EQ(ESCR_OK, c.Build(*client, true));
        ASSERT_EQ(ESCR_OK, client->InitSearch());
        uint32_t apple = 0;
        ASSERT_TRUE(client->LookupWordId("apple", apple));
        // The file holds one row of fixed size for each word, so its size divided by the row size
        // counts the words: apple and pear.
        EXPECT_EQ(2u, ReadIndexFile(client->GetIndexFolder() + "looktext.idx").size() /
                          TLookupTable<SLookTextRow>::kRowSize);
        client->CloseSearch();

        // An update whose reader gives "Apple": the case-blind order finds apple and keeps its id.
        client->SetTranscriptIndexer(std::make_shared<CCapitalisingIndexer>());
        c.AddTranscript(2, "b.ptx", "1 1 0 apple plum\n");
        ASSERT_EQ(ESCR_OK, c.Build(*client, false));
        ASSERT_EQ(ESCR_OK, client->InitSearch());
        const size_t after = ReadIndexFile(client->GetIndexFolder() + "looktext.idx").size() /
                             TLookupTable<SLookTextRow>::kRowSize;
        uint32_t found = 0;
        // Case-blind, APPLE finds apple. Otherwise the index holds apple and Apple, and neither is
        // an exact match.
        EXPECT_TRUE(client->LookupWordId("APPLE", found) == blind) << blind;
        if (blind) {
            EXPECT_EQ(3u, after) << "apple, pear and Plum";
            EXPECT_EQ(apple, found);
            uint32_t plum = 0;
            EXPECT_TRUE(client->LookupWordId("plum", plum));
            client->CloseSearch();

            // The next update's plum finds the Plum the build before stored.
            client->SetTranscriptIndexer(std::make_shared<CTextTranscriptIndexer>());
            c.AddTranscript(3, "c.ptx", "1 1 0 plum\n");
            ASSERT_EQ(ESCR_OK, c.Build(*client, false));
            ASSERT_EQ(ESCR_OK, client->InitSearch());
            EXPECT_EQ(3u, ReadIndexFile(client->GetIndexFolder() + "looktext.idx").size() /
                              TLookupTable<SLookTextRow>::kRowSize);
            EXPECT_TRUE(client->LookupWordId("plum", found));
            EXPECT_EQ(plum, found);
        } else {
            EXPECT_EQ(4u, after) << "Apple is a word of its own";
            ASSERT_TRUE(client->LookupWordId("Apple", found));
            EXPECT_NE(apple, found);
            // The word was stored as Plum, and with case counting plum is another word.
            EXPECT_FALSE(client->LookupWordId("plum", found));
        }
        client->CloseSearch();
    }
}

TEST(BuildIndex, ANoiseWordGivenWithCapitalsStaysOutOfTheWordWheel)
{
    // The noise list ("the", "And", "of") is matched whatever the case of either side.
    CLogScope log;
    CBuildCase c;
    c.AddTranscript(1, "a.ptx", "1 1 0 the apple of pear and\n");
    std::unique_ptr<CSearchClient> client = c.Open();
    ASSERT_TRUE(client);
    // The reader now gives The, Apple, Of, Pear and And, so noise words reach the build in a
    // spelling that is not in the list.
    client->SetTranscriptIndexer(std::make_shared<CCapitalisingIndexer>());
    ASSERT_EQ(ESCR_OK, c.Build(*client, true));
    ASSERT_EQ(1u, c.tables.docs.size());
    const std::string wheel =
        ReadIndexFile(client->GetWordWheelFolder() + WIF::WordWheelTextFileName(c.tables.docs[0].docId));
    // Apple with its NUL takes 6 bytes and Pear 5, which makes the 11 compared. The loop below
    // then searches the whole file for the noise words.
    EXPECT_EQ(std::string("Apple\0Pear\0", 11), wheel.substr(0, 11));
    for (const char* noise : {"The", "Of", "And"})
        EXPECT_EQ(std::string::npos, wheel.find(noise)) << noise;
}
