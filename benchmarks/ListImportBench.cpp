// The list import of a firm's list (1,500, 3,000 and 6,000 users, 200 groups of 30 members):
// the wizard's whole import (the file read, the users and groups made through the document,
// the lists of an open repository window told of them) against the importer alone on the same
// file (the file read and the same creations, with no list told). The wizard's cost over the
// importer's is what the lists add; it grows linearly when the lists take one update per phase.
// Each run imports into a new embedded repository. The list file's reader alone is timed on
// larger lists too: its checks for names already read grow linearly with the lines.
#include "CorvantisDB/CPasswordManagement.h"
#include "fileutil/IUIServices.h"
#include "platform/ado/tests/support/EngineFixture.h"
#include "qvadmin/base/IAdminView.h"
#include "qvadmin/directory/CAdPickers.h"
#include "qvadmin/document/CAdminDoc.h"
#include "qvadmin/lists/CAdminDocListRepository.h"
#include "qvadmin/lists/CImListFileReader.h"
#include "qvadmin/lists/CListImportWizard.h"
#include "qvadmin/users/CFirstAdminSetup.h"
#include "qvadmin/views/CQuarrelsListModel.h"
#include "qvadmin/views/CUsersListModel.h"
#include "repositorydb/CRepositoryDB.h"
#include "repositorydb/LFactoryBuilderImpl.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

namespace {

constexpr int kGroups = 200, kMembers = 30;

adotest::TempFolder& Folder()
{
    static adotest::TempFolder folder;
    return folder;
}

std::string Server() { return "(embedded)" + Folder().Path() + "/server"; }

// The list file of `users` users and the groups, written once per size.
std::string ListFile(int users)
{
    const std::string path = Folder().Path() + "/list-" + std::to_string(users) + ".csv";
    std::ifstream existing(path);
    if (existing)
        return path;
    std::ofstream out(path);
    out << "Version,8\n";
    for (int i = 0; i < users; ++i)
        out << "USER,user" << i << ",,Last" << i << ",First" << i << ",secret-" << i << ",5,0,,0,0,1,0\n";
    for (int g = 0; g < kGroups; ++g) {
        out << "GROUP,Group " << g;
        for (int m = 0; m < kMembers; ++m)
            out << ",user" << (g * kMembers + m) % users;
        out << "\n";
    }
    return path;
}

std::unique_ptr<CAdminDoc> NewRepository(int run)
{
    static bool login = false;
    if (!login) {
        setenv("TAVREL_HOME", (Folder().Path() + "/home").c_str(), 1);
        qv_password_management_writer::CSqlServerPasswordWriter writer;
        std::string name, secret;
        writer.EncryptText("embedded-login", name);
        writer.EncryptText("pw", secret);
        writer.WriteLoginInfo(Server() + "\\MSSQLSERVER", name, secret, false);
        login = true;
    }
    const std::string catalog = "ListImport" + std::to_string(run);
    CRepositoryDB db;
    CString name(catalog.c_str());
    db.CreateDB("", "", name, Server().c_str(), "");
    QVDB::SConnect connect(QVDB::SConnectBase::eConnectSqlServer);
    connect.m_strHost = Server();
    connect.m_strDBName = catalog;
    NGDB::SFactoryBuilderCreate create;
    create.pConnect = &connect;
    QVFC::TPtr<QVDB::IFactoryBuilder> builder(NGDB::NewFactoryBuilder(&create));
    auto doc = std::make_unique<CAdminDoc>();
    if (!builder->Init(nullptr, nullptr, false) || !doc->UseFactoryBuilder(builder))
        return nullptr;
    FirstAdminSetup::AddBusiness(builder, "Firm");
    doc->m_pFactoryBuilder = builder;
    doc->LoadBusinessId();
    doc->m_bOpen = true;
    std::vector<QVDB::SRoleEntry> roles;
    doc->GetRoleFactory()->GetRoles(roles);
    for (const auto& role : roles)
        doc->m_mapRoles[QVFC::LIdent(role.m_nId)] = role;
    return doc;
}

class NoDirectory : public ActiveDirectory::IAdPickerSource {
public:
    void ListGroups(std::vector<ActiveDirectory::CAdGroup>&) override {}
    void ListUsers(std::vector<ActiveDirectory::CAdUser>&) override {}
    void ListGroupUsers(const ActiveDirectory::CAdGroup&, std::vector<ActiveDirectory::CAdUser>&) override {}
};

// The repository window's user and group lists, as the views hold them.
template <class Model> class ListView : public IAdminView {
public:
    explicit ListView(CAdminDoc* doc) : m_model(doc) {}
    void OnUpdate(IAdminView*, long hint, const void* object) override
    {
        if (m_model.OnUpdate(hint, object, m_shown).rowsChanged)
            ++m_shows;
    }
    Model m_model;
    CEntity m_shown;
    long m_shows = 0;
};

void Import(benchmark::State& state, bool wizard)
{
    const int users = static_cast<int>(state.range(0));
    const std::string file = ListFile(users);
    static int run = 0;
    long shows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<CAdminDoc> doc = NewRepository(run++);
        if (!doc) {
            state.SkipWithError("the repository did not open");
            return;
        }
        ListView<CUsersListModel> userList(doc.get());
        ListView<CQuarrelsListModel> groupList(doc.get());
        if (wizard) {
            doc->AddView(&userList);
            doc->AddView(&groupList);
            userList.OnUpdate(nullptr, eHintUsersLoaded, nullptr);
            groupList.OnUpdate(nullptr, eHintGroupsLoaded, nullptr);
        }
        CDocListImportCreator creator(*doc);
        NoDirectory directory;
        state.ResumeTiming();

        CImListWizard importer(*doc, creator, directory, [] { return false; });
        importer.ParseListFile(file);
        if (wizard) {
            CImListWizardPage3* page = nullptr;
            for (size_t i = 0; !page && importer.PageLogic(i); ++i)
                page = dynamic_cast<CImListWizardPage3*>(importer.PageLogic(i));
            CWizardModel model;
            page->OnSetActive(model);
            page->AddFromFile();
        } else {
            std::vector<QVFC::LIdent> made;
            for (SImListUser& user : importer.m_content.m_users) {
                QVDB::SUserEntryEx entry;
                entry.m_strFirstName = user.m_strFirstName;
                entry.m_strLastName = user.m_strLastName;
                entry.m_strUserName = user.m_strUserName;
                entry.m_cState = 'A';
                made.push_back(creator.CreateUser(entry, user.m_strPassword.c_str(), user.m_nUserType, {}, ""));
            }
            for (const SImListGroup& group : importer.m_content.m_groups) {
                QVDB::SQuarrelEntry entry;
                entry.m_strName = group.m_strName;
                const QVFC::LIdent ident = creator.CreateQuarrel(entry);
                std::vector<QVFC::LIdent> members;
                for (size_t pending : group.m_pendingMembers)
                    members.push_back(made[pending]);
                doc->AddQuarrelUsers(ident, members);
            }
        }

        state.PauseTiming();
        shows = userList.m_shows + groupList.m_shows;
        doc->m_pFactoryBuilder->Shutdown();
        doc.reset();
        state.ResumeTiming();
    }
    state.counters["users"] = users;
    state.counters["list_shows"] = static_cast<double>(shows);
}

