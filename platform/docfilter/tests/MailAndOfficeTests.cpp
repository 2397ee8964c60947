// E-mail through GMime and office files through the suite's conversion, via the whole export.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/docfilter/DocFilterTypes.h"
#include "platform/docfilter/FileType.h"
#include "platform/docfilter/FilterSession.h"
#include "platform/docfilter/OfficeConverter.h"

namespace fs = std::filesystem;
using namespace docfilter;

namespace {

std::string Export(const std::string& bytes, const std::string& extension, uint32_t outputType,
                   uint32_t timeZone = 0)
{
    OpenDocument document;
    document.bytes = bytes;
    document.type = SniffFileType(bytes, extension);
    document.options[VT_OPTION_TIME_ZONE] = timeZone;
    std::string xml;
    uint32_t result = ExportDocument(document, outputType, xml);
    return result == VT_OK ? xml : "error " + std::to_string(result);
}

const std::string kHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

std::string Field(const std::string& tag, uint32_t offset, const std::string& text)
{
    return "<p offset=\"" + std::to_string(offset) +
           "\"><begin_tag type=\"mailtype_email\"/><begin_tag type=\"" + tag + "\"/>" + text +
           "<end_tag type=\"" + tag + "\"/><end_tag type=\"mailtype_email\"/></p>";
}

const std::string kMail =
    "From: Ann Smith <ann@example.com>\r\n"
    "To: bob@example.com\r\n"
    "CC: Carl <carl@example.com>\r\n"
    "Subject: =?UTF-8?Q?Caf=C3=A9_notes?=\r\n"
    "Date: Tue, 01 Dec 2026 10:30:00 +0200\r\n"
    "MIME-Version: 1.0\r\n"
    "Content-Type: multipart/mixed; boundary=\"b1\"\r\n"
    "\r\n"
    "--b1\r\n"
    "Content-Type: multipart/alternative; boundary=\"b2\"\r\n"
    "\r\n"
    "--b2\r\n"
    "Content-Type: text/plain; charset=utf-8\r\n"
    "\r\n"
    "Hello Bob\r\n"
    "--b2\r\n"
    "Content-Type: text/html\r\n"
    "\r\n"
    "<p>Hello Bob</p>\r\n"
    "--b2--\r\n"
    "--b1\r\n"
    "Content-Type: text/plain; name=\"notes.txt\"\r\n"
    "Content-Disposition: attachment; filename=\"notes.txt\"\r\n"
    "Content-Transfer-Encoding: base64\r\n"
    "\r\n"
    "Tm90ZSBvbmUKTm90ZSB0d28K\r\n"
    "--b1--\r\n";

TEST(MailReader, HeadersOneBodyAndTheAttachment)
{
    EXPECT_EQ(Export(kMail, "", VT_OUTPUT_SEARCHML),
              kHead + "<searchml><document type=\"Internet Email\"><doc_content>" +
                  Field("MAIL_FROM", 0, "From: Ann Smith &lt;ann@example.com&gt;") +
                  Field("MAIL_TO", 34, "To: bob@example.com") +
                  Field("MAIL_CC", 54, "CC: Carl &lt;carl@example.com&gt;") +
                  Field("MAIL_SUBJECT", 82, "Subject: Caf\xC3\xA9 notes") +
                  Field("MAIL_CLIENT_SUBMIT_TIME", 102, "Sent: 2026-12-01 08:30:00 +0000") +
                  "<p offset=\"134\">Hello Bob</p><p offset=\"144\">Attachment: notes.txt"
                  "<document type=\"Plain Text\"><doc_content>"
                  "<p offset=\"166\">Note one</p><p offset=\"175\">Note two</p>"
                  "</doc_content></document></p>"
                  "</doc_content></document></searchml>");
}

TEST(MailReader, DamagedOrDeepMailIsBoundedNeverACrash)
{
    // Nested messages past the depth limit are not read; what was read stays.
    std::string mail = "From: a@b\r\nSubject: s\r\n\r\nbody\r\n";
    for (int i = 0; i < 20; ++i)
        mail = "From: a@b\r\nContent-Type: message/rfc822\r\n\r\n" + mail;
    std::string xml = Export(mail, "eml", VT_OUTPUT_SEARCHML);
    EXPECT_EQ(xml.rfind(kHead, 0), 0u) << xml;
    EXPECT_EQ(xml.find("body</p>"), std::string::npos);
}

// The suite's conversion, when the suite is installed (CI installs it).
class Office : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (FindOfficeConverter().empty())
            GTEST_SKIP() << "soffice is not installed";
        m_dir = fs::temp_directory_path() / ("office-" + std::to_string(getpid()));
        fs::create_directories(m_dir);
    }
    void TearDown() override
    {
        if (!m_dir.empty())
            fs::remove_all(m_dir);
    }
    // A file the suite makes from text: converted from a .txt (or a .csv for a spreadsheet)
    // into the given format.
    std::string Make(const std::string& text, const std::string& format, const char* from = "txt")
    {
        std::ofstream(m_dir / (std::string("source.") + from)) << text;
        std::string command = "cd '" + m_dir.string() + "' && soffice -env:UserInstallation=file://" +
                              (m_dir / "profile").string() + " --headless --convert-to '" + format +
                              "' source." + std::string(from) + " >/dev/null 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0);
        std::string extension = format.substr(0, format.find(':'));
        std::ifstream in(m_dir / ("source." + extension), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    fs::path m_dir;
};

size_t Count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

TEST_F(Office, DocAndXlsxByWordsAndPages)
{
    std::string text;
    for (int i = 0; i < 120; ++i)
        text += "Line number " + std::to_string(i) + " of the exhibit\n";
    std::string doc = Make(text, "doc:MS Word 97");
    ASSERT_FALSE(doc.empty());
    std::string xml = Export(doc, "doc", VT_OUTPUT_SEARCHML);
    EXPECT_NE(xml.find("<document type=\"Microsoft Word\">"), std::string::npos) << xml.substr(0, 300);
    EXPECT_NE(xml.find(">Line number 0 of the exhibit<"), std::string::npos);
    EXPECT_NE(xml.find(">Line number 119 of the exhibit<"), std::string::npos);
    EXPECT_GE(Count(Export(doc, "doc", VT_OUTPUT_PAGEML), "<page "), 2u);

    std::string xlsx = Make("alpha,beta\ngamma,delta\n", "xlsx", "csv");
    ASSERT_FALSE(xlsx.empty());
    xml = Export(xlsx, "", VT_OUTPUT_SEARCHML);
    EXPECT_NE(xml.find("<document type=\"Microsoft Excel 2007\">"), std::string::npos) << xml.substr(0, 300);
    EXPECT_NE(xml.find("alpha"), std::string::npos);
    EXPECT_NE(xml.find("delta"), std::string::npos);
    EXPECT_EQ(Count(Export(xlsx, "", VT_OUTPUT_PAGEML), "<page "), 1u);
}

TEST_F(Office, HangingConverterIsEndedAtTheLimit)
{
    // A converter that never ends: its group is killed at the limit and the folder removed.
    fs::path bin = m_dir / "bin";
    fs::create_directories(bin);
    std::ofstream(bin / "soffice") << "#!/bin/sh\nsleep 30\n";
    fs::permissions(bin / "soffice", fs::perms::owner_all);
    fs::path temp = m_dir / "tmp";
    fs::create_directories(temp);
    std::string path = std::getenv("PATH");
    const char* oldTemp = std::getenv("TMPDIR");
    std::string savedTemp = oldTemp ? oldTemp : "";
    setenv("PATH", (bin.string() + ":" + path).c_str(), 1);
    setenv("TMPDIR", temp.c_str(), 1);
    auto start = std::chrono::steady_clock::now();
    std::string pdf;
    EXPECT_EQ(ConvertOfficeToPdf("x", "doc", 1, pdf), VT_ERR_TIMEOUT);
    setenv("PATH", path.c_str(), 1);
    if (oldTemp)
        setenv("TMPDIR", savedTemp.c_str(), 1);
    else
        unsetenv("TMPDIR");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_TRUE(fs::is_empty(temp));  // the private folder is gone
}

TEST(OfficeMissing, FormatsAnswerUnsupported)
{
    std::string path = std::getenv("PATH");
    setenv("PATH", "/nonexistent", 1);
    std::string pdf;
    EXPECT_EQ(ConvertOfficeToPdf("x", "doc", 5, pdf), VT_ERR_FILEOPEN_UNSUPPORTED);
    setenv("PATH", path.c_str(), 1);
}

}  // namespace
