#pragma once
// The import of an older repository on every engine: the old repository in memory (the older
// back end's answers) or written from the same description into a repository of the older back
// end, the new one a real repository behind its factory builder, a converter
// that makes a real case database and project file for each case (or answers a scripted
// failure), scripted UI services and a scripted case question.
#include "fileutil/tests/support/ScriptedUIServices.h"
#include "kestrindb/database/CKestrinDB.h"
#include "CorvantisDB/schema/IDbEngineAdmin.h"
#include "kestrindb/core/CQVProjectFile.h"
#include "qvadmin/repoimport/CRepositoryImporter.h"
#include "qvadmin/tests/support/AdminRepositoryFixture.h"
#include "qvadmin/tests/support/MemoryLegacyRepository.h"

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>

namespace importtest {

// Converts by making a new, empty case database with its project file at the target, as the
// converter does: the catalog named after the target's title; a source listed in failures
// answers its code instead. With real set, the program's converter does the conversion.
class CFakeConverter : public IQVProjectConverter {
public:
    struct SCall {
        std::string server, source, target;
        std::map<LIdent, uint32_t> userMap;
        std::vector<CMiniUser> users;
    };
    std::vector<std::string>* created = nullptr; // every catalog made, for the clean-up
    std::map<std::string, HRESULT> failures;
    std::map<uint32_t, uint32_t> items;
    std::vector<SCall> calls;
    std::vector<std::string> made; // every catalog made, in order

    // Set: past the scripted failures, the conversion is the one this makes (the program's
    // converter), which records its catalog as made.
    std::function<std::unique_ptr<IQVProjectConverter>(ProcInfoMgmt::IProcessInformationMgr*)> real;
    ProcInfoMgmt::IProcessInformationMgr* results = nullptr; // the run's, which the importer hands the converter

    HRESULT ConvertSecure(const std::string& server, const std::string& source, const std::string& target,
                          bool createNew, bool targetIsFolder, const std::string& login, const std::string& password,
                          std::string& projectFile, uicore::IProgress* progress,
                          const std::map<LIdent, uint32_t>& userMap, const std::vector<CMiniUser>& users,
                          uint32_t owner, bool repository, std::map<uint32_t, uint32_t>* itemMap,
                          uicore::IProgress* secondProgress) override
    {
        calls.push_back({server, source, target, userMap, users});
        const auto failure = failures.find(source);
        if (failure != failures.end())
            return failure->second;
        if (real) {
            std::unique_ptr<IQVProjectConverter> converter = real(results);
            const HRESULT result =
                converter->ConvertSecure(server, source, target, createNew, targetIsFolder, login, password,
                                         projectFile, progress, userMap, users, owner, repository, itemMap,
                                         secondProgress);
            m_catalog = converter->GetCatalog();
            if (!m_catalog.empty()) {
                if (created)
                    created->push_back(m_catalog);
                made.push_back(m_catalog);
            }
            return result;
        }
        CKestrinDB maker;
        CQVProjectFile project;
        if (!maker.PrepProjFileForQuorvaneProject(&project, target.c_str()))
            return E_FAIL;
        auto* dataSource = new CQVDataSqlServer;
        project.SetDataSource(dataSource);
        maker.PrepDataSourceForQuorvaneProject(dataSource, server.c_str());
        CString catalog(project.GetName().c_str());
        try {
            maker.CreateSqlServerDatabase(catalog, dataSource->GetServer().c_str(), target.c_str(),
                                          dataSource->GetLocal(), true, false, nullptr);
        } catch (...) {
            if (created)
                created->push_back(catalog.str());
            throw;
        }
        if (created)
            created->push_back(catalog.str());
        dataSource->SetCatalog(catalog.str());
        made.push_back(catalog.str());
        project.Write(target, false);
        m_catalog = catalog.str();
        projectFile = target;
        if (itemMap)
            *itemMap = items;
        return S_OK;
    }
    std::string GetCatalog() override { return m_catalog; }

private:
    std::string m_catalog;
};

// Answers the case question from a script (Stop once it is used up) and keeps the results
// the run showed.
class CScriptedImportUI : public IRepositoryImportUI {
public:
    struct SResult {
        std::string text;
        uint32_t type;
    };
    std::deque<int> answers;
    std::vector<std::pair<bool, std::string>> prompts;
    std::vector<SResult> results;
    std::string title;
    bool shown = false;

