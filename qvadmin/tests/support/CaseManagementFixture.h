#pragma once
// A seeded repository on every engine (AdminRepositoryFixture.h) with a document connected to
// it, the login stored for the repository's formatted host (the case databases use it), a
// temporary case folder, scripted UI services and a maker of real cases: a case database on
// the repository's server with its project file, as the case dialog makes one.
#include "CorvantisDB/creation/CCorvantisDBCreator.h"
#include "CorvantisDB/creation/CCreationIntent.h"
#include "CorvantisDB/schema/CPasswordManagement.h"
#include "fileutil/tests/support/ScriptedUIServices.h"
#include "kestrindb/database/CKestrinDB.h"
#include "qvadmin/cases/CCase.h"
#include "qvadmin/cases/CCaseDlgLogic.h"
#include "qvadmin/document/CAdminDoc.h"
#include "qvadmin/tests/support/AdminRepositoryFixture.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace admintest {

namespace fs = std::filesystem;

inline std::string Slurp(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every regular file under the root by its relative path, with its bytes: a source compared
// before and after a write that must leave it as it was.
inline std::map<std::string, std::string> Tree(const fs::path& root)
{
    std::map<std::string, std::string> files;
    if (!fs::exists(root))
        return files;
    for (const auto& item : fs::recursive_directory_iterator(root))
        if (item.is_regular_file() && !item.is_symlink())
            files[fs::relative(item.path(), root).string()] = Slurp(item.path());
    return files;
}

// Whether the journal a killed creation of the target left notes the value under the key.
inline bool IntentNotes(const std::string& target, const std::string& key, const std::string& value)
{
    CIntentJournal journal;
    if (!journal.Adopt(CCreationIntent::PathOf(target)))
        return false;
    const std::vector<std::string> values = journal.Values(key);
    journal.Release();
    return std::find(values.begin(), values.end(), value) != values.end();
}

inline void Replace(std::string& text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
}

class CaseManagementTest : public SeededRepositoryTest {
protected:
    void SetUp() override
    {
        SeededRepositoryTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The case databases use the login stored for the repository's formatted host.
        qv_password_management_writer::CSqlServerPasswordWriter writer;
        std::string login, password;
        ASSERT_TRUE(writer.EncryptText(m_user.empty() ? "embedded-login" : m_user, login));
        ASSERT_TRUE(writer.EncryptText(m_password.empty() ? "pw" : m_password, password));
        ASSERT_TRUE(writer.WriteLoginInfo(Host(), login, password, false));
        m_doc = std::make_unique<CAdminDoc>();
        ASSERT_TRUE(m_doc->UseFactoryBuilder(m_pBuilder));
        m_doc->m_businessId = m_business;
        m_doc->m_adminUserId = m_admin;
        m_folder = fs::path(Temp()) / "cases";
        fs::create_directories(m_folder);
    }
    void TearDown() override
    {
        m_doc.reset();
        SeededRepositoryTest::TearDown();
    }
    std::string Host() { return m_pBuilder->GetConnection().GetFormattedHost(true, true); }

    // How many of the repository's cases bear the name.
    int CasesNamed(const std::string& name)
    {
        std::vector<QVDB::SCaseEntry> all;
        Cases()->GetCases(all);
        int n = 0;
        for (const auto& entry : all)
            n += entry.m_strName == name;
        return n;
    }

    // A new case with its database and project file, as the case dialog makes one.
    std::string MakeCase(const std::string& title, std::string& database)
    {
        CCase theCase(m_folder.string(), title + ".qvs");
        theCase.SetDocument(m_doc.get());
        theCase.SetRepositoryId("{R}");
        theCase.SetCaseId(m_managed);
        EXPECT_TRUE(theCase.CreateLockFile(m_folder.string()));
        std::unique_ptr<CKestrinDB> db = theCase.WriteKestrinDB(database);
        EXPECT_TRUE(db);
        db.reset();
        EXPECT_TRUE(theCase.WriteProjectFile(m_folder.string(), true, database.c_str()));
        return theCase.GetSourcePath();
    }

    // In a forked child: a document on connections of its own (a child never shares the
    // parent's); ends the child when the repository cannot be opened.
    std::unique_ptr<CAdminDoc> ChildDocument()
    {
        m_childConnect = m_pBuilder->GetConnection();
        NGDB::SFactoryBuilderCreate create;
        create.pConnect = &m_childConnect;
        m_childBuilder = QVFC::TPtr<QVDB::IFactoryBuilder>(NGDB::NewFactoryBuilder(&create));
        if (!m_childBuilder->Init(nullptr, nullptr, false))
            _exit(2);
        auto doc = std::make_unique<CAdminDoc>();
        if (!doc->UseFactoryBuilder(m_childBuilder))
            _exit(3);
        doc->m_businessId = m_business;
        doc->m_adminUserId = m_admin;
        return doc;
    }

    // The case of the title made through the dialog in a forked child that dies at the step, as
    // a killed program would; true when it died there.
    bool KilledMakingCase(const std::string& title, const std::string& step)
    {
        const pid_t child = fork();
        if (child < 0)
            return false;
        if (child == 0) {
            std::unique_ptr<CAdminDoc> doc = ChildDocument();
            CCorvantisDBCreator::SetStepHook([&](const char* now) {
                if (now == step)
                    _exit(0);
            });
            CCaseDlgLogic dialog(doc.get(), nullptr, CCaseDlgLogic::kCaptionNew);
            if (!dialog.OnInitDialog())
                _exit(4);
            dialog.m_strName = title;
            dialog.m_strPath = "\\\\srv\\cases\\";
            dialog.OnChangeName();
            dialog.OnOK();
            _exit(5); // the step was never reached
        }
        int status = 0;
        return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    bool DatabaseExists(const std::string& catalog)
    {
        CCorvantisDBCreator creator;
        return creator.SqlDbExists(Host().c_str(), catalog.c_str(), m_user.empty() ? "embedded-login" : m_user.c_str(),
                                   m_password.empty() ? "pw" : m_password.c_str());
    }
    int Logged(const std::string& part)
    {
        int n = 0;
        for (const auto& text : m_sink->Texts())
            n += text.find(part) != std::string::npos;
        return n;
    }

    uitest::CScriptedUIServices m_ui;
    std::unique_ptr<CAdminDoc> m_doc;
    fs::path m_folder;
    QVDB::SConnect m_childConnect;
    QVFC::TPtr<QVDB::IFactoryBuilder> m_childBuilder;
};

} // namespace admintest
