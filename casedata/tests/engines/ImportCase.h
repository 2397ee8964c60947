#pragma once
// A case made by the case creation on the test's server (the embedded one in the SQLite run,
// the run's cluster in the pg run), opened, with a case-data utility over it and the process's
// theme manager.
#include "CorvantisDB/schema/CPasswordManagement.h"
#include "fileutil/files/XFileSys.h"
#include "kestrindb/database/CKestrinDB.h"
#include "kestrindb/content/TranscriptAdapter.h"
#include "kestrindb/tests/support/CaseFixture.h"
#include "platform/win/tests/support/FolderAcl.h"
#include "transcripts/file/CTXSessionMgr.h"
#include "transcripts/auxdata/CThemeManager.h"
#include "casedata/CKestrinDataUtility.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace casedatatest {

class ImportCaseTest : public kestrintest::CaseTest {
protected:
    void SetUp() override
    {
        CaseTest::SetUp();
        if (IsSkipped())
            return;
        // The imports' temporary files go to a folder of this test alone.
        const char* tmp = std::getenv("TMPDIR");
        m_oldTmpDir = tmp ? tmp : "";
        std::filesystem::create_directories(Temp() + "/tmp");
        setenv("TMPDIR", (Temp() + "/tmp").c_str(), 1);
        GetThemeManager(false);
        qv_password_management_writer::CSqlServerPasswordWriter writer;
        std::string login, password;
        writer.EncryptText(m_user, login);
        writer.EncryptText(m_password, password);
        ASSERT_TRUE(writer.WriteLoginInfo(m_server, login, password, false));
        CString catalog(("Import_" + std::to_string(getpid()) + "_" + std::to_string(++s_cases)).c_str());
        m_caseCatalog = catalog.str();
        m_dataPath = Temp() + "/case/Case.mdf";
        std::filesystem::create_directories(Temp() + "/case");
        CKestrinDB maker;
        maker.CreateSqlServerDatabase(catalog, m_server.c_str(), m_dataPath.c_str(), false, true, true, nullptr);
        m_catalogs.push_back(catalog.str());
        UpgradeCallbackPtr none;
        ASSERT_TRUE(database.Open(m_user.c_str(), m_password.c_str(), catalog.str().c_str(), m_server.c_str(), false,
                                  m_dataPath.c_str(), "Case", true, none));
        utility = std::make_unique<CKestrinDataUtility>(&database);
    }
    void TearDown() override
    {
        CKestrinDataUtility::SetImportStepHook(nullptr);
        utility.reset();
        database.Close();
        if (CTXSessionMgr* manager = ZelGetSessionMgr())
            manager->CloseAll();
        DestroyThemeManager(false);
        if (m_oldTmpDir.empty())
            unsetenv("TMPDIR");
        else
            setenv("TMPDIR", m_oldTmpDir.c_str(), 1);
        CaseTest::TearDown();
    }

    std::string Write(const std::string& name, const std::string& text)
    {
        const std::string path = Temp() + "/" + name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    long Count(const std::string& sql)
    {
        _variant_t v;
        EXPECT_TRUE(database.ExecuteScalar(sql, v)) << sql;
        return v.IsNullOrEmpty() ? -1 : static_cast<long>(v.ToInt64());
    }
    std::string Value(const std::string& sql)
    {
        _variant_t v;
        EXPECT_TRUE(database.ExecuteScalar(sql, v)) << sql;
        return v.IsNullOrEmpty() ? "<null>" : v.ToString();
    }
    // The stored transcript record of the id.
    std::shared_ptr<CTranscriptRecord> Record(uint32_t id)
    {
        CTranscriptQuerySet set(ContentFaceOf(&database), static_cast<unsigned long>(id),
                                CTranscriptQuerySet::RowArgs(), CTranscriptQuerySet::eAll, 0);
        if (!set.Open(false) || !set.MoveFirst() || !set.GetCurrentItem())
            return nullptr;
        return std::make_shared<CTranscriptRecord>(*set.GetCurrentItem());
    }
    std::string Errors()
    {
        std::string all;
        if (const auto* e = utility->GetErrors())
            for (const auto& t : *e)
                all += t.str() + "|";
        return all;
    }
    // Pages of 25 numbered lines with the printed number under each, printed from firstPrinted;
    // the first opens with a witness and his direct examination.
    static std::string Pages(int count, int firstPrinted)
    {
        const char* opening[] = {"JOHN SMITH,", "having been first duly sworn, testified as follows:",
                                 "DIRECT EXAMINATION", "BY MR. JONES:"};
        std::string text;
        for (int p = 0; p < count; ++p) {
            for (int i = 1; i <= 25; ++i)
                text += (i < 10 ? " " : "") + std::to_string(i) + "    " +
                        (p == 0 && i <= 4 ? opening[i - 1] : "and so the witness said") + "\n";
            text += "                " + std::to_string(firstPrinted + p) + "\n\f";
        }
        return text;
    }
    // The files of the user's temporary folder whose names start with the prefix.
    static std::set<std::string> TempFilesNamed(const std::string& prefix)
    {
        std::set<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(XFileSys::GetTempPath()))
            if (e.path().filename().string().rfind(prefix, 0) == 0)
                names.insert(e.path().string());
        return names;
    }
    // Drops a table the case's views and keys may name.
    void DropTable(const char* table)
    {
        ASSERT_TRUE(database.ExecuteSQL(std::string("DROP TABLE ") + table + (IsPg() ? " CASCADE" : "")));
    }

