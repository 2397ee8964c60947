// The directory import of a domain of 1,000, 2,000, 4,000 and 8,000 users with a group of 30
// members for every 8 users, as the list-import wizard runs it without its window: the
// directory's users and groups listed, then every user and group made by the directory importer
// and each group's membership read from the directory and written. Its peers on the same
// directory, in the same program: the directory read alone (the same listings and membership
// reads through our directory layer, no database), and the least the server must answer for it
// through libldap (one paged search of the users, one of the groups with their members).
//
// The program starts a directory server of its own with the ldap tests' fixture
// (directory/tests/ldap/ldap-fixture), loaded with one organisational unit a size, and stops it
// at the end. Each import goes into a new repository on the embedded server and on PostgreSQL, on a cluster of the program's own (benchmarks/support/PgCluster.h). Run with
// --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true for medians of
// interleaved runs; the end prints the time per user at each size, how far the sizes spread, the
// ratios to the peers and the statements each user cost.
#include "benchmarks/support/Repository.h"
#include "benchmarks/support/Timing.h"
#include "directory/DirectoryConnection.h"
#include "directory/tests/support/DirectoryTestServer.h"
#include "qvadmin/directory/CActiveDirectory.h"
#include "qvadmin/directory/CActiveDirectoryImporter.h"
#include "qvadmin/users/CFirstAdminSetup.h"
#include "repositorydb/model/QvdbBusiness.h"
#include "repositorydb/model/QvdbRole.h"

#include <benchmark/benchmark.h>
#include <ldap.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kUsersPerGroup = 8, kMembers = 30;
constexpr int64_t kSizes[] = {1000, 2000, 4000, 8000};
constexpr const char* kDomain = "dc=tavrel,dc=test";

using benchsupport::Folder;

std::string SizeBase(int users) { return "ou=Size" + std::to_string(users) + "," + kDomain; }
std::string UserDn(int users, int i)
{
    return "cn=User " + std::to_string(users) + "-" + std::to_string(i) + "," + SizeBase(users);
}

// The entries of every size: the unit, its users (every 50th disabled) and its groups.
void WriteDomain(const std::string& path)
{
    std::ofstream out(path);
    for (int64_t size : kSizes) {
        const int users = static_cast<int>(size);
        out << "dn: " << SizeBase(users) << "\nobjectClass: organizationalUnit\nou: Size" << users << "\n\n";
        for (int i = 0; i < users; ++i)
            out << "dn: " << UserDn(users, i) << "\nobjectClass: user\ncn: User " << users << "-" << i
                << "\nsAMAccountName: u" << users << "x" << i << "\ngivenName: First" << i << "\nsn: Last" << i
                << "\nobjectCategory: person\nuserAccountControl: " << (i % 50 == 49 ? 514 : 512) << "\n\n";
        for (int g = 0; g < users / kUsersPerGroup; ++g) {
            out << "dn: cn=Group " << users << "-" << g << "," << SizeBase(users) << "\nobjectClass: group\ncn: Group "
                << users << "-" << g << "\nsAMAccountName: g" << users << "x" << g
                << "\nsAMAccountType: " << ActiveDirectory::kSamGroupObject << "\nobjectCategory: group\n";
            for (int m = 0; m < kMembers; ++m)
                out << "member: " << UserDn(users, (g * kMembers + m) % users) << "\n";
            out << "\n";
        }
    }
}

// The benchmark's own directory server, started once and stopped at the end of the program.
class DirectoryServer {
public:
    static DirectoryServer& Get()
    {
        static DirectoryServer server;
        return server;
    }
    bool Running() const { return m_running; }
    const directorytest::LdapServer& Server() const { return m_server; }
    // Points the directory settings at the size's unit: the searches start there.
    void Use(int users)
    {
        directorytest::LdapServer server = m_server;
        server.base = SizeBase(users);
        directorytest::PointSettingsAt(server, directorytest::Bind::Service, true);
    }
    void Stop()
    {
        if (m_running)
            std::system((std::string(TAVREL_LDAP_FIXTURE) + " stop '" + m_state + "' >/dev/null").c_str());
        m_running = false;
    }

private:
    DirectoryServer()
    {
        const std::string ldif = Folder().Path() + "/domain.ldif";
        WriteDomain(ldif);
        m_state = Folder().Path() + "/ldap.env";
        const std::string command = "TAVREL_LDAP_EXTRA_LDIF='" + ldif + "' " + TAVREL_LDAP_FIXTURE + " start '" +
                                    m_state + "' >/dev/null";
        m_running = std::system(command.c_str()) == 0 && directorytest::FindLdapServer(m_state, &m_server);
    }

    std::string m_state;
    directorytest::LdapServer m_server;
    bool m_running = false;
};

