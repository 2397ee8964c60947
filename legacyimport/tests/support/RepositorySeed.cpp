#include "legacyimport/tests/support/RepositorySeed.h"

#include "legacyimport/firebird/LFactoryBuilderImpl.h"
#include "platform/ibpp/tests/support/FirebirdTestRun.h"
#include "repositorydb/model/QvdbConnect.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <stdexcept>

namespace fbtest {

std::string SchemaPath()
{
    return TAVREL_SOURCE_ROOT "/legacyimport/tests/firebird/data/qv-schema.sql";
}

CRepositorySeed::Value TextOrNull(const char* text)
{
    if (!text)
        return std::monostate {};
    return std::string(text);
}

QVFC::LIdent Ident(const char* hex)
{
    QVFC::LIdent ident;
    ident.AssignHex(hex);
    return ident;
}

void CSeededTest::SetUp()
{
    if (!ibpptest::FindFirebirdRun())
        GTEST_SKIP() << "no Firebird run folder (fb-fixture)";
    m_seed = std::make_unique<CRepositorySeed>();
    m_builder = m_seed->OpenBuilder();
}

namespace {
CRepositorySeed::Value NumberOrNull(const std::optional<int32_t>& number)
{
    if (!number)
        return std::monostate {};
    return *number;
}

CRepositorySeed::Value TimeOrNull(const std::optional<ibpp::Timestamp>& time)
{
    if (!time)
        return std::monostate {};
    return *time;
}
} // namespace

CRepositorySeed::CRepositorySeed(double version)
{
    if (!ibpptest::FindFirebirdRun())
        throw std::runtime_error("no Firebird run folder (fb-fixture)");
    m_db = ibpptest::DatabaseFromScript(SchemaPath(), "repository.fdb");
    auto tr = ibpp::TransactionFactory(m_db);
    tr->Start();
    auto st = ibpp::StatementFactory(m_db, tr);
    st->Prepare("INSERT INTO QVRepository (r_uid, r_name, r_version, r_uuid, r_beuid, r_cuid, r_snuid) "
                "VALUES ('0A0B', 'Firm', ?, '0000000000000000AA', '0000000000000000BB', "
                "'00000000000000FFCC', '0000000000000000DD')");
    // As text, which the engine reads into the NUMERIC column whatever the program's locale.
    char number[32];
    const auto end = std::to_chars(number, number + sizeof number, version).ptr;
    st->Set(1, std::string(number, end));
    st->Execute();
    tr->Commit();
}

CRepositorySeed::~CRepositorySeed()
{
    try {
        if (m_db)
            m_db->Disconnect();
    } catch (...) {
        // The file goes with the run folder.
    }
}

std::shared_ptr<CRepositorySeed> CRepositorySeed::OnFile(const std::string& path)
{
    if (!ibpptest::FindFirebirdRun())
        throw std::runtime_error("no Firebird run folder (fb-fixture)");
    auto db = ibpp::DatabaseFactory("", path, ibpptest::kUser, "");
    db->Connect();
    return std::shared_ptr<CRepositorySeed>(new CRepositorySeed(db));
}

std::string CRepositorySeed::Dump() const
{
    auto tr = ibpp::TransactionFactory(m_db, ibpp::AccessMode::ReadOnly);
    tr->Start();
    auto trimmed = [](std::string name) {
        name.erase(name.find_last_not_of(' ') + 1);
        return name;
    };
    // The names come from the engine's own catalog; every column read back as text.
    std::map<std::string, std::vector<std::string>> columns;
    auto st = ibpp::StatementFactory(m_db, tr);
    st->Execute("SELECT r.RDB$RELATION_NAME, f.RDB$FIELD_NAME FROM RDB$RELATIONS r JOIN RDB$RELATION_FIELDS f "
                "ON f.RDB$RELATION_NAME = r.RDB$RELATION_NAME WHERE COALESCE(r.RDB$SYSTEM_FLAG, 0) = 0 AND "
                "r.RDB$VIEW_BLR IS NULL ORDER BY r.RDB$RELATION_NAME, f.RDB$FIELD_POSITION");
    while (st->Fetch()) {
        std::string table, column;
        st->Get(1, table);
        st->Get(2, column);
        columns[trimmed(table)].push_back(trimmed(column));
    }
    std::string text;
    for (const auto& [table, names] : columns) {
        std::string select;
        for (const std::string& column : names)
            select += (select.empty() ? "" : ", ") + std::string("CAST(\"") + column + "\" AS VARCHAR(8191))";
        auto rows = ibpp::StatementFactory(m_db, tr);
        rows->Execute("SELECT " + select + " FROM \"" + table + "\"");
        std::vector<std::string> lines;
        while (rows->Fetch()) {
            std::string line = table;
            for (int i = 1; i <= rows->Columns(); ++i) {
                std::string value;
                line += "|" + (rows->Get(i, value) ? std::string("(null)") : value);
            }
            lines.push_back(line);
        }
        std::sort(lines.begin(), lines.end());
        for (const std::string& line : lines)
            text += line + "\n";
    }
    tr->Commit();
    return text;
}

QVFC::TPtr<QVDB::IFactoryBuilder> CRepositorySeed::OpenBuilder() const
{
    QVDB::SConnect connect {QVDB::SConnect::eConnectFirebird};
    connect.m_strDBName = m_db->DatabaseName();
    connect.m_strUserName = ibpptest::kUser;
    QVFC::TPtr<QVDB::IFactoryBuilder> builder(new FBDB::LFactoryBuilderImpl(&connect));
    if (!builder->Init(nullptr, nullptr, false))
        throw std::runtime_error("the builder did not open the seeded repository");
    return builder;
}

CRepositorySeed& CRepositorySeed::Row(const std::string& table, const std::vector<std::string>& columns,
                                      const std::vector<Value>& values)
{
    std::string names, marks;
    for (size_t i = 0; i < columns.size(); ++i) {
        names += (i ? ", " : "") + columns[i];
        marks += i ? ", ?" : "?";
    }
    auto tr = ibpp::TransactionFactory(m_db);
    tr->Start();
    auto st = ibpp::StatementFactory(m_db, tr);
    st->Prepare("INSERT INTO " + table + " (" + names + ") VALUES (" + marks + ")");
    for (size_t i = 0; i < values.size(); ++i) {
        const int param = static_cast<int>(i) + 1;
        const Value& value = values[i];
        if (std::holds_alternative<std::monostate>(value))
            st->SetNull(param);
        else if (const auto* text = std::get_if<std::string>(&value))
            st->Set(param, *text);
        else if (const auto* number = std::get_if<int32_t>(&value))
            st->Set(param, *number);
        else
            st->Set(param, std::get<ibpp::Timestamp>(value));
    }
    st->Execute();
    tr->Commit();
    return *this;
}

void CRepositorySeed::Exec(const std::string& sql)
{
    auto tr = ibpp::TransactionFactory(m_db);
    tr->Start();
    ibpp::StatementFactory(m_db, tr)->ExecuteImmediate(sql);
    tr->Commit();
}

int32_t CRepositorySeed::Number(const std::string& sql) const
{
    auto tr = ibpp::TransactionFactory(m_db, ibpp::AccessMode::ReadOnly);
    tr->Start();
    auto st = ibpp::StatementFactory(m_db, tr);
    st->Execute(sql);
    int32_t n = -1;
    if (st->Fetch())
        st->Get(1, n);
    st->Close();
    tr->Commit();
    return n;
}

std::string CRepositorySeed::Text(const std::string& sql) const
{
    auto tr = ibpp::TransactionFactory(m_db, ibpp::AccessMode::ReadOnly);
    tr->Start();
    auto st = ibpp::StatementFactory(m_db, tr);
    st->Execute(sql);
    std::string value = "(none)";
    if (st->Fetch() && st->Get(1, value))
        value = "(null)";
    st->Close();
    tr->Commit();
    return value;
}

CRepositorySeed& CRepositorySeed::User(const SUserRow& row)
{
    return Row("QVUser", {"u_uid", "u_firstname", "u_lastname", "u_email", "u_username", "u_state", "u_lastlogin", "u_loggedin"},
               {TextOrNull(row.uid), TextOrNull(row.first), TextOrNull(row.last), TextOrNull(row.email),
                TextOrNull(row.username), TextOrNull(row.state), TimeOrNull(row.lastLogin), row.loggedIn});
}

CRepositorySeed& CRepositorySeed::Case(const SCaseRow& row)
{
    return Row("QVCase", {"c_uid", "c_name", "c_number", "c_clientref", "c_location", "c_comment", "c_state", "c_beuid"},
               {TextOrNull(row.uid), TextOrNull(row.name), TextOrNull(row.number), TextOrNull(row.clientRef),
                TextOrNull(row.location), TextOrNull(row.comment), NumberOrNull(row.state), TextOrNull(row.business)});
}

CRepositorySeed& CRepositorySeed::CaseUser(const SCaseUserRow& row)
{
    return Row("QVCaseUser", {"cu_cuid", "cu_uuid", "cu_state", "cu_date"},
               {TextOrNull(row.caseUid), TextOrNull(row.userUid), NumberOrNull(row.state), TimeOrNull(row.date)});
}

CRepositorySeed& CRepositorySeed::Business(const char* uid, const char* displayName)
{
    return Row("QVBusinessEntity", {"be_uid", "be_name", "be_displayname"},
               {TextOrNull(uid), TextOrNull(displayName), TextOrNull(displayName)});
}

CRepositorySeed& CRepositorySeed::BusinessUser(const char* business, const char* user)
{
    return Row("QVBusinessEntityUser", {"beu_beuid", "beu_uuid"}, {TextOrNull(business), TextOrNull(user)});
}

CRepositorySeed& CRepositorySeed::BusinessUserRole(const char* business, const char* user, int32_t role)
{
    return Row("QVBusinessUserRole", {"bur_beuid", "bur_uuid", "bur_rluid"}, {TextOrNull(business), TextOrNull(user), role});
}

CRepositorySeed& CRepositorySeed::Quarrel(int32_t number, const char* name, int32_t type)
{
    return Row("QVQuarrel", {"q_uid", "q_name", "q_type"}, {number, TextOrNull(name), type});
}

CRepositorySeed& CRepositorySeed::QuarrelUser(int32_t quarrel, const char* user)
{
    return Row("QVQuarrelUser", {"qu_quid", "qu_uuid"}, {quarrel, TextOrNull(user)});
}

CRepositorySeed& CRepositorySeed::QuarrelCase(int32_t quarrel, const char* caseUid)
{
    return Row("QVQuarrelCase", {"qc_quid", "qc_cuid"}, {quarrel, TextOrNull(caseUid)});
}

CRepositorySeed& CRepositorySeed::QuarrelUserRole(int32_t quarrel, const char* user, int32_t role)
{
    return Row("QVQuarrelUserRole", {"qur_quid", "qur_uuid", "qur_rluid"}, {quarrel, TextOrNull(user), role});
}

CRepositorySeed& CRepositorySeed::Role(int32_t number, const char* name, int32_t type)
{
    return Row("QVRole", {"rl_uid", "rl_name", "rl_type"}, {number, TextOrNull(name), type});
}

CRepositorySeed& CRepositorySeed::Permission(const char* service, const char* uid, const char* name, int32_t state)
{
    return Row("QVPermission", {"pm_suid", "pm_uid", "pm_name", "pm_state"},
               {TextOrNull(service), TextOrNull(uid), TextOrNull(name), state});
}

CRepositorySeed& CRepositorySeed::RolePermission(int32_t role, const char* service, const char* permission,
                                                 int32_t state)
{
    return Row("QVRolePermission", {"rp_rluid", "rp_suid", "rp_pmuid", "rp_state"},
               {role, TextOrNull(service), TextOrNull(permission), state});
}

CRepositorySeed& CRepositorySeed::Session(const char* uid, const char* name, int32_t closed)
{
    return Row("QVSession", {"sn_uid", "sn_name", "sn_closed"}, {TextOrNull(uid), TextOrNull(name), closed});
}

CRepositorySeed& CRepositorySeed::SessionQuarrel(const char* session, int32_t quarrel)
{
    return Row("QVSessionQuarrel", {"sq_snuid", "sq_quid"}, {TextOrNull(session), quarrel});
}

CRepositorySeed& CRepositorySeed::Service(const char* uid, const char* name, const char* type, const char* state)
{
    return Row("QVService", {"s_uid", "s_name", "s_type", "s_state"},
               {TextOrNull(uid), TextOrNull(name), TextOrNull(type), TextOrNull(state)});
}

CRepositorySeed& CRepositorySeed::Document(const char* uid, const char* type, const char* name, int32_t length,
                                           const char* fingerprint)
{
    return Row("QVDocument", {"d_uid", "d_dtuid", "d_name", "d_length", "d_fingerprint"},
               {TextOrNull(uid), TextOrNull(type), TextOrNull(name), length, TextOrNull(fingerprint)});
}

CRepositorySeed& CRepositorySeed::DocumentType(const char* uid, const char* name, const char* mimeType, const char* ext)
{
    return Row("QVDocumentType", {"dt_uid", "dt_name", "dt_mimetype", "dt_ext"},
               {TextOrNull(uid), TextOrNull(name), TextOrNull(mimeType), TextOrNull(ext)});
}

} // namespace fbtest