    // The case opened once more, on a connection of its own.
    bool OpenCase(CKestrinDB& other)
    {
        UpgradeCallbackPtr none;
        return other.Open(m_user.c_str(), m_password.c_str(), m_caseCatalog.c_str(), m_server.c_str(), false,
                          m_dataPath.c_str(), "Case", true, none);
    }
    // Runs the import in a process of its own with a case connection of its own, which dies
    // (as a killed program would) when the import is about to begin the step. True when the
    // import reached the step.
    bool KilledAt(const std::string& step, const std::function<void(CKestrinDataUtility&)>& import)
    {
        const pid_t child = fork();
        if (child < 0)
            return false;
        if (child == 0) {
            CKestrinDataUtility::SetImportStepHook([&](const char* at) {
                if (step == at)
                    _exit(0);
            });
            CKestrinDB own;
            if (!OpenCase(own))
                _exit(2);
            CKestrinDataUtility killed(&own);
            import(killed);
            _exit(3); // the step was never reached
        }
        int status = 0;
        return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    // The journals of imports under way (or killed) in the case's content folder.
    std::vector<std::string> Journals()
    {
        std::vector<std::string> found;
        for (const auto& e : std::filesystem::directory_iterator(database.GetCaseFolder()))
            if (e.path().extension() == ".importing")
                found.push_back(e.path().string());
        return found;
    }
    // What imports left that nothing names: a file of the transcripts or video folder whose GUID
    // no transcript has, a transcript whose file is missing, a journal, a temporary file of an
    // import.
    std::vector<std::string> Unnamed()
    {
        std::vector<std::string> unnamed = Journals();
        auto hasRow = [&](const std::string& guid) {
            return Count("SELECT COUNT(*) FROM Transcript WHERE GUID = '" + guid + "'") == 1;
        };
        for (const char* kind : {"Transcripts", "Video"}) {
            const std::filesystem::path folder = database.GetCaseFolder() + "/" + kind;
            if (!std::filesystem::is_directory(folder))
                continue;
            const std::string extension = std::string(kind) == "Video" ? ".xml" : ".ptx";
            for (const auto& e : std::filesystem::directory_iterator(folder))
                // The case's own DTD lies in Video from its creation on.
                if ((e.path().extension() != extension || e.path().stem().string().size() != 36 ||
                     !hasRow(e.path().stem().string())) &&
                    e.path().filename() != "kstr2001_02_12.dtd")
                    unnamed.push_back(e.path().string());
        }
        CTranscriptQuerySet rows(ContentFaceOf(&database), CTranscriptQuerySet::RowArgs(), CTranscriptQuerySet::eAll);
        rows.ForEach([&](CTranscriptRecord* row) {
            const std::string file = database.GetTranscriptPath(row->GetGuid().str(), false);
            if (!std::filesystem::exists(file))
                unnamed.push_back("missing " + file);
        });
        for (const char* prefix : {"~qv", "~Ks"})
            for (const std::string& temp : TempFilesNamed(prefix))
                unnamed.push_back(temp);
        return unnamed;
    }
    static std::filesystem::perms ModeOf(const std::string& path)
    {
        return std::filesystem::status(path).permissions() & std::filesystem::perms::all;
    }
    // A new content file's mode under this umask.
    static std::filesystem::perms ContentMode() { return std::filesystem::perms(acltest::NewContentFileMode()); }

    CKestrinDB database;
    std::unique_ptr<CKestrinDataUtility> utility;
    std::string m_dataPath, m_caseCatalog;
    std::string m_oldTmpDir;
    static inline int s_cases = 0;
};

} // namespace casedatatest