std::string Catalog(bool pg, int run) { return (pg ? "bench_directory_import_" : "DirectoryImport") + std::to_string(run); }

// A new repository with its firm: the factories, the firm's number and a user type to give.
struct Repository {
    QVFC::TPtr<QVDB::IFactoryBuilder> builder;
    QVFC::LIdent business;
    int role = -1;
};

bool NewRepository(bool pg, int run, Repository& repository)
{
    repository.builder = benchsupport::NewRepository(pg, Catalog(pg, run));
    if (!repository.builder || !FirstAdminSetup::AddBusiness(repository.builder, "Firm"))
        return false;
    std::vector<QVDB::SBusinessEntry> businesses;
    repository.builder->GetFactoryOf<QVDB::IBusinessFactory>()->GetBusinesses(businesses);
    if (businesses.empty())
        return false;
    repository.business = businesses.front().m_ident;
    std::vector<QVDB::SRoleEntry> roles;
    repository.builder->GetFactoryOf<QVDB::IRoleFactory>()->GetRoles(roles);
    for (const QVDB::SRoleEntry& role : roles)
        if (role.m_nType == 0 && (repository.role < 0 || role.m_nId < repository.role))
            repository.role = role.m_nId;
    return true;
}

// What the importer told: the users and groups made, the first failure.
class CountingNotify : public IAdImportNotify {
public:
    void OnStatus(const CString&) override {}
    void OnStep() override {}
    void OnUserAdded(const QVFC::LIdent&) override { ++users; }
    void OnGroupAdded(const QVFC::LIdent&) override { ++groups; }
    void OnAddUserException(QVDB::Exception&, const CString& text) override { Fail(text); }
    void OnAddGroupException(QVDB::Exception&, const CString& text) override { Fail(text); }
    void OnUpdateGroupMembersException(QVDB::Exception&, const CString& text) override { Fail(text); }

    int users = 0, groups = 0;
    std::string failure;

private:
    void Fail(const CString& text)
    {
        if (failure.empty())
            failure = text.GetString();
    }
};

// The seconds per user and statements per user of each run, by road and size.
using Figures = benchsupport::PerUser;
std::map<std::string, std::vector<Figures>> g_figures;

std::string Key(const std::string& road, int64_t users) { return road + " " + std::to_string(users); }

void Record(benchmark::State& state, const std::string& road, int users, double seconds, double statements)
{
    const double runs = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    Figures figures;
    figures.secondsPerUser = seconds / runs / users;
    figures.statementsPerUser = statements / runs / users;
    g_figures[Key(road, users)].push_back(figures);
    state.counters["users"] = users;
    state.counters["ms_per_user"] = figures.secondsPerUser * 1000;
    if (statements > 0)
        state.counters["statements_per_user"] = figures.statementsPerUser;
}

template <class Body> double Timed(benchmark::State& state, Body body)
{
    const auto start = std::chrono::steady_clock::now();
    body();
    const double elapsed = benchsupport::SecondsSince(start);
    state.SetIterationTime(elapsed);
    return elapsed;
}

// The directory server, or none (the run marked) when it did not start.
DirectoryServer* RunningDirectory(benchmark::State& state)
{
    DirectoryServer& directory = DirectoryServer::Get();
    if (directory.Running())
        return &directory;
    state.SkipWithError("the directory server did not start");
    return nullptr;
}

// The directory's users and groups, as the wizard's pickers list them.
void ListDirectory(std::vector<ActiveDirectory::CAdUser>& users, std::vector<ActiveDirectory::CAdGroup>& groups)
{
    ActiveDirectory::CActiveDirectory directory;
    directory.ListUsers(users);
    directory.ListGroups(groups);
}

void Import(benchmark::State& state, bool pg)
{
    const int users = static_cast<int>(state.range(0));
    DirectoryServer* running = RunningDirectory(state);
    if (!running)
        return;
    DirectoryServer& directory = *running;
    directory.Use(users);
    static int run = 0;
    double seconds = 0, statements = 0;
    for (auto _ : state) {
        const int thisRun = run++;
        Repository repository;
        if (!NewRepository(pg, thisRun, repository)) {
            state.SkipWithError(pg ? "no PostgreSQL cluster" : "the repository did not open");
            return;
        }
        CountingNotify notify;
        const uint64_t before = benchsupport::StatementsRun(repository.builder);
        seconds += Timed(state, [&] {
            std::vector<ActiveDirectory::CAdUser> adUsers;
            std::vector<ActiveDirectory::CAdGroup> adGroups;
            ListDirectory(adUsers, adGroups);
            CActiveDirectoryImporter importer(repository.builder, repository.business, &notify);
            importer.Import(adUsers, adGroups, 'A', repository.role, {}, "secret1", false, false, true);
        });
        statements += static_cast<double>(benchsupport::StatementsRun(repository.builder) - before);
        if (!notify.failure.empty() || notify.users != users || notify.groups != users / kUsersPerGroup)
            state.SkipWithError(("not every user and group was made: " + notify.failure).c_str());
        repository.builder->Shutdown();
        repository.builder = nullptr;
        if (pg)
            benchsupport::DropDatabases(benchsupport::RepositoryServer(pg), {Catalog(pg, thisRun)});
    }
    Record(state, pg ? "pg import" : "sqlite import", users, seconds, statements);
}

