// A 5.0x project imported as Admin imports one: the case import reads the old project's link
// file (".zxl"), finds layout 5.0x, hands the project to the built library (its dialog on this
// program's private X server) and imports the converted 7.0 project into a new case on the
// run's engine.
#include "CorvantisDB/schema/CPasswordManagement.h"
#include "fileutil/files/XFileSys.h"
#include "fileutil/wx/tests/support/GuiTestSupport.h"
#include "kestrinconverter/tables/CKestrinConnection.h"
#include "kestrinconverter/tests/support/LegacyProjectBuilder.h"
#include "kestrindb/tests/support/CaseFixture.h"
#include "legacyimport/projects/CKestrinProjectConversion.h"
#include "legacyimport/tests/support/RecordingProjectConverter.h"
#include "platform/devkitcx/CCXLogger.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

auto* const g_wx = guitest::WxEnvironment::Register();

using legacytest::CRecordingConverter;

class ProjectImportGui : public kestrintest::CaseTest {
protected:
    void SetUp() override
    {
        if (!guitest::WxEnvironment::Ok())
            GTEST_SKIP() << "no X server";
        CaseTest::SetUp();
        if (IsSkipped())
            return;
        fs::create_directories(Temp() + "/tmp");
        setenv("TMPDIR", (Temp() + "/tmp").c_str(), 1);
        qv_password_management_writer::CSqlServerPasswordWriter writer;
        std::string login, password;
        writer.EncryptText(m_user, login);
        writer.EncryptText(m_password, password);
        ASSERT_TRUE(writer.WriteLoginInfo(m_server, login, password, false));
        m_sink = std::make_shared<CCXMemorySink>();
        CCXLogger::InitLoggerWithSink(m_sink);
        fs::create_directories(Temp() + "/cases");
        fs::create_directories(Temp() + "/projects");
    }
    void TearDown() override
    {
        if (!IsSkipped()) {
            CCXLogger::Destroy();
            unsetenv("TMPDIR");
        }
        CaseTest::TearDown();
    }
    std::string Logged()
    {
        std::string all;
        for (const auto& line : m_sink->Lines())
            if (line.level >= CXLOG_WARN)
                all += line.text + "\n";
        return all;
    }
    std::shared_ptr<CCXMemorySink> m_sink;
};

TEST_P(ProjectImportGui, A50xProjectComesIntoANewCaseThroughTheLibrary)
{
    // The old project: a SQLite file beside its link file, as an older installation left it.
    const std::string database = Temp() + "/projects/Old.mdb";
    const std::string zxl = Temp() + "/projects/Old.zxl";
    {
        KestrinConv::CKestrinConnection connection;
        ASSERT_TRUE(connection.CreateJet(database));
        kestrinconvtest::CLegacyProjectBuilder builder(connection);
        ASSERT_TRUE(builder.CreateProject50(1, 0));
        ASSERT_TRUE(builder.AddRows("UserCX", {{1, 5, 2, "ann", "", "", ""}, {1, 7, 2, "bob", "", "", ""}}));
        CZelDbInit link(CZelDbInit::EMode::eAdmin);
        link.Provider = CZelDbInit::eJet;
        link.Location = database;
        ASSERT_TRUE(kestrinconvtest::CLegacyProjectBuilder::WriteLink(zxl, link));
        connection.Close();
    }

    CKestrinProjectConversion conversion;
    conversion.SetConverterLibrary(KESTRIN_CONVERTER_LIBRARY);
    CRecordingConverter converter(conversion.GetCaseUsers());
    static std::atomic<int> n{0};
    const std::string caseFile = Temp() + "/cases/Kc_" + std::to_string(getpid()) + "_" + std::to_string(n++) + ".qvp";
    const HRESULT result =
        conversion.Convert(converter, zxl, caseFile, m_server, false, static_cast<IProgressCXMimic*>(nullptr));
    if (!conversion.GetCatalog().empty())
        m_catalogs.push_back(conversion.GetCatalog());
    ASSERT_EQ(S_OK, result) << Logged();
    EXPECT_TRUE(fs::exists(caseFile));
    // The converted project's users, the old default row holding ann.
    std::vector<std::string> names;
    for (const auto& [number, name] : converter.imported)
        names.push_back(name);
    EXPECT_NE(names.end(), std::find(names.begin(), names.end(), "ann")) << Logged();
    EXPECT_NE(names.end(), std::find(names.begin(), names.end(), "bob")) << Logged();
    // The old project is as it was, and the temporary conversion is gone.
    EXPECT_TRUE(fs::exists(database));
    EXPECT_TRUE(fs::is_empty(XFileSys::GetTempPath())) << "the converted copy stays behind";
}

TAVREL_ENGINE_SUITE(ProjectImportGui);

} // namespace
