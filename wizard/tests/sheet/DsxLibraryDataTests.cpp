// The Dossane part of an import configuration: the library GUID, each document's marks with
// their labels, units and numbers, duplicates, and the type names of Dossane columns.
#include "wizard/sheet/CWizardSheetModel.h"

#include "platform/devkitcx/CCXLogger.h"
#include "wizard/tests/support/WizardTestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>

namespace {

// Three Document elements over two GUIDs: D1 comes first with one annotation and two redactions,
// then D2 with nothing, then D1 again with a single redaction. The counts and the order of the
// marks checked below follow from this text.
const char* const kConfig = R"(<?xml version="1.0"?>
<Import>
  <LoadFileConfig>
    <SourceInfo><VDSXLibraryGUID>LIB-1</VDSXLibraryGUID></SourceInfo>
    <Documents>
      <Document>
        <GUID>D1</GUID>
        <Annotations>
          <Annotation><Text>a note</Text></Annotation>
        </Annotations>
        <Redactions>
          <Redaction>
            <Location><ZeroBasedPageNumber>3</ZeroBasedPageNumber><Top>1.5</Top><Left>2</Left>
              <Bottom>10.25</Bottom><Right>1e2</Right><Units>INCHES</Units></Location>
            <Code> Privileged </Code><Text>first</Text><Text>second</Text>
          </Redaction>
          <Redaction><Code>  </Code></Redaction>
        </Redactions>
      </Document>
      <Document><GUID>D2</GUID></Document>
      <Document><GUID>D1</GUID><Redactions><Redaction><Code>X</Code></Redaction></Redactions></Document>
    </Documents>
  </LoadFileConfig>
</Import>)";

TEST(DsxLibraryData, MarksAreReadAndHandedOut)
{
    // "%g" values are read alike whatever the numeric locale.
    const char* previous = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    WizardTestDir dir;
    CWizardSheetModel sheet;
    // Gives 1 because the library GUID is present; the configurations in the next test, which have
    // none, all give 0.
    EXPECT_EQ(sheet.IsValidVdsxData(dir.Write("config.xml", kConfig).c_str()), 1);
    // setlocale gives null where the German locale is not installed; the file was then read in the
    // locale already set, and nothing needs putting back.
    if (previous)
        std::setlocale(LC_NUMERIC, "C");
    EXPECT_EQ(sheet.GetDsxLibraryGUID(), "LIB-1");
    EXPECT_TRUE(sheet.IsDsxDataFound());
    // Reading keeps both D1 entries; the duplicate is settled only when records are matched.
    ASSERT_EQ(sheet.GetDsxLibraryDocs().size(), 3u);
    const auto& marks = sheet.GetDsxLibraryDocs().front().marks;
    // The first D1 has one annotation and two redactions, and the annotation comes first in the
    // list.
    ASSERT_EQ(marks.size(), 3u);
    auto mark = marks.begin();
    EXPECT_EQ(mark->label, ""); // an annotation without Code
    EXPECT_EQ(mark->text, "a note");
    EXPECT_EQ(mark->units, "points");
    EXPECT_EQ(mark->page, 0);
    ++mark;
    // The blanks round "Privileged" are trimmed and the kind of mark is put in front.
    EXPECT_EQ(mark->label, "Redaction: Privileged");
    // Of two Text elements the last one counts; the first is not kept in extraText either.
    EXPECT_EQ(mark->text, "second");
    EXPECT_EQ(mark->units, "inches");
    EXPECT_EQ(mark->page, 3);
    EXPECT_FLOAT_EQ(mark->top, 1.5f);
    EXPECT_FLOAT_EQ(mark->left, 2.0f);
    EXPECT_FLOAT_EQ(mark->bottom, 10.25f);
    EXPECT_FLOAT_EQ(mark->right, 100.0f);
    EXPECT_TRUE(mark->extraText.empty());
    EXPECT_EQ(mark->extraNumber, 0);
    ++mark;
    // A Code of blanks trims to nothing, so the label is the bare kind without a colon.
    EXPECT_EQ(mark->label, "Redaction");

    // The memory sink is in place before SetDSXLibData, which reports the duplicate while it
    // matches; the sink's texts are searched for that message below.
    auto sink = std::make_shared<CCXMemorySink>();
    CCXLogger::InitLoggerWithSink(sink, CXLOG_DEBUG);
    CDataImportData withDuplicate, plain, unknown;
    withDuplicate.SetDsxDocGUID("D1");
    plain.SetDsxDocGUID("D2");
    unknown.SetDsxDocGUID("d2"); // GUIDs match exactly
    sheet.GetData() = {withDuplicate, plain, unknown};
    sheet.SetDSXLibData();
    const auto& data = sheet.GetData();
    EXPECT_TRUE(data[0].IsFromDsx());
    EXPECT_EQ(data[0].GetDsxLibraryGUID(), "LIB-1");
    ASSERT_FALSE(data[0].DocDataIsEmpty());
    EXPECT_EQ(data[0].GetFirstDocData().marks.front().label, "Redaction: X"); // the second D1
    // D2 has no marks, yet its record is filled: a matching GUID is enough.
    EXPECT_FALSE(data[1].DocDataIsEmpty());
    EXPECT_TRUE(data[2].DocDataIsEmpty());
    const auto texts = sink->Texts();
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const std::string& t) {
        return t.find("Found duplicate XML records for GUID D1") != std::string::npos;
    }));
    // The logger is reached through static calls and outlives the test body, so it is taken down
    // here and later tests do not write into this sink.
    CCXLogger::Destroy();
}