// The same listings and membership reads through the directory layer, nothing written.
void DirectoryRead(benchmark::State& state)
{
    const int users = static_cast<int>(state.range(0));
    DirectoryServer* running = RunningDirectory(state);
    if (!running)
        return;
    DirectoryServer& directory = *running;
    directory.Use(users);
    double seconds = 0;
    size_t members = 0;
    for (auto _ : state) {
        members = 0;
        seconds += Timed(state, [&] {
            std::vector<ActiveDirectory::CAdUser> adUsers;
            std::vector<ActiveDirectory::CAdGroup> adGroups;
            ListDirectory(adUsers, adGroups);
            // One connection and the members read once for every group, as the importer reads them.
            auto connection = directory::CDirectoryConnection::Open();
            ActiveDirectory::CAdMemberCache read;
            for (const ActiveDirectory::CAdGroup& group : adGroups) {
                std::vector<ActiveDirectory::CAdUser> groupUsers;
                group.ListUsers(*connection, groupUsers, &read);
                members += groupUsers.size();
            }
        });
    }
    if (members != static_cast<size_t>(users / kUsersPerGroup * kMembers))
        state.SkipWithError("the memberships did not read whole");
    Record(state, "directory read", users, seconds, 0);
}

// A paged subtree search through libldap, each entry's DN and values copied into plain rows.
struct RawEntry {
    std::string dn;
    std::vector<std::pair<std::string, std::vector<std::string>>> values;
};

bool RawSearch(LDAP* ld, const std::string& base, const char* filter, std::vector<const char*> attributes,
               std::vector<RawEntry>& rows)
{
    attributes.push_back(nullptr);
    std::string cookie;
    do {
        berval value{static_cast<ber_len_t>(cookie.size()), cookie.data()};
        LDAPControl* page = nullptr;
        if (ldap_create_page_control(ld, 500, cookie.empty() ? nullptr : &value, 0, &page) != LDAP_SUCCESS)
            return false;
        LDAPControl* controls[] = {page, nullptr};
        LDAPMessage* result = nullptr;
        int rc = ldap_search_ext_s(ld, base.c_str(), LDAP_SCOPE_SUBTREE, filter, const_cast<char**>(attributes.data()),
                                   0, controls, nullptr, nullptr, 0, &result);
        ldap_control_free(page);
        if (rc != LDAP_SUCCESS) {
            ldap_msgfree(result);
            return false;
        }
        for (LDAPMessage* e = ldap_first_entry(ld, result); e; e = ldap_next_entry(ld, e)) {
            RawEntry& row = rows.emplace_back();
            char* dn = ldap_get_dn(ld, e);
            row.dn = dn;
            ldap_memfree(dn);
            BerElement* ber = nullptr;
            for (char* a = ldap_first_attribute(ld, e, &ber); a; a = ldap_next_attribute(ld, e, ber)) {
                auto& [name, held] = row.values.emplace_back(a, std::vector<std::string>());
                (void)name;
                if (berval** vals = ldap_get_values_len(ld, e, a)) {
                    for (berval** v = vals; *v; ++v)
                        held.emplace_back((*v)->bv_val, (*v)->bv_len);
                    ldap_value_free_len(vals);
                }
                ldap_memfree(a);
            }
            ber_free(ber, 0);
        }
        cookie.clear();
        LDAPControl** returned = nullptr;
        int err = 0;
        for (LDAPMessage* m = ldap_first_message(ld, result); m; m = ldap_next_message(ld, m))
            if (ldap_msgtype(m) == LDAP_RES_SEARCH_RESULT &&
                ldap_parse_result(ld, m, &err, nullptr, nullptr, nullptr, &returned, 0) == LDAP_SUCCESS) {
                if (LDAPControl* response = ldap_control_find(LDAP_CONTROL_PAGEDRESULTS, returned, nullptr)) {
                    ber_int_t estimate = 0;
                    berval next{0, nullptr};
                    if (ldap_parse_pageresponse_control(ld, response, &estimate, &next) == LDAP_SUCCESS) {
                        cookie.assign(next.bv_val ? next.bv_val : "", next.bv_len);
                        ber_memfree(next.bv_val);
                    }
                }
                ldap_controls_free(returned);
            }
        ldap_msgfree(result);
    } while (!cookie.empty());
    return true;
}

