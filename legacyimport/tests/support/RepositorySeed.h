#pragma once
// The repositories of the Firebird back end's tests: a copy of the schema template with its
// QVRepository row, filled row by row by the test that uses it. Each row is written with bound
// values and committed at once, so the back end under test sees it from its own attachment.
// Texts left null are written as NULL.
#include "foundation/text/TPtr.h"
#include "platform/ibpp/Ibpp.h"
#include "repositorydb/model/QvdbRepository.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace fbtest {

// The schema script every seeded repository is made from.
std::string SchemaPath();

struct SUserRow {
    const char* uid = nullptr;
    const char* first = nullptr;
    const char* last = nullptr;
    const char* email = nullptr;
    const char* username = nullptr;
    const char* state = "A";
    std::optional<ibpp::Timestamp> lastLogin = std::nullopt;
    int32_t loggedIn = 0;
};

struct SCaseRow {
    const char* uid = nullptr;
    const char* name = nullptr;
    const char* number = nullptr;
    const char* clientRef = nullptr;
    const char* location = nullptr;
    const char* comment = nullptr; // a text blob; NULL when null
    std::optional<int32_t> state = 0;
    const char* business = nullptr;
};

struct SCaseUserRow {
    const char* caseUid = nullptr;
    const char* userUid = nullptr;
    std::optional<int32_t> state = 0;
    std::optional<ibpp::Timestamp> date = std::nullopt;
};

class CRepositorySeed {
public:
    using Value = std::variant<std::monostate, std::string, int32_t, ibpp::Timestamp>;

    // A new repository file named after the test ("repository.fdb" and a number) with the
    // repository row of the version given.
    explicit CRepositorySeed(double version = 1.1);
    // A repository a seed wrote before (in this process or another), attached again.
    static std::shared_ptr<CRepositorySeed> OnFile(const std::string& path);
    ~CRepositorySeed();
    CRepositorySeed(const CRepositorySeed&) = delete;
    CRepositorySeed& operator=(const CRepositorySeed&) = delete;

    const ibpp::DatabasePtr& Database() const { return m_db; }
    // A factory builder on the repository, initialised.
    QVFC::TPtr<QVDB::IFactoryBuilder> OpenBuilder() const;

    CRepositorySeed& User(const SUserRow& row);
    CRepositorySeed& Case(const SCaseRow& row);
    CRepositorySeed& CaseUser(const SCaseUserRow& row);
    CRepositorySeed& Business(const char* uid, const char* displayName);
    CRepositorySeed& BusinessUser(const char* business, const char* user);
    CRepositorySeed& BusinessUserRole(const char* business, const char* user, int32_t role);
    CRepositorySeed& Quarrel(int32_t number, const char* name, int32_t type = 0);
    CRepositorySeed& QuarrelUser(int32_t quarrel, const char* user);
    CRepositorySeed& QuarrelCase(int32_t quarrel, const char* caseUid);
    CRepositorySeed& QuarrelUserRole(int32_t quarrel, const char* user, int32_t role);
    CRepositorySeed& Role(int32_t number, const char* name, int32_t type = 0);
    CRepositorySeed& Permission(const char* service, const char* uid, const char* name, int32_t state = 0);
    CRepositorySeed& RolePermission(int32_t role, const char* service, const char* permission, int32_t state = 0);
    CRepositorySeed& Session(const char* uid, const char* name, int32_t closed = 0);
    CRepositorySeed& SessionQuarrel(const char* session, int32_t quarrel);
    CRepositorySeed& Service(const char* uid, const char* name, const char* type, const char* state);
    CRepositorySeed& Document(const char* uid, const char* type, const char* name, int32_t length,
                              const char* fingerprint);
    CRepositorySeed& DocumentType(const char* uid, const char* name, const char* mimeType, const char* ext);

    // A row of any table, values bound in order (std::monostate for NULL).
    CRepositorySeed& Row(const std::string& table, const std::vector<std::string>& columns,
                         const std::vector<Value>& values);
    // One change run and committed as it stands (for what the rows above do not cover).
    void Exec(const std::string& sql);

    // Reading back: the first column of the first row as a number (-1 without a row) or as text
    // ("(none)" without a row, "(null)" for NULL).
    int32_t Number(const std::string& sql) const;
    std::string Text(const std::string& sql) const;
    // Every row of every table, as text: a line a row ("TABLE|value|value"; NULL as "(null)"),
    // the lines of each table sorted, the tables by name.
    std::string Dump() const;

private:
    explicit CRepositorySeed(ibpp::DatabasePtr db) : m_db(std::move(db)) {}

    ibpp::DatabasePtr m_db;
};

// A text or NULL.
CRepositorySeed::Value TextOrNull(const char* text);

// The identifier of hexadecimal text.
QVFC::LIdent Ident(const char* hex);

// A test on a seeded repository with a builder open on it; skipped without the run folder.
class CSeededTest : public ::testing::Test {
protected:
    void SetUp() override;
    template <class T>
    QVFC::TPtr<T> Factory()
    {
        return m_builder->GetFactoryOf<T>();
    }

    std::unique_ptr<CRepositorySeed> m_seed;
    QVFC::TPtr<QVDB::IFactoryBuilder> m_builder;
};

} // namespace fbtest
