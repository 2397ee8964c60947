// The report result DTD and style sheet: every fixture validates against the DTD installed
// beside the program, and the style sheet turns each into well-formed HTML.
#include "transcripts/xml/CBundleXMLDoc.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

const fs::path kFixtures = fs::path(TAVREL_SOURCE_ROOT) / "kestrinconverter/tests/data/results";

int Shell(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()); }

// A results folder as the program keeps it: the documents with the DTD and style sheet beside.
struct ResultsFolder {
    fs::path dir;
    ResultsFolder()
    {
        char pattern[] = "/tmp/resultdocXXXXXX";
        dir = mkdtemp(pattern);
        const fs::path xml = CBundleXMLDoc::FindDtdFolder();
        fs::copy_file(xml / "result2002_10_23.dtd", dir / "result2002_10_23.dtd");
        fs::copy_file(xml / "result.xsl", dir / "result.xsl");
        for (const auto& entry : fs::directory_iterator(kFixtures))
            fs::copy_file(entry.path(), dir / entry.path().filename());
    }
    ~ResultsFolder() { fs::remove_all(dir); }
};

} // namespace

TEST(ResultDocument, FixturesValidateAndTurnIntoHtml)
{
    ResultsFolder folder;
    int documents = 0;
    for (const auto& entry : fs::directory_iterator(kFixtures)) {
        const std::string doc = (folder.dir / entry.path().filename()).string();
        const std::string html = doc + ".htm";
        ++documents;
        EXPECT_EQ(0, Shell("xmllint --noout --valid '" + doc + "'")) << doc;
        EXPECT_EQ(0, Shell("xsltproc --nonet --output '" + html + "' '" + (folder.dir / "result.xsl").string() + "' '" +
                         doc + "'"))
            << doc;
        EXPECT_EQ(0, Shell("xmllint --html --noout '" + html + "'")) << html;
        EXPECT_GT(fs::file_size(html), 200u) << html;
    }
    EXPECT_GE(documents, 3);
}

TEST(ResultDocument, DtdDeclaresIdsAndIsCompiledIn)
{
    std::string dtd;
    ASSERT_TRUE(CBundleXMLDoc::ReadDtd("ReportResult", dtd));
    for (const char* declaration :
         {"<!ENTITY nbsp", "ID ID #REQUIRED", "IDREF IDREF #REQUIRED", "<!ELEMENT ImageSlice", "<!ELEMENT Layout"})
        EXPECT_NE(std::string::npos, dtd.find(declaration)) << declaration;

    // A duplicate item identifier and a reference to no span are what the ID types catch.
    ResultsFolder folder;
    const fs::path bad = folder.dir / "bad.xml";
    std::string text = "<?xml version=\"1.0\" standalone=\"no\" ?>\n"
                       "<!DOCTYPE ReportResult SYSTEM \"result2002_10_23.dtd\" >\n"
                       "<ReportResult><Project/><Report/><ResultDescription/><ResultSet>"
                       "<ResultItem ID=\"RI1\" Type=\"None\"><Transcript><Title/><Layout/><Text/></Transcript></ResultItem>"
                       "<ResultItem ID=\"RI1\" Type=\"None\"><Transcript><Title/><Layout/><Text/></Transcript></ResultItem>"
                       "</ResultSet></ReportResult>\n";
    FILE* f = std::fopen(bad.c_str(), "w");
    ASSERT_NE(nullptr, f);
    std::fputs(text.c_str(), f);
    std::fclose(f);
    EXPECT_NE(0, Shell("xmllint --noout --valid '" + bad.string() + "'"));
}
