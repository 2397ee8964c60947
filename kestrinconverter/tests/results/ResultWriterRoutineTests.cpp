// The report result writer's routines over a transcript file of the test's own: stored
// positions as lines and columns of the excerpt, the ends of transcript search hits, the path of
// an item's transcript, the indent, and the embedding of an item's picture.
#include "fileutil/text/CWriterExXml.h"
#include "kestrinconverter/model/CContentsResult.h"
#include "kestrinconverter/results/CTranscriptSource.h"
#include "kestrinconverter/results/ResultWriter.h"
#include "kestrinconverter/tests/results/support/ResultTranscript.h"
#include "platform/registry/tests/TempHome.h"

#include "platform/win/tests/support/FolderAcl.h"
#include "platform/win/tests/support/KilledAtStep.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace KestrinConv;
namespace fs = std::filesystem;

namespace {

uint32_t Pack(uint32_t page, uint32_t line, uint32_t column) { return page << 16 | line << 8 | column; }

struct TranscriptFolder {
    fs::path dir;
    TranscriptFolder()
    {
        char pattern[] = "/tmp/resultwriterXXXXXX";
        dir = mkdtemp(pattern);
        fs::create_directories(dir / "Case.dir/Transcripts");
        fs::create_directories(dir / "Case.dir/Results");
    }
    ~TranscriptFolder() { fs::remove_all(dir); }
    std::string Results() const { return (dir / "Case.dir/Results").string() + "/"; }
    std::string Transcripts() const { return (dir / "Case.dir/Transcripts").string() + "/"; }
};

} // namespace

TEST(ResultWriterRoutines, PositionToLineAndColumn)
{
    TranscriptFolder folder;
    const std::string path = folder.Transcripts() + resulttest::kTranscriptFile;
    resulttest::WriteTranscript(path);
    CTranscriptSource reader;
    ASSERT_TRUE(reader.Open(path));
    struct Case {
        uint32_t page, line, column;
        int32_t lineOut, columnOut;
    } cases[] = {
        {12, 1, 7, 0, 7},    // a first record without line feeds: the column as stored
        {12, 2, 4, 1, 4},    // before the record's line feed
        {12, 2, 13, 2, 1},   // "A. At home." LF "All day.": one more line, the column after it
        {12, 5, 0, 5, 0},    // the record before it has a line feed: one more line
        {1, 25, 3, 25, 3},   // page 1: the third record's line feed
        {1, 3, 12, 3, 1},    // "line three" LF "part two"
        {12, 9, 2, 6, 0},    // past the last record: the line after the last, column 0
        {5, 4, 3, 4, 3},     // a page without a record: as stored
        {40, 7, 9, 7, 9},    // no such page
    };
    for (const Case& c : cases) {
        int32_t line = -1, column = -1;
        TranscriptPositionToLine(&reader, c.page, c.line, c.column, line, column);
        EXPECT_EQ(c.lineOut, line) << c.page << ":" << c.line << ":" << c.column;
        EXPECT_EQ(c.columnOut, column) << c.page << ":" << c.line << ":" << c.column;
    }
    // No reader: as stored.
    int32_t line = -1, column = -1;
    TranscriptPositionToLine(nullptr, 12, 2, 13, line, column);
    EXPECT_EQ(2, line);
    EXPECT_EQ(13, column);

    // A record text "ab" LF "cd" with the stored column 4.
    txtest::Transcript t;
    t.pages.resize(1);
    t.pages[0].lines.push_back({1, "ab\ncd", ""});
    txtest::WriteFile(folder.Transcripts() + "small.ptx", txtest::BuildPlain(t));
    CTranscriptSource small;
    ASSERT_TRUE(small.Open(folder.Transcripts() + "small.ptx"));
    TranscriptPositionToLine(&small, 0, 1, 4, line, column);
    EXPECT_EQ(1, line);
    EXPECT_EQ(1, column);
}