void RawRead(benchmark::State& state)
{
    const int users = static_cast<int>(state.range(0));
    DirectoryServer* running = RunningDirectory(state);
    if (!running)
        return;
    DirectoryServer& directory = *running;
    const directorytest::LdapServer& server = directory.Server();
    const std::string base = SizeBase(users);
    const std::string groupFilter =
        "(&(objectClass=group)(sAMAccountType=" + std::to_string(ActiveDirectory::kSamGroupObject) + "))";
    double seconds = 0;
    size_t persons = 0, members = 0;
    bool ok = true;
    for (auto _ : state) {
        seconds += Timed(state, [&] {
            LDAP* ld = nullptr;
            ok = ldap_initialize(&ld, server.uri.c_str()) == LDAP_SUCCESS;
            const int version = LDAP_VERSION3;
            ldap_set_option(ld, LDAP_OPT_PROTOCOL_VERSION, &version);
            berval password{static_cast<ber_len_t>(server.readerPassword.size()),
                            const_cast<char*>(server.readerPassword.data())};
            ok = ok && ldap_sasl_bind_s(ld, server.readerDn.c_str(), LDAP_SASL_SIMPLE, &password, nullptr, nullptr,
                                        nullptr) == LDAP_SUCCESS;
            std::vector<RawEntry> people, groups;
            ok = ok &&
                 RawSearch(ld, base, "(&(objectClass=user)(objectCategory=person))",
                           {"sAMAccountName", "userAccountControl", "sn", "givenName"}, people) &&
                 RawSearch(ld, base, groupFilter.c_str(), {"member"}, groups);
            persons = people.size();
            members = 0;
            for (const RawEntry& group : groups)
                for (const auto& [name, held] : group.values)
                    members += held.size();
            ldap_unbind_ext_s(ld, nullptr, nullptr);
        });
    }
    if (!ok || persons != static_cast<size_t>(users) ||
        members != static_cast<size_t>(users / kUsersPerGroup * kMembers))
        state.SkipWithError("the raw read did not read whole");
    Record(state, "raw read", users, seconds, 0);
}

bool MedianOf(const std::string& road, int64_t users, Figures& figures)
{
    const auto found = g_figures.find(Key(road, users));
    if (found == g_figures.end())
        return false;
    figures = benchsupport::MedianPerUser(found->second);
    return true;
}

} // namespace

#define SIZES ->Arg(1000)->Arg(2000)->Arg(4000)->Arg(8000)->Unit(benchmark::kSecond)->Iterations(1)->UseManualTime()
BENCHMARK_CAPTURE(Import, sqlite, false) SIZES;
BENCHMARK_CAPTURE(Import, pg, true) SIZES;
BENCHMARK(DirectoryRead) SIZES;
BENCHMARK(RawRead) SIZES;

// Once the runs are over: the directory server stopped, and the figures the runs kept.
void Report()
{
    DirectoryServer::Get().Stop();
    for (const char* road : {"sqlite import", "pg import", "directory read", "raw read"}) {
        double lowest = 0, highest = 0;
        for (int64_t users : kSizes) {
            Figures f, read, raw;
            if (!MedianOf(road, users, f))
                continue;
            std::printf("%s %lld: %.3f ms per user (%.2f s in all)", road, static_cast<long long>(users),
                        f.secondsPerUser * 1000, f.secondsPerUser * static_cast<double>(users));
            if (f.statementsPerUser > 0)
                std::printf(", %.2f statements per user", f.statementsPerUser);
            if (std::string(road) != "raw read" && MedianOf("raw read", users, raw) && raw.secondsPerUser > 0)
                std::printf(", %.1f x the raw read", f.secondsPerUser / raw.secondsPerUser);
            if (f.statementsPerUser > 0 && MedianOf("directory read", users, read) && read.secondsPerUser > 0)
                std::printf(", %.1f x the directory read", f.secondsPerUser / read.secondsPerUser);
            std::printf("\n");
            lowest = lowest == 0 ? f.secondsPerUser : std::min(lowest, f.secondsPerUser);
            highest = std::max(highest, f.secondsPerUser);
        }
        if (lowest > 0)
            std::printf("%s: the slowest size's time per user is %.2f times the fastest's\n", road, highest / lowest);
    }
}

int main(int argc, char** argv)
{
    setenv("TAVREL_HOME", (Folder().Path() + "/home").c_str(), 1);
    return benchsupport::RunBenchmarks(argc, argv, Report);
}