    int PromptCase(bool open, const std::string& message) override
    {
        prompts.emplace_back(open, message);
        if (answers.empty())
            return kStop;
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void ShowResults(ProcInfoMgmt::IProcessInformationMgr& list, const std::string& listTitle) override
    {
        shown = true;
        title = listTitle;
        for (unsigned i = 0; i < list.Size(); ++i) {
            auto* entry = dynamic_cast<ProcInfoMgmt::CDetailedProcessInformation*>(list.FindEntry(i));
            results.push_back({entry ? entry->GetMessage() : std::string(), entry ? entry->GetType() : 99u});
        }
    }
    int Count(const std::string& text) const
    {
        int n = 0;
        for (const SResult& r : results)
            n += r.text == text;
        return n;
    }
};

// Where the runs read the old repository from. Without an opener, the memory store itself; a
// test program of another back end installs one (before its tests run) that writes the store
// into a repository of that back end before each run and opens it there, so that the same tests
// read it through that back end. What it hands back in keep lives as long as the builder.
struct SOldRepositorySource {
    std::function<std::string()> unavailable; // why it cannot be used in this run; empty when it can
    std::function<TPtr<QVDB::IFactoryBuilder>(const SMemStore& store, std::shared_ptr<void>& keep)> open;
    // Where the repository open wrote lies, and that repository opened again (from another
    // process too).
    std::function<std::string(const std::shared_ptr<void>& keep)> name;
    std::function<TPtr<QVDB::IFactoryBuilder>(const std::string& name, std::shared_ptr<void>& keep)> reopen;
    // Every row the repository holds, as text.
    std::function<std::string(const std::shared_ptr<void>& keep)> describe;
};
inline SOldRepositorySource& OldRepositorySourceOfThisProgram()
{
    static SOldRepositorySource source;
    return source;
}

class RepositoryImportTest : public admintest::AdminRepositoryTest {
protected:
    // The old repository is the memory store itself (its hooks and shapes the older back end
    // cannot hold are there only then).
    static bool OldInMemory() { return !OldRepositorySourceOfThisProgram().open; }

    void SetUp() override
    {
        if (!OldInMemory() && m_writeOldForEachRun) {
            const std::string why = OldRepositorySourceOfThisProgram().unavailable();
            if (!why.empty())
                GTEST_SKIP() << why;
        }
        AdminRepositoryTest::SetUp();
        if (IsSkipped())
            return;
        // The case databases the conversion makes use the login stored for the server text.
        qv_password_management_writer::CSqlServerPasswordWriter writer;
        std::string login, password;
        ASSERT_TRUE(writer.EncryptText(m_user.empty() ? "embedded-login" : m_user, login));
        ASSERT_TRUE(writer.EncryptText(m_password.empty() ? "pw" : m_password, password));
        ASSERT_TRUE(writer.WriteLoginInfo(m_pBuilder->GetConnection().GetFormattedHost(true, true), login, password,
                                          false));
        m_target = Temp() + "/imported/";
        std::filesystem::create_directories(m_target);
        m_options.m_strTargetDir = m_target;
        m_old.repositoryId = LIdent("OLDREPO1");
        m_oldBuilder = TPtr<QVDB::IFactoryBuilder>(new CMemFactoryBuilder(m_old));
        m_converter.created = &m_catalogs;

        // The new repository's firm.
        auto businesses = Factory<QVDB::IBusinessFactory>(1);
        std::vector<QVDB::SBusinessEntry> list;
        businesses->GetBusinesses(list);
        if (list.empty()) {
            TPtr<QVDB::IBusiness> firm(dynamic_cast<QVDB::IBusiness*>(businesses->CreateEntity().Get()));
            firm->GetName() = "Firm";
            firm->GetDisplayName() = "Firm";
            ASSERT_FALSE(businesses->Add(firm).IsEmpty());
        }
    }

    void TearDown() override
    {
        m_oldBuilder.Reset();
        m_oldKeep.reset();
        AdminRepositoryTest::TearDown();
    }

    template <class F>
    TPtr<F> Factory(int kind)
    {
        return TPtr<F>(dynamic_cast<F*>(m_pBuilder->GetFactory(kind).Get()));
    }