// The file read against the document of a new repository that caches as many other users as
// the file has: every line checked against the names read before it and the cached users, the
// groups' members found.
void BM_ListFileRead(benchmark::State& state)
{
    const int users = static_cast<int>(state.range(0));
    const std::string file = ListFile(users);
    static std::unique_ptr<CAdminDoc> doc = NewRepository(1000);
    if (!doc) {
        state.SkipWithError("the repository did not open");
        return;
    }
    for (int i = 0; i < users; ++i) {
        const QVFC::LIdent ident(static_cast<uint32_t>(1000000 + i));
        QVDB::SUserEntryEx& cached = doc->m_mapUsers[ident];
        cached.m_ident = ident;
        cached.m_strUserName = "cached" + std::to_string(i);
    }
    size_t read = 0;
    for (auto _ : state) {
        CAdminDocListRepository repository(*doc);
        CImListFileReader reader(repository);
        SImListContent content;
        reader.ParseListFile(file, content);
        read = content.m_users.size();
    }
    if (read != static_cast<size_t>(users))
        state.SkipWithError("the list did not read whole");
    state.counters["users"] = users;
}

void BM_WizardImport(benchmark::State& state) { Import(state, true); }
void BM_ImporterAlone(benchmark::State& state) { Import(state, false); }

} // namespace

BENCHMARK(BM_WizardImport)->Arg(1500)->Arg(3000)->Arg(6000)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_ImporterAlone)->Arg(1500)->Arg(3000)->Arg(6000)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_ListFileRead)->Arg(6000)->Arg(24000)->Arg(96000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