TEST(ResultWriterRoutines, SearchHitEnds)
{
    TranscriptFolder folder;
    txtest::Transcript t;
    t.pages.resize(2);
    t.pages[1].lines.push_back({3, "0123456789abc frame, then", ""});
    t.pages[1].lines.push_back({4, "frame 6789abc other", ""});
    t.pages[1].lines.push_back({5, "Counsel went home.late (yes)", ""});
    t.pages[1].lines.push_back({6, "0123456789", ""});
    const std::string path = folder.Transcripts() + "hits.ptx";
    txtest::WriteFile(path, txtest::BuildPlain(t));
    CTranscriptSource reader;
    ASSERT_TRUE(reader.Open(path));
    struct Case {
        const char* term;
        uint32_t hit, end;
    } cases[] = {
        // A phrase at column 10 whose five-letter last word stands at 14.
        {"abc frame", Pack(1, 3, 10), Pack(1, 3, 19)},
        {"ABC FRAME ", Pack(1, 3, 10), Pack(1, 3, 19)}, // lower-cased and trimmed
        // The last word is not there from column 9 on: the stored length of the term.
        {"abc framing", Pack(1, 4, 10), Pack(1, 4, 21)},
        {"abc frame", Pack(1, 4, 10), Pack(1, 4, 19)},
        // A word alone: its length.
        {"frame", Pack(1, 3, 14), Pack(1, 3, 19)},
        // Column 250 and a term of 10 characters wrap within 8 bits.
        {"abcdefghij", Pack(1, 6, 250), Pack(1, 6, 4)},
        // Expressions end with the word the hit starts: at ".", at a blank, at ")".
        {"went \"home\"", Pack(1, 5, 8), Pack(1, 5, 12)},
        {"hom*", Pack(1, 5, 13), Pack(1, 5, 17)},
        {"yes and no", Pack(1, 5, 24), Pack(1, 5, 27)},
        // An expression on a line that is not there keeps the term's length.
        {"x*", Pack(1, 9, 2), Pack(1, 9, 4)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.end, TranscriptHitEnd(&reader, c.hit, c.term)) << c.term;
    EXPECT_EQ(Pack(1, 3, 20), TranscriptHitEnd(nullptr, Pack(1, 3, 10), "abc frames"));
}

TEST(ResultWriterRoutines, TranscriptPathsAndIndent)
{
    TranscriptFolder folder;
    txtest::WriteFile(folder.Transcripts() + "both.ptx", txtest::BuildPlain(resulttest::MakeTranscript()));
    txtest::WriteFile(folder.Transcripts() + "both.rtx", txtest::BuildPlain(resulttest::MakeTranscript()));
    txtest::WriteFile(folder.Transcripts() + "live.rtx", txtest::BuildPlain(resulttest::MakeTranscript()));
    fs::create_directory(folder.Transcripts() + "folder.ptx");
    struct Case {
        const char* name;
        std::string path;
    } cases[] = {
        {"both.ptx", folder.Transcripts() + "both.ptx"},
        {"live.ptx", folder.Transcripts() + "live.rtx"},
        {"none.ptx", folder.Transcripts() + "none.rtx"},
        {"folder.ptx", folder.Transcripts() + "folder.rtx"}, // no plain file there
        // Only a plain file name is ever opened.
        {"../Results/x.ptx", ""},
        {"a/b.ptx", ""},
        {"a\\b.ptx", ""},
        {"..", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.path, CTranscriptSource::TranscriptPath(folder.Results(), c.name)) << c.name;

    CTranscriptSource reader;
    EXPECT_FALSE(reader.Open(folder.Transcripts() + "folder.ptx"));
    EXPECT_FALSE(reader.Open(folder.Transcripts() + "none.rtx"));
    EXPECT_TRUE(reader.Open(folder.Transcripts() + "live.rtx"));
    CTranscriptHead head;
    EXPECT_FALSE(reader.GetHead(head)); // the test's file has no auxiliary data
    EXPECT_EQ("Transcript", head.Title);

    CXmlStringStream stream;
    EXPECT_FALSE(WriteIndent(stream, 0));
    EXPECT_FALSE(WriteIndent(stream, -3));
    EXPECT_TRUE(WriteIndent(stream, 3));
    EXPECT_EQ("   ", stream.GetText());
}

namespace {

// The writer flag is set by no operation; the tests reach the embedding through it directly.
class EmbeddingResult : public CContentsResult {
public:
    using CContentsResult::CContentsResult;
    void Embed(bool on) { m_writerFlag = on ? 1 : 0; }
};

std::string Slice(EmbeddingResult& result, CResultItem& item)
{
    CXmlStringStream stream;
    result.WriteImageSlice(stream, &item);
    return stream.GetText();
}

} // namespace

TEST(ResultWriterRoutines, ImageSliceEmbedsThePictureOnlyWithTheFlag)
{
    TempHome home;
    TranscriptFolder folder;
    EmbeddingResult result(folder.Results());
    CResultItem item(nullptr, CResultItem::eDocumentAnnotation);
    RECT rect{10, 20, 110, 70};
    item.SetImageSlice("9f0e", "slice.png", "PNG", 1.0f, rect);
    item.AddImageMark(-5, 3, 20, 10, 0x0080FF);
    item.AddGreyImageMark(4, -2, 8, 1);
    std::string bytes(60, '\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 7);
    txtest::WriteFile(folder.Results() + "slice.png", bytes);

    // A result that writes no item is at depth 0: the slice one level below it.
    const std::string marks = "    <Text><Line>[Image]</Line></Text>\r\n"
                              "    <ImageAnnotation X=\"0\" Y=\"3\" Width=\"15\" Height=\"10\" Color=\"#FF8000\" "
                              "Type=\"Annotation\"/>\r\n"
                              "    <ImageAnnotation X=\"4\" Y=\"0\" Width=\"8\" Height=\"0\" Color=\"#A8A8A8\" "
                              "Type=\"SearchHit\"/>\r\n"
                              "  </ImageSlice>\r\n";
    const std::string start =
        "  <ImageSlice GUID=\"9f0e\" FileName=\"slice.png\" FileType=\"PNG\" Scale=\"1.000000\" Width=\"100\" "
        "Height=\"50\">\r\n";
    EXPECT_EQ(start + marks, Slice(result, item));

    result.Embed(true);
    // 60 bytes: one line of 76 characters and one of 4, each ending in CR LF.
    const std::string encoded = "AAcOFRwjKjE4P0ZNVFtiaXB3foWMk5qhqK+2vcTL0tng5+71/AMKERgfJi00O0JJUFdeZWxzeoGI\r\n"
                                "j5ad\r\n";
    EXPECT_EQ(start + "    <ImageBinary EncodingType=\"BASE64\">" + encoded + "    </ImageBinary>\r\n" + marks,
              Slice(result, item));
    // 57 bytes fill the last line: no empty line follows it.
    bytes.resize(57);
    txtest::WriteFile(folder.Results() + "slice.png", bytes);
    EXPECT_NE(std::string::npos, Slice(result, item).find("\r\n    </ImageBinary>\r\n"));
    EXPECT_EQ(std::string::npos, Slice(result, item).find("\r\n\r\n"));

    // Only a plain name in the results folder is read.
    fs::create_directory(folder.dir / "Case.dir/other");
    txtest::WriteFile((folder.dir / "Case.dir/other/slice.png").string(), bytes);
    item.SetImageSlice("9f0e", "../other/slice.png", "PNG", 1.0f, rect);
    EXPECT_EQ(std::string::npos, Slice(result, item).find("ImageBinary"));
    item.SetImageSlice("9f0e", "missing.png", "PNG", 2.5f, rect);
    const std::string missing = Slice(result, item);
    EXPECT_EQ(std::string::npos, missing.find("ImageBinary"));
    EXPECT_NE(std::string::npos, missing.find("Scale=\"2.500000\""));
}

TEST(ResultWriterRoutines, StagedWriteReplacesTheFileOnlyWhenWhole)
{
    TranscriptFolder folder;
    const std::string path = folder.Results() + "doc.xml";
    txtest::WriteFile(path, "old");
    auto text = [](const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    // A write that fails leaves the file and no working file.
    EXPECT_FALSE(WriteFileStaged(path, [](CXmlStream& s) { return s.WriteString("half") && false; }));
    EXPECT_EQ("old", text(path));
    EXPECT_FALSE(fs::exists(path + ".~part"));
    // A working file left as a link is replaced, never written through.
    txtest::WriteFile(folder.Transcripts() + "outside", "keep");
    fs::create_symlink(folder.Transcripts() + "outside", path + ".~part");
    EXPECT_TRUE(WriteFileStaged(path, [](CXmlStream& s) { return s.WriteString("new"); }));
    EXPECT_EQ("new", text(path));
    EXPECT_EQ("keep", text(folder.Transcripts() + "outside"));
    EXPECT_FALSE(fs::exists(path + ".~part"));
    EXPECT_FALSE(WriteFileStaged(folder.Results() + "no/such/doc.xml", [](CXmlStream&) { return true; }));

    // Killed with the new document whole under its working name: the old one stays, and the
    // next write replaces the working file and the document, with a content file's mode.
    ASSERT_TRUE(killtest::KilledAtStep("result.staged", [&] {
        WriteFileStaged(path, [](CXmlStream& s) { return s.WriteString("killed"); });
    }));
    EXPECT_EQ("new", text(path));
    EXPECT_TRUE(fs::exists(path + ".~part"));
    EXPECT_TRUE(WriteFileStaged(path, [](CXmlStream& s) { return s.WriteString("whole"); }));
    EXPECT_EQ("whole", text(path));
    EXPECT_FALSE(fs::exists(path + ".~part"));
    EXPECT_EQ(fs::perms(acltest::NewContentFileMode()), fs::status(path).permissions());
}