// Each case gives 0 and no library GUID, but documents are still collected where LoadFileConfig
// holds them, so the two outcomes are checked apart.
TEST(DsxLibraryData, ConfigurationsWithoutLibrary)
{
    WizardTestDir dir;
    struct Case {
        const char* name;
        const char* xml; // null: no file
        size_t docs;
    } cases[] = {
        {"no file", nullptr, 0},
        {"not XML", "<Import><LoadFileConfig>", 0},
        {"no LoadFileConfig", "<Import><Other/></Import>", 0},
        {"no SourceInfo", "<Import><LoadFileConfig><Documents><Document><GUID>D</GUID></Document></Documents>"
                          "</LoadFileConfig></Import>", 1},
        {"empty GUID", "<Import><LoadFileConfig><SourceInfo><VDSXLibraryGUID/></SourceInfo></LoadFileConfig></Import>", 0},
    };
    for (const auto& c : cases) {
        CWizardSheetModel sheet;
        // Each case with text writes over the same c.xml; missing.xml is never written, so the
        // null case is a path with no file behind it.
        const std::string path = c.xml ? dir.Write("c.xml", c.xml) : (dir.Path() / "missing.xml").string();
        EXPECT_EQ(sheet.IsValidVdsxData(path.c_str()), 0) << c.name;
        EXPECT_TRUE(sheet.GetDsxLibraryGUID().empty()) << c.name;
        EXPECT_FALSE(sheet.IsDsxDataFound()) << c.name;
        EXPECT_EQ(sheet.GetDsxLibraryDocs().size(), c.docs) << c.name;
        CDataImportData record;
        record.SetDsxDocGUID("D");
        sheet.GetData().push_back(record);
        sheet.SetDSXLibData();
        EXPECT_FALSE(sheet.GetData()[0].IsFromDsx()) << c.name;
        // Only "no SourceInfo" brings a document with the GUID D. Its record gets document data,
        // while IsFromDsx stays false for want of a library GUID.
        EXPECT_EQ(sheet.GetData()[0].DocDataIsEmpty(), c.docs == 0) << c.name;
    }
}

TEST(DsxLibraryData, TypeNames)
{
    // Letter case does not matter (CHAR, Bit, SmallDateTime). decimal and float give 6 as int
    // does, while number gives 7 as Bit does; xml and an empty name give 8, the same as nvarchar.
    const std::pair<const char*, CCustPropType> cases[] = {
        {"nvarchar", 8}, {"CHAR", 8}, {"number", 7}, {"Bit", 7}, {"BIGINT", 6}, {"int", 6}, {"decimal", 6},
        {"float", 6}, {"datetime", 2}, {"SmallDateTime", 2}, {"Money", 5}, {"smallmoney", 5}, {"date", 1},
        {"xml", 8}, {"", 8},
    };
    for (const auto& [name, type] : cases)
        EXPECT_EQ(CWizardSheetModel::ConvertDSXtoTVRDatatype(name), type) << name;
}

} // namespace
