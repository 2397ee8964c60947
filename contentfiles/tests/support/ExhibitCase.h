#pragma once
// A case with a case-data utility over it that adds published exhibits through the content-file
// layer, the inputs the exhibit and bundle tests write (pages, PEX files, transcript files), the
// item events the utility sends, and what an import may leave behind.
#include "casedata/tests/engines/ImportCase.h"
#include "contentfiles/CPublishedExhibitImport.h"
#include "exhibits/pex/CPEXFileFactory.h"
#include "exhibits/pex/CPexAuxData.h"
#include "images/tests/support/PexTestFiles.h"
#include "kestrindb/entries/PubExhibitQuerySets.h"
#include "transcripts/auxdata/CRawTXFile.h"
#include "transcripts/auxdata/CTXAuxData.h"
#include "transcripts/textimport/CTextToSvxStructure.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

namespace contentfilestest {

// The 3900 item events sent, in order.
class CItemEvents : public CEventConsumer {
public:
    CItemEvents()
    {
        for (int number : {9, 11, 13})
            Subscribe(3900, number);
    }
    std::string GetName() const override { return "CItemEvents"; }
    void OnEvent(const CZelEvent& event) override
    {
        if (const auto* e = dynamic_cast<const CKestrinDataUtilityEvent*>(&event))
            seen.push_back(*e);
    }
    std::vector<CKestrinDataUtilityEvent> seen;
};

class ExhibitCaseTest : public casedatatest::ImportCaseTest {
protected:
    void SetUp() override
    {
        ImportCaseTest::SetUp();
        if (IsSkipped())
            return;
        imagetest::StartImageLibrary();
        utility->SetInterfaces(nullptr, nullptr);
        utility->SetPublishedExhibitImport(&import);
    }
    void TearDown() override
    {
        if (!IsSkipped()) {
            // No import leaves a temporary folder, an extracted OCR file or a journal behind.
            for (const auto& e : std::filesystem::recursive_directory_iterator(XFileSys::GetTempPath()))
                ADD_FAILURE() << "left behind: " << e.path();
            for (const auto& e : std::filesystem::recursive_directory_iterator(database.GetCaseFolder())) {
                const std::string name = e.path().string();
                if (name.find(".~aside") != std::string::npos || name.find(".replacing") != std::string::npos ||
                    name.find(".importing") != std::string::npos || name.find(".~staged") != std::string::npos)
                    ADD_FAILURE() << "left behind: " << name;
            }
        }
        ImportCaseTest::TearDown();
    }
    std::string Exhibit(const std::string& guid) { return database.GetExhibitsFolder() + guid + ".pex"; }
    std::string CaseOcr(const std::string& guid) { return database.GetOCRFolder() + guid + ".xml"; }
    std::string Page(const std::string& name, FREE_IMAGE_FORMAT format = FIF_JPEG, int seed = 1)
    {
        const std::string path = Temp() + "/" + name;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        EXPECT_TRUE(imagetest::SavePage(path, format, 40, 30, format == FIF_JPEG ? 24 : 1, seed)) << name;
        return path;
    }
    // OCR XML of one page with one word.
    std::string Ocr(const std::string& path)
    {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path) << "<?xml version=\"1.0\"?><OCRDocument GUID=\"x\"><Page PageNum=\"1\">"
                               "<Word X1=\"1\" Y1=\"2\" X2=\"3\" Y2=\"4\">word</Word></Page></OCRDocument>\n";
        return path;
    }
    // An image PEX of one JPEG page with the metadata and, when asked, an OCR part.
    std::string MakePex(const std::string& path, const std::string& guid, bool withOcr, const char* name = "Letter A")
    {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::filesystem::remove(path);
        const std::string page = Page("pexpage.jpg");
        const std::string ocr = withOcr ? Ocr(Temp() + "/pexocr.xml") : std::string();
        CPexAuxData data;
        data.m_strGUID = guid.c_str();
        data.m_strName = name;
        data.m_strAuthor = "Their Author";
        data.m_strType = "Letter";
        data.m_bHasDateTime = true;
        data.m_dtDateTime = COleDateTime(2002, 3, 15, 0, 0, 0);
        data.m_nAuxDataVersion = 1;
        const std::vector<CString> pages{CString(page.c_str())};
        EXPECT_EQ(CPEXFileFactory::ConstructImagePEXFile(path.c_str(), &pages, &data, 1,
                                                         withOcr ? ocr.c_str() : nullptr),
                  0);
        return path;
    }
    // A transcript file of pages of 25 lines with the GUID.
    std::string MakePtx(const std::string& path, const std::string& title, const unsigned char guid[16], int pages)
    {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        const std::string text = path + ".txt", body = path + ".body";
        std::ofstream(text, std::ios::binary) << Pages(pages, 1);
        CKestrinTextToSvxConverter converter(nullptr);
        converter.SetInputPath(text);
        converter.SetOutputPath(body);
        converter.SetOptions(false, 25, 1, 0, 1, 0, 1, 0x7fffffff, 0);
        CTXAuxData aux;
        converter.SetStructureTarget(false, &aux);
        EXPECT_TRUE(converter.Convert());
        aux.m_pszTxTitle = title.c_str();
        std::memcpy(aux.m_guid.data(), guid, 16);
        CRawTXFile writer(GetThemeManager(false));
        EXPECT_TRUE(writer.FinalizeTranscript(body.c_str(), path.c_str(), 1, aux, false, nullptr, false));
        std::filesystem::remove(text);
        std::filesystem::remove(body);
        return path;
    }
    // The row of the GUID, read back.
    bool Row(const std::string& guid, CPubExhibitSuper& row, uint32_t& id)
    {
        CPubExhibitLookupByGUIDQuerySet set(ContentFaceOf(&database), CString(guid.c_str()));
        if (!set.Open(false) || !set.MoveFirst())
            return false;
        set.GetExhibit(row, id);
        return true;
    }
    void Sql(const std::string& sql) { ASSERT_TRUE(database.ExecuteSQL(sql)) << sql; }
    std::string Flag(bool value) const { return IsPg() ? (value ? "TRUE" : "FALSE") : (value ? "1" : "0"); }
    long Documents() { return Count("SELECT COUNT(*) FROM Document"); }

    CPublishedExhibitImport import;
};

} // namespace contentfilestest