    // One import run with the fixture's options, converter and scripted answers; what the
    // previous run showed is forgotten.
    bool Import(bool selectAll = false)
    {
        const std::deque<int> answers = m_ui.answers;
        m_ui = CScriptedImportUI();
        m_ui.answers = answers;
        if (!OldInMemory() && m_writeOldForEachRun) {
            m_oldBuilder.Reset();
            m_oldKeep.reset();
            m_oldBuilder = OldRepositorySourceOfThisProgram().open(m_old, m_oldKeep);
            if (!m_oldBuilder) {
                ADD_FAILURE() << "the old repository could not be written";
                return false;
            }
        }
        SRepositoryImportServices services;
        services.ui = &m_ui;
        services.converterMaker = [this](int dtd, const char* type, ProcInfoMgmt::IProcessInformationMgr* results) {
            m_converter.results = results;
            EXPECT_EQ(251, dtd);
            EXPECT_STREQ("KSTR_DTD", type);
            return std::unique_ptr<IQVProjectConverter>(new Forward(m_converter));
        };
        services.stepHook = m_stepHook;
        services.buildWordIndex = [this](QVDB::SConnect&, const std::string& catalog, const std::string& project,
                                         IProgressWindow*) {
            m_indexed.push_back({catalog, project});
            return m_indexAnswer;
        };
        CRepositoryImporter importer(services);
        TPtr<QVDB::IFactoryBuilder> newBuilder = m_pBuilder;
        return importer.UpgradeQV9or10Repository(m_options, m_oldBuilder, newBuilder, selectAll, m_cases);
    }

    // The old repository written from the store (the memory store itself when it is read in
    // memory), and where it lies: empty in memory.
    std::string WriteOld()
    {
        m_oldBuilder.Reset();
        m_oldKeep.reset();
        if (OldInMemory()) {
            m_oldBuilder = TPtr<QVDB::IFactoryBuilder>(new CMemFactoryBuilder(m_old));
            return {};
        }
        m_oldBuilder = OldRepositorySourceOfThisProgram().open(m_old, m_oldKeep);
        EXPECT_TRUE(m_oldBuilder) << "the old repository could not be written";
        return m_oldBuilder ? OldRepositorySourceOfThisProgram().name(m_oldKeep) : std::string();
    }
    // The old repository WriteOld wrote (here or in another process) opened afresh, as the import
    // page opens it; in memory the store as it stands.
    void ReopenOld(const std::string& name)
    {
        m_oldBuilder.Reset();
        m_oldKeep.reset();
        if (OldInMemory())
            m_oldBuilder = TPtr<QVDB::IFactoryBuilder>(new CMemFactoryBuilder(m_old));
        else
            m_oldBuilder = OldRepositorySourceOfThisProgram().reopen(name, m_oldKeep);
    }
    // What the old repository holds, as text: in memory what the import reads of the store,
    // else every row.
    std::string DescribeOld()
    {
        if (!OldInMemory())
            return OldRepositorySourceOfThisProgram().describe(m_oldKeep);
        std::string text;
        for (const SMemUser& u : m_old.users)
            text += "U " + u.id.ToBase32String() + " " + u.userName + " " + std::to_string(u.businessRoles.size()) + "\n";
        for (const SMemGroup& g : m_old.groups) {
            text += "G " + g.id.ToBase32String() + " " + g.name;
            for (const LIdent& m : g.members)
                text += " " + m.ToBase32String();
            text += "\n";
        }
        for (const SMemCase& c : m_old.cases)
            text += "C " + c.entry.m_ident.ToBase32String() + " " + c.entry.m_strName + " " + c.entry.m_strLocation + "\n";
        return text;
    }

    // Closes the builder and opens the repository again through a new one (a forked child must
    // not share the parent's connection, and the parent reads what the child wrote afresh).
    void CloseBuilder()
    {
        m_connect = m_pBuilder->GetConnection();
        m_pBuilder->Shutdown();
        m_pBuilder.Reset();
    }
    void OpenBuilder()
    {
        NGDB::SFactoryBuilderCreate create;
        create.pConnect = &m_connect;
        m_pBuilder = TPtr<QVDB::IFactoryBuilder>(NGDB::NewFactoryBuilder(&create));
        ASSERT_TRUE(m_pBuilder->Init(nullptr, nullptr, false));
    }
    bool CatalogExists(const std::string& catalog)
    {
        std::unique_ptr<CCorvantisDB> master = Master();
        bool exists = true;
        std::string error;
        EXPECT_TRUE(master->GetDialect().Admin(*master)->DatabaseExists(catalog, exists, error)) << error;
        return exists;
    }

    // The bookkeeping of the old repository's key, read through the new repository.
    unsigned Status() { return Factory<QVDB::IUpgradeFactory>(22)->GetUpdateStatus(m_old.repositoryId); }
    std::map<LIdent, uint32_t> CaseStatuses()
    {
        std::map<LIdent, uint32_t> statuses;
        Factory<QVDB::IUpgradeFactory>(22)->ListUpgradedCases(m_old.repositoryId, statuses);
        return statuses;
    }

