// An annotation file from anywhere imported into a throw-away SQLite case onto a fixed
// converted transcript: no crash, and what reaches the case keeps to its columns (notes at most
// the note column's length, every annotation on the case transcript).
#include "kestrindb/content/CKestrinUserBase.h"
#include "kestrindb/database/CKestrinDB.h"
#include "legacyimport/qvfiles/CAnnotationQVFileParser.h"
#include "platform/fuzzsupport/FuzzSupport.h"
#include "transcripts/tests/support/TxBuilder.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

namespace fs = std::filesystem;

namespace {

using fuzzsupport::Check;

// What stays the same for every input: an open case with one transcript and two issues, the number
// maps, and the old and converted transcript files. It is costly to build, so a run must leave
// these rows and files as it found them.
struct SFixture {
    std::string folder;
    std::string oldText;
    std::string transcript;
    CKestrinDB database;
    long transcriptId = 0;
    std::map<uint32_t, uint32_t> issueMap;
    CAnnotationQVFileParser::UserMap userMap;
    CKestrinUser importer;

    SFixture()
    {
        folder = fuzzsupport::ScratchFolder();
        fs::create_directories(folder);
        const std::string path = folder + "/case.mdb";
        {
            // The block ends the maker's life before the same path is opened through the member
            // that stays.
            CKestrinDB maker;
            Check(maker.CreateDB(path.c_str(), false, true, true, false), "case created");
        }
        Check(database.Open(path.c_str(), false), "case opened");
        Check(database.ExecuteSQL("INSERT INTO Transcript (GUID, Name, IsDraft, IsRealtime, IsSigned, HasVideo, "
                                  "DocumentType) VALUES ('tx-1', 'One', 0, 0, 0, 0, 0)"),
              "transcript row");
        // The case is new and this constructor is its sole writer so far, so the highest id
        // belongs to the row just inserted. The issue ids below are found in the same way.
        transcriptId = Scalar("SELECT MAX(TranscriptId) FROM Transcript");
        Check(database.ExecuteSQL("INSERT INTO Issue (Color, Name) VALUES (65535, 'Plain')"), "issue");
        // Old issue numbers 3 and 9 are the ones with a counterpart in the case; an input may name
        // others, which the map does not hold.
        issueMap[3] = static_cast<uint32_t>(Scalar("SELECT MAX(IssueId) FROM Issue"));
        Check(database.ExecuteSQL("INSERT INTO Issue (Color, Name) VALUES (255, 'Red')"), "issue");
        issueMap[9] = static_cast<uint32_t>(Scalar("SELECT MAX(IssueId) FROM Issue"));
        QVFC::LIdent ident;
        ident.SetFromHex("0a1b");
        userMap[ident] = 1;
        importer.SetUserId(1);

        // Two pages of 25 lines, the old text with a form feed after each.
        txtest::Transcript converted;
        // Gathers the same lines that go into the converted pages, so that both files describe one
        // transcript.
        std::string old;
        for (int p = 0; p < 2; ++p) {
            txtest::Page page;
            page.printedNumber = 7 + p;
            for (int i = 1; i <= 25; ++i) {
                const std::string line = "and so the witness said " + std::to_string(p * 25 + i);
                page.lines.push_back({i, line, ""});
                old += line + "\r\n";
            }
            old += "\f";
            converted.pages.push_back(page);
        }
        oldText = folder + "/1.txt";
        transcript = folder + "/1.ptx";
        txtest::WriteFile(oldText, old);
        txtest::WriteFile(transcript, txtest::BuildPlain(converted));
    }
    // The query's single value as a number, or -1 for NULL or empty, so a count that yields no
    // value cannot pass a comparison with 0.
    long Scalar(const std::string& sql)
    {
        _variant_t v;
        Check(database.ExecuteScalar(sql, v), sql.c_str());
        return v.IsNullOrEmpty() ? -1 : static_cast<long>(v.ToInt64());
    }
};

SFixture& Fixture()
{
    // Built on the first input and never deleted, so its destructor does not run at process exit.
    static SFixture* fixture = new SFixture();
    return *fixture;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 100000)
        return 0;
    SFixture& f = Fixture();
    const std::string path = f.folder + "/1.ano";
    txtest::WriteFile(path, std::string(reinterpret_cast<const char*>(data), size));
    {
        CAnnotationQVFileParser parser(&f.database, nullptr, nullptr, nullptr);
        // 25 and 7 repeat the fixture's lines per page and first printed page number; change them
        // together with the constructor.
        const int result = parser.ParseFile(path, f.issueMap, "one.txt", 25, 7, f.oldText, f.transcript,
                                            static_cast<uint32_t>(f.transcriptId), f.importer, &f.userMap);
        Check(result == 0 || result == 1, "the parse's answer");
    }
    // This query and the next look at the whole table, so they speak for this input only because
    // each run empties it at the end.
    Check(f.Scalar("SELECT COUNT(*) FROM Annotation WHERE LENGTH(Comments) > 4000") == 0, "notes fit their column");
    Check(f.Scalar("SELECT COUNT(*) FROM Annotation WHERE TranscriptId <> " + std::to_string(f.transcriptId)) == 0,
          "annotations on the transcript");
    // Links and video rows go before the annotations they belong to. Transcript and Issue rows
    // stay, since transcriptId and issueMap still name them for the next input.
    Check(f.database.ExecuteSQL("DELETE FROM IssueAnnotation") && f.database.ExecuteSQL("DELETE FROM AnnotationVideo") &&
              f.database.ExecuteSQL("DELETE FROM Annotation"),
          "emptied");
    return 0;
}
