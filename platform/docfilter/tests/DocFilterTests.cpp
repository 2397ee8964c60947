// The filter through its exported call set, loaded as the programs load it, and its readers and
// writers directly: golden exports of each text input, and the answers to misuse.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <fstream>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "platform/docfilter/DocFilter.h"
#include "platform/docfilter/FileType.h"
#include "platform/docfilter/FilterSession.h"
#include "platform/docfilter/PageLayout.h"

namespace fs = std::filesystem;
using namespace docfilter;

namespace {

std::string Export(const std::string& bytes, const std::string& extension, uint32_t outputType,
                   uint32_t charset = VT_CHARSET_DETECT)
{
    OpenDocument document;
    document.bytes = bytes;
    document.type = SniffFileType(bytes, extension);
    if (charset != VT_CHARSET_DETECT)
        document.options[VT_OPTION_CHARSET] = charset;
    std::string xml;
    uint32_t result = ExportDocument(document, outputType, xml);
    return result == VT_OK ? xml : "error " + std::to_string(result);
}

const std::string kHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

std::string SearchMl(const std::string& paragraphs)
{
    return kHead + "<searchml><document type=\"Plain Text\"><doc_content>" + paragraphs +
           "</doc_content></document></searchml>";
}

std::string PageMl(const std::string& pages)
{
    return kHead + "<pageml><document type=\"Plain Text\">" + pages + "</document></pageml>";
}

std::string Page(int n, uint32_t first, uint32_t last)
{
    std::string s = std::to_string(n);
    return "<page ordinal=\"" + s + "\" name=\"" + s + "\"><body><block startoffset=\"" +
           std::to_string(first) + "\" endoffset=\"" + std::to_string(last) + "\"/></body></page>";
}

struct TextCase {
    const char* name;
    std::string bytes;
    uint32_t charset;
    std::string searchMl;
    std::string pageMl;
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class TextExport : public ::testing::TestWithParam<TextCase> {};

TEST_P(TextExport, WritesGoldenPageAndWordXml)
{
    const TextCase& c = GetParam();
    EXPECT_EQ(Export(c.bytes, "txt", VT_OUTPUT_SEARCHML, c.charset), c.searchMl);
    EXPECT_EQ(Export(c.bytes, "txt", VT_OUTPUT_PAGEML, c.charset), c.pageMl);
}

INSTANTIATE_TEST_SUITE_P(
    Charsets, TextExport,
    ::testing::Values(
        TextCase{"Utf8", "Hello world\nSecond \xE2\x82\xAC line\n", VT_CHARSET_DETECT,
                 SearchMl("<p offset=\"0\">Hello world</p><p offset=\"12\">Second \xE2\x82\xAC line</p>"),
                 PageMl(Page(1, 0, 24))},
        TextCase{"Utf16LeWithMark", std::string("\xFF\xFEH\0i\0\r\0\n\0\xE9\0<\0", 14),
                 VT_CHARSET_DETECT,
                 SearchMl("<p offset=\"0\">Hi</p><p offset=\"3\">\xC3\xA9&lt;</p>"),
                 PageMl(Page(1, 0, 4))},
        // Without a mark the bytes have no set of their own: every byte an asterisk, until
        // the caller names the set.
        TextCase{"Utf16LeWithoutMark", std::string("H\0i\0", 4), VT_CHARSET_DETECT,
                 SearchMl("<p offset=\"0\">****</p>"), PageMl(Page(1, 0, 3))},
        TextCase{"Utf16LeNamed", std::string("H\0i\0", 4), VT_CHARSET_UTF16LE,
                 SearchMl("<p offset=\"0\">Hi</p>"), PageMl(Page(1, 0, 1))},
        TextCase{"Windows1252", "caf\xE9 \x80 & \x81", VT_CHARSET_DETECT,
                 SearchMl("<p offset=\"0\">caf\xC3\xA9 \xE2\x82\xAC &amp; *</p>"),
                 PageMl(Page(1, 0, 9))},
        TextCase{"BlankLinesKeepTheirPositions", "a\r\n\r\nb\rc", VT_CHARSET_DETECT,
                 SearchMl("<p offset=\"0\">a</p><p offset=\"2\"/><p offset=\"3\">b</p>"
                          "<p offset=\"5\">c</p>"),
                 PageMl(Page(1, 0, 5))},
        TextCase{"ControlBytesAreNoText", std::string("a\x01\x7F", 3), VT_CHARSET_WINDOWS1252,
                 SearchMl("<p offset=\"0\">a**</p>"), PageMl(Page(1, 0, 2))},
        TextCase{"BadUtf8Bytes", "ok \xC3", VT_CHARSET_UTF8, SearchMl("<p offset=\"0\">ok *</p>"),
                 PageMl(Page(1, 0, 3))},
        TextCase{"Utf32Le", std::string("A\0\0\0\x00\xF6\x01\0", 8), VT_CHARSET_UTF32LE,
                 SearchMl("<p offset=\"0\">A\xF0\x9F\x98\x80</p>"), PageMl(Page(1, 0, 1))}),
    [](const auto& info) { return std::string(info.param.name); });

// The viewer asks a document's two exports one after the other, and the second reuses the
// first's read: only for the same bytes, the same type and the same options.
TEST(ExportDocument, ReusesAReadOnlyForTheSameDocument)
{
    const struct {
        const char* what;
        std::string bytes;
        const char* extension;
        uint32_t charset, outputType;
        std::string xml;
    } steps[] = {
        {"first read", std::string("H\0i\0", 4), "txt", VT_CHARSET_DETECT, VT_OUTPUT_SEARCHML,
         SearchMl("<p offset=\"0\">****</p>")},
        {"another set", std::string("H\0i\0", 4), "txt", VT_CHARSET_UTF16LE, VT_OUTPUT_SEARCHML,
         SearchMl("<p offset=\"0\">Hi</p>")},
        {"same length, other bytes", std::string("H\0o\0", 4), "txt", VT_CHARSET_UTF16LE, VT_OUTPUT_SEARCHML,
         SearchMl("<p offset=\"0\">Ho</p>")},
        {"the other export", std::string("H\0o\0", 4), "txt", VT_CHARSET_UTF16LE, VT_OUTPUT_PAGEML,
         PageMl(Page(1, 0, 1))},
        {"both taken, read again", std::string("H\0o\0", 4), "txt", VT_CHARSET_UTF16LE, VT_OUTPUT_SEARCHML,
         SearchMl("<p offset=\"0\">Ho</p>")},
        {"same bytes as markup", "<b>x</b>", "txt", VT_CHARSET_DETECT, VT_OUTPUT_SEARCHML,
         SearchMl("<p offset=\"0\">&lt;b&gt;x&lt;/b&gt;</p>")},
    };
    for (const auto& step : steps)
        EXPECT_EQ(Export(step.bytes, step.extension, step.outputType, step.charset), step.xml) << step.what;
    const std::string html = Export("<b>x</b>", "html", VT_OUTPUT_SEARCHML);
    EXPECT_EQ(std::string::npos, html.find("&lt;b&gt;")) << html;
}

TEST(PageLayout, FillsPagesLineByLineAndCoversTheStream)
{
    // 130 lines of 10 characters: pages of 60 lines, the break after a page's last line its last
    // position.
    std::string text;
    for (int i = 0; i < 130; ++i)
        text += "0123456789\n";
    EXPECT_EQ(Export(text, "txt", VT_OUTPUT_PAGEML),
              PageMl(Page(1, 0, 659) + Page(2, 660, 1319) + Page(3, 1320, 1428)));

    // A long paragraph wraps after its last blank within a line, a blank-less one mid-word.
    std::u32string words(70, U'a');
    words += U' ';
    words += std::u32string(20, U'b');
    EXPECT_EQ(LineStarts(words), (std::vector<uint32_t>{0, 71}));
    EXPECT_EQ(LineStarts(std::u32string(200, U'x')), (std::vector<uint32_t>{0, 78, 156}));
}

TEST(FileType, SignatureThenExtensionThenBytes)
{
    struct Case {
        std::string head;
        const char* extension;
        FileKind kind;
        uint32_t formatId;
    };
    const Case cases[] = {
        {"\xFF\xFE", "doc", FileKind::PlainText, 4000},
        {"%PDF-1.4", "txt", FileKind::Pdf, 1100},
        {"{\\rtf1 x}", "", FileKind::Rtf, 1001},
        {"\xEF\xBB\xBF<!DOCTYPE html><p>", "txt", FileKind::Html, 4038},
        {"<!-- c --> <HTML>", "", FileKind::Html, 4038},
        {"plain <b>", "html", FileKind::Html, 4038},
        {"From: a@b\nTo: c@d\n", "", FileKind::Mail, 1101},
        {std::string("PK\x03\x04....word/document.xml", 26), "", FileKind::Office, 1005},
        {std::string("PK\x03\x04....xl/workbook.xml", 24), "bin", FileKind::Office, 1401},
        {std::string("PK\x03\x04....other", 13), "", FileKind::Unknown, 4},
        {std::string("\xD0\xCF\x11\xE0\xA1\xB1", 6), "XLS", FileKind::Office, 1400},
        {std::string("\xD0\xCF\x11\xE0\xA1\xB1", 6), "", FileKind::Office, 1004},
        {std::string("a\0b", 3), "TXT", FileKind::PlainText, 4000},
        {std::string("a\0b", 3), "", FileKind::Unknown, 4},
        {"plain words", "", FileKind::PlainText, 4000},
        {"", "bin", FileKind::Unknown, 4},
    };
    for (const Case& c : cases) {
        FileType type = SniffFileType(c.head, c.extension);
        EXPECT_EQ(type.kind, c.kind) << c.head;
        EXPECT_EQ(type.formatId, c.formatId) << c.head;
    }
}

// The library as the binding loads it.
class Library : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_handle = dlopen(DOCFILTER_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(m_handle, nullptr) << dlerror();
        Resolve(init, "DAInit");
        Resolve(deinit, "DADeInit");
        Resolve(open, "DAOpenDocument");
        Resolve(setOption, "DASetOption");
        Resolve(close, "DACloseDocument");
        Resolve(errorString, "DAGetErrorString");
        Resolve(openExport, "EXOpenExport");
        Resolve(runExport, "EXRunExport");
        Resolve(closeExport, "EXCloseExport");
        m_dir = fs::temp_directory_path() / ("docfilter-" + std::to_string(getpid()));
        fs::create_directories(m_dir);
    }
    void TearDown() override
    {
        fs::remove_all(m_dir);
        if (m_handle)
            dlclose(m_handle);
    }
    template <typename F>
    void Resolve(F& f, const char* name)
    {
        f = reinterpret_cast<F>(dlsym(m_handle, name));
        ASSERT_NE(f, nullptr) << name;
    }
    std::string Write(const std::string& name, const std::string& bytes)
    {
        std::string path = (m_dir / name).string();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    static std::string Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    void* m_handle = nullptr;
    fs::path m_dir;
    decltype(&DAInit) init;
    decltype(&DADeInit) deinit;
    decltype(&DAOpenDocument) open;
    decltype(&DASetOption) setOption;
    decltype(&DACloseDocument) close;
    decltype(&DAGetErrorString) errorString;
    decltype(&EXOpenExport) openExport;
    decltype(&EXRunExport) runExport;
    decltype(&EXCloseExport) closeExport;
};

TEST_F(Library, ExportsAFileAndAStream)
{
    ASSERT_EQ(init(), VT_OK);
    std::string input = Write("a.txt", std::string("H\0i\0", 4));
    VTHDOC doc = 0;
    ASSERT_EQ(open(&doc, VT_SPEC_PATH, input.c_str(), 0), VT_OK);
    uint32_t charset = VT_CHARSET_UTF16LE;
    ASSERT_EQ(setOption(doc, VT_OPTION_CHARSET, &charset, 4), VT_OK);
    std::string out = (m_dir / "a.xml").string();
    VTHEXPORT ex = 0;
    ASSERT_EQ(openExport(doc, VT_OUTPUT_SEARCHML, VT_SPEC_PATH, out.c_str(), 0, 0, nullptr, nullptr, &ex),
              VT_OK);
    EXPECT_EQ(runExport(ex), VT_OK);
    EXPECT_EQ(closeExport(ex), VT_OK);
    EXPECT_EQ(close(doc), VT_OK);
    EXPECT_EQ(Read(out), SearchMl("<p offset=\"0\">Hi</p>"));

    // The same text from the caller's reader: no name, so the bytes decide.
    struct Source {
        std::string data;
        size_t at = 0;
    } source{"one\ntwo"};
    BASEIO io{&source,
              [](void* c, void* buffer, uint32_t size) -> int64_t {
                  auto* s = static_cast<Source*>(c);
                  size_t n = std::min<size_t>(size, s->data.size() - s->at);
                  std::memcpy(buffer, s->data.data() + s->at, n);
                  s->at += n;
                  return static_cast<int64_t>(n);
              },
              [](void*, int64_t, int32_t) -> int32_t { return 0; },
              [](void* c) -> int64_t { return static_cast<int64_t>(static_cast<Source*>(c)->at); }};
    ASSERT_EQ(open(&doc, VT_SPEC_BASEIO, &io, 0), VT_OK);
    ASSERT_EQ(openExport(doc, VT_OUTPUT_PAGEML, VT_SPEC_PATH, out.c_str(), 0, 0, nullptr, nullptr, &ex),
              VT_OK);
    EXPECT_EQ(runExport(ex), VT_OK);
    EXPECT_EQ(closeExport(ex), VT_OK);
    EXPECT_EQ(close(doc), VT_OK);
    EXPECT_EQ(Read(out), PageMl(Page(1, 0, 6)));
    EXPECT_EQ(deinit(), VT_OK);
}

TEST_F(Library, MisuseGetsAResultCodeNeverACrash)
{
    std::string input = Write("b.txt", "text");
    VTHDOC doc = 0;
    EXPECT_EQ(open(&doc, VT_SPEC_PATH, input.c_str(), 0), VT_ERR_NOT_INITIALIZED);
    ASSERT_EQ(init(), VT_OK);
    EXPECT_EQ(open(&doc, VT_SPEC_PATH, (m_dir / "missing.txt").c_str(), 0), VT_ERR_FILEOPEN_FAILED);
    EXPECT_EQ(open(&doc, VT_SPEC_PATH, m_dir.c_str(), 0), VT_ERR_FILEOPEN_FAILED);
    EXPECT_EQ(open(&doc, VT_SPEC_PATH, Write("e.txt", "").c_str(), 0), VT_ERR_EMPTY);
    EXPECT_EQ(open(&doc, VT_SPEC_PATH, Write("x.bin", std::string("\x01\0\x02", 3)).c_str(), 0),
              VT_ERR_FILEOPEN_UNSUPPORTED);
    EXPECT_EQ(open(&doc, 99, input.c_str(), 0), VT_ERR_BAD_PARAMETER);

    ASSERT_EQ(open(&doc, VT_SPEC_PATH, input.c_str(), 0), VT_OK);
    uint32_t value = 5;
    EXPECT_EQ(setOption(doc, VT_OPTION_CHARSET, &value, 4), VT_ERR_BAD_PARAMETER);
    EXPECT_EQ(setOption(doc, VT_OPTION_FLAGS, &value, 2), VT_ERR_BAD_PARAMETER);
    EXPECT_EQ(setOption(doc + 1000, VT_OPTION_FLAGS, &value, 4), VT_ERR_INVALID_HANDLE);
    std::string out = (m_dir / "b.xml").string();
    VTHEXPORT ex = 0;
    EXPECT_EQ(openExport(doc, 42, VT_SPEC_PATH, out.c_str(), 0, 0, nullptr, nullptr, &ex),
              VT_ERR_UNSUPPORTED_FEATURE);
    EXPECT_EQ(openExport(doc, VT_OUTPUT_PAGEML, VT_SPEC_PATH, (m_dir / "no/such.xml").c_str(), 0, 0,
                         nullptr, nullptr, &ex),
              VT_ERR_FILE_CREATE);
    ASSERT_EQ(openExport(doc, VT_OUTPUT_PAGEML, VT_SPEC_PATH, out.c_str(), 0, 0, nullptr, nullptr, &ex),
              VT_OK);
    VTHEXPORT second = 0;
    EXPECT_EQ(openExport(doc, VT_OUTPUT_SEARCHML, VT_SPEC_PATH, out.c_str(), 0, 0, nullptr, nullptr,
                         &second),
              VT_ERR_BAD_PARAMETER);
    EXPECT_EQ(runExport(ex), VT_OK);
    EXPECT_EQ(runExport(ex), VT_ERR_BAD_PARAMETER);
    EXPECT_EQ(closeExport(ex), VT_OK);
    EXPECT_EQ(closeExport(ex), VT_ERR_INVALID_HANDLE);
    EXPECT_EQ(runExport(ex), VT_ERR_INVALID_HANDLE);
    EXPECT_EQ(close(doc), VT_OK);
    EXPECT_EQ(close(doc), VT_ERR_INVALID_HANDLE);
    EXPECT_EQ(close(0x7FFFFFFF), VT_ERR_INVALID_HANDLE);

    char text[260];
    EXPECT_EQ(errorString(VT_ERR_EMPTY, text, sizeof text), VT_OK);
    EXPECT_STREQ(text, "The file is empty");
    EXPECT_EQ(errorString(VT_ERR_EMPTY, nullptr, 0), VT_ERR_BAD_PARAMETER);
    EXPECT_EQ(deinit(), VT_OK);
    EXPECT_EQ(deinit(), VT_ERR_NOT_INITIALIZED);
}

}  // namespace
