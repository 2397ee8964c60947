// The case database's portable exhibit files as the program installs them at its start: a
// content copy and an outline rewrite over real PEX files the factory made, and the answers for
// files that do not open; after the stop the case database has none again. The older-project
// converter is installed at the start the same way.
#include "exhibits/pex/CPEXFileFactory.h"
#include "exhibits/pex/CPexAuxData.h"
#include "exhibits/tests/pex/support/PexTestSupport.h"
#include "fileutil/tests/support/ScriptedUIServices.h"
#include "kestrindb/database/CKestrinDB.h"
#include "kestrindb/tests/support/CaseFixture.h"
#include "qvadmin/document/IAdminWindows.h"
#include "images/codecs/QvImage.h"
#include "legacyimport/projects/CQVProjectConverter.h"
#include "qvadmin/shell/CAdminStartup.h"

#include <filesystem>

using pextest::EntryNames;
using pextest::EntryText;
using pextest::ReadFile;
using pextest::WriteFile;
namespace fs = std::filesystem;

namespace {
class PortableExhibitSeam : public kestrintest::OpenedCaseTest {
protected:
    void TearDown() override
    {
        if (m_startup.IsStarted())
            m_startup.Stop();
        OpenedCaseTest::TearDown();
    }
    std::vector<int32_t> ItemTables() const override { return {}; }

    std::string Source(const std::string& name, const std::string& bytes)
    {
        WriteFile(Temp() + "/src/" + name, bytes);
        return Temp() + "/src/" + name;
    }

    uitest::CScriptedUIServices m_ui{false};
    IAdminWindows m_windows;
    CAdminStartup m_startup;
};
} // namespace

TEST_P(PortableExhibitSeam, ContentCopyOverRealFiles)
{
    m_startup.Start({}, m_ui, m_windows);
    EXPECT_NE(FIF_UNKNOWN, QvImage::GetPEXFormat()) << "the page-image plug-ins are registered at start";
    EXPECT_NE(FIF_UNKNOWN, QvImage::GetJBIG2Format());
    const std::string source = Temp() + "/Case.dir/Documents/src.pex";
    const std::vector<CString> images{Source("scan.tif", "tiff bytes")};
    ASSERT_EQ(0, CPEXFileFactory::ConstructImagePEXFile(source.c_str(), &images, "OLD-GUID", "Old name", 1));
    CopyContentParams p;
    p.strNewName = "New name";
    p.strSourcePath = source;
    p.strTargetPath = Temp() + "/Other.dir/Documents/dst.pex";
    p.strOCRSourcePath = Source("ocr.xml", "<OCR/>");
    fs::create_directories(fs::path(p.strTargetPath).parent_path());
    std::string error;
    ASSERT_TRUE(m_db.CopyContentFiles(p, error)) << error;
    EXPECT_EQ((std::vector<std::string>{"auxdata.xml", "p0.tif", "OCR.xml"}), EntryNames(p.strTargetPath));
    const std::string aux = EntryText(p.strTargetPath, "auxdata.xml");
    EXPECT_NE(std::string::npos, aux.find("<Name>New name</Name>"));
    EXPECT_NE(std::string::npos, aux.find("<Document GUID=\"OLD-GUID\">"));
    EXPECT_EQ("tiff bytes", EntryText(p.strTargetPath, "p0.tif"));
    EXPECT_NE(std::string::npos, EntryText(source, "auxdata.xml").find("<Name>Old name</Name>"));

    // The target exists now: the copy is refused with a text.
    EXPECT_FALSE(m_db.CopyContentFiles(p, error));
    EXPECT_NE(std::string::npos, error.find("The file exists."));
    // A source that does not open gives the seam's null.
    p.strSourcePath = Source("broken.pex", "not a zip");
    p.strTargetPath = Temp() + "/Other.dir/Documents/dst2.pex";
    EXPECT_FALSE(m_db.CopyContentFiles(p, error));
    EXPECT_NE(std::string::npos, error.find("The file meta data could not be read."));
    EXPECT_FALSE(fs::exists(p.strTargetPath));

    m_startup.Stop();
    p.strSourcePath = source;
    EXPECT_FALSE(m_db.CopyContentFiles(p, error)); // no portable exhibit files any more
    EXPECT_NE(std::string::npos, error.find("The file meta data could not be read."));
}

TEST_P(PortableExhibitSeam, OutlineRewriteOverRealFiles)
{
    m_startup.Start({}, m_ui, m_windows);
    const std::string outline = m_db.GetContentPath(CKestrinDataTypes::eOutline, "OUT-1");
    const std::string text = Source("outline.txt", "see EX/A-1, EX/A-10\r\nand EX/A-1\n");
    ASSERT_EQ(0, CPEXFileFactory::ConstructOutlinePEXFile(outline.c_str(), text.c_str(), "OUT-1", "Plan", true));
    const std::string before = ReadFile(outline);
    SOutlineLockRef ref;
    ref.m_strGuid = "OUT-1";
    ref.m_strTitle = "Plan";
    ref.m_strOldContentText = "A-1";
    ref.m_strNewContentText = "B-2";
    std::string backup;
    ASSERT_EQ(1, m_db.UpdateOutlineReferencesinFile(ref, backup));
    // The case database builds the new file from its temporary file, whose extension the entry takes.
    EXPECT_EQ((std::vector<std::string>{"auxdata.xml", "p0.tmp"}), EntryNames(outline));
    EXPECT_EQ("see EX/B-2, EX/A-10\r\nand EX/B-2\n", EntryText(outline, "p0.tmp"));
    std::unique_ptr<IPEXFile> rewritten = CPEXFileFactory::OpenTextPEXFile(outline.c_str());
    EXPECT_EQ("OUT-1", rewritten->GetGUID());
    EXPECT_EQ("Plan", rewritten->GetName());
    EXPECT_EQ(4, rewritten->GetDataType());
    EXPECT_EQ(before, ReadFile((fs::path(backup) / "OUT-1.pex").string()));

    // An outline file that is no PEX file: not found, and left as it was.
    const std::string other = m_db.GetContentPath(CKestrinDataTypes::eOutline, "OUT-2");
    WriteFile(other, "plain text");
    ref.m_strGuid = "OUT-2";
    EXPECT_EQ(2, m_db.UpdateOutlineReferencesinFile(ref, backup));
    EXPECT_EQ("plain text", ReadFile(other));
}

TEST_P(PortableExhibitSeam, TheOlderProjectConverterIsInstalledAtTheStartOnly)
{
    EXPECT_EQ(NewQVProjectConverter(kProjectConverterDtd, kProjectConverterDtdType, nullptr), nullptr);
    m_startup.Start({}, m_ui, m_windows);
    auto converter = NewQVProjectConverter(kProjectConverterDtd, kProjectConverterDtdType, nullptr);
    EXPECT_NE(dynamic_cast<CQVProjectConverter*>(converter.get()), nullptr);
    converter.reset();
    m_startup.Stop();
    EXPECT_EQ(NewQVProjectConverter(kProjectConverterDtd, kProjectConverterDtdType, nullptr), nullptr);
}

TAVREL_ENGINE_SUITE(PortableExhibitSeam);