    // ---- the old repository ----
    SMemUser& AddOldUser(const std::string& id, const std::string& userName, const std::string& first,
                         const std::string& last, const std::string& password = "secret-pw")
    {
        SMemUser user;
        user.id = LIdent(id.c_str());
        user.userName = userName;
        user.firstName = first;
        user.lastName = last;
        user.email = userName + "@firm.example";
        user.clearPassword = password;
        m_old.users.push_back(user);
        if (m_old.businesses.empty())
            m_old.businesses.push_back({LIdent("OLDFIRM"), "Old Firm", {}});
        m_old.businesses.front().members.push_back(user.id);
        return m_old.users.back();
    }
    SMemCase& AddOldCase(const std::string& id, const std::string& name, int32_t state = 0)
    {
        static int n = 0;
        SMemCase c;
        c.entry.m_ident = LIdent(id.c_str());
        c.entry.m_strName = name;
        c.entry.m_strNumber = "N-" + id;
        c.entry.m_strLocation = Temp() + "/old/" + name + "_" + std::to_string(getpid()) + "_" + std::to_string(n++) +
                                ".qvp";
        c.entry.m_nState = state;
        m_old.cases.push_back(c);
        return m_old.cases.back();
    }
    // Chooses the old case for the wizard's list.
    void Choose(const SMemCase& c, uint32_t flags = QVDB::CCaseEntryOpt::eImport)
    {
        m_cases.push_back(std::make_shared<QVDB::CCaseEntryOpt>(c.entry, flags));
    }

    // ---- the new repository ----
    TPtr<QVDB::IUser> NewUserNamed(const std::string& userName)
    {
        return Factory<QVDB::IUserFactory>(2)->FindByUsername(userName);
    }
    TPtr<QVDB::IUser> AddNewUser(const std::string& userName)
    {
        auto users = Factory<QVDB::IUserFactory>(2);
        TPtr<QVDB::IUser> user(dynamic_cast<QVDB::IUser*>(users->CreateEntity().Get()));
        user->GetUserName() = userName;
        user->GetLastName() = "Present";
        user->GetState() = 'A';
        EXPECT_FALSE(users->Add(user, nullptr).IsEmpty());
        return users->FindByUsername(userName);
    }
    // The new case registered for an old case, through the bookkeeping.
    TPtr<QVDB::ICase> NewCaseFor(const SMemCase& c)
    {
        std::vector<QVDB::SCaseEntry> all;
        Factory<QVDB::ICaseFactory>(3)->GetCases(all);
        for (const QVDB::SCaseEntry& entry : all)
            if (entry.m_strNumber == c.entry.m_strNumber)
                return Factory<QVDB::ICaseFactory>(3)->FindByUID(entry.m_ident);
        return {};
    }
    int NewCasesNumbered(const std::string& number)
    {
        std::vector<QVDB::SCaseEntry> all;
        Factory<QVDB::ICaseFactory>(3)->GetCases(all);
        int n = 0;
        for (const QVDB::SCaseEntry& entry : all)
            n += entry.m_strNumber == number;
        return n;
    }

    // Hands the fixture's converter to the importer, which owns what it is given.
    struct Forward : IQVProjectConverter {
        explicit Forward(CFakeConverter& c) : to(c) {}
        HRESULT ConvertSecure(const std::string& a, const std::string& b, const std::string& c, bool d, bool e,
                              const std::string& f, const std::string& g, std::string& h, uicore::IProgress* i,
                              const std::map<LIdent, uint32_t>& j, const std::vector<CMiniUser>& k, uint32_t l,
                              bool m, std::map<uint32_t, uint32_t>* n, uicore::IProgress* o) override
        {
            return to.ConvertSecure(a, b, c, d, e, f, g, h, i, j, k, l, m, n, o);
        }
        std::string GetCatalog() override { return to.GetCatalog(); }
        CFakeConverter& to;
    };

    uitest::CScriptedUIServices m_services;
    SMemStore m_old;
    TPtr<QVDB::IFactoryBuilder> m_oldBuilder;
    std::shared_ptr<void> m_oldKeep;
    // false: the test opens m_oldBuilder itself, whatever the program's source.
    bool m_writeOldForEachRun = true;
    CFakeConverter m_converter;
    CScriptedImportUI m_ui;
    CRepImportOPtions m_options;
    QVDB::CCaseEntryOptVecMgr m_cases;
    std::string m_target;
    std::vector<std::pair<std::string, std::string>> m_indexed;
    std::optional<bool> m_indexAnswer = true;
    std::function<void(const std::string&)> m_stepHook;
    QVDB::SConnect m_connect;
};

} // namespace importtest
