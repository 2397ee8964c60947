#pragma once
// The repository file of a version 8 file repository (".qvr"): its users, groups and cases, each
// case with its case file and, from version 8.2 on, the companion file (".qvc") beside it that
// lists the case's users, groups and offline holders. The repository and companion files are
// lines of 200 bytes, each enciphered on its own; case files are plain lines.
//
// Texts come out in UTF-8; the messages of malformed lines are collected in m_errors.
#include "foundation/crypto/LBlowfish.h"
#include "foundation/files/LFileBuffer.h"
#include "foundation/text/LDate.h"
#include "foundation/text/LIdent.h"
#include "foundation/text/LRefCount.h"
#include "foundation/text/LString.h"
#include "foundation/threads/LMutex.h"

#include <cstdint>
#include <list>
#include <map>
#include <string_view>
#include <vector>

namespace QVFC {

struct SV8User {
    LString m_login;
    LIdent m_id;
    LString m_lastName;
    LString m_firstName;
    LString m_fifth;
    int m_userType = 0;
    bool m_admin = false;
    bool m_permission2 = false;
    bool m_active = false;
    bool m_caseManager = false;
    bool m_deleted = false;
};

struct SV8CaseUser {
    LIdent m_user;
    int m_userType = 0;
    bool m_permission2 = false;
    bool m_caseManager = false;
    bool m_offline = false;
};

struct SV8Case {
    int m_number = 0;
    LString m_date;
    LString m_version;
    LString m_name;
    LString m_path;
    LString m_comment;
    std::multimap<LIdent, SV8CaseUser, LIdentCmp> m_users;
    std::list<LIdent> m_offline;
    std::list<int> m_groups;
};

struct SV8Group {
    int m_number = 0;
    LString m_name;
    std::list<LIdent> m_members;
};

// The 5-byte key of the repository and companion files: the installation secret
// "V8RepositoryKey" when it is set (exactly 5 bytes), else the program's own default. Files that
// a version 8 installation enciphered under a key of its own decipher only with that key set there.
LString V8RepositoryKey();

class LRepoFile : public LRefCount {
public:
    using UserMap = std::multimap<LIdent, SV8User, LIdentCmp>;
    using CaseMap = std::multimap<int, SV8Case>;
    using GroupMap = std::multimap<int, SV8Group>;
    static constexpr int kBlockSize = 200;

    LRepoFile(const char* path, LProgressHandler* handler);
    ~LRepoFile() override;
    LRepoFile(const LRepoFile&) = delete;
    LRepoFile& operator=(const LRepoFile&) = delete;

    // Each reads the file when it changed (Load) and answers a copy of its records; V8Exception
    // when neither reader accepts the file.
    UserMap GetUsers();
    CaseMap GetCases();
    GroupMap GetGroups();
    void Load();

    // One case file into c (its m_path set); true when it gave a case name.
    bool ReadCaseFile(SV8Case& c);
    // One line into its elements (the tag, then the parameters, raw bytes of the file). With
    // decipher, text holds a 200-byte block that is deciphered in place first. pathForMessages
    // names the file in the messages of malformed lines.
    bool ParseLine(char* text, size_t length, std::vector<std::string>& elements, bool decipher,
                   const char* pathForMessages);
    static bool ParseFlag(std::string_view text, bool& flag);

    // The block in place: deciphered, and its length cut at the first '%' (or byte 0).
    size_t DecipherBlock(char* block) const;

    const LIdent& GetIdentifier() const { return m_identifier; }
    const LString& GetVersion() const { return m_version; }
    const LString& GetName() const { return m_name; }
    const LString& GetDate() const { return m_date; }
    const LString& GetPath() const { return m_path; }
    const LString& GetCaseFolderPrefix() const { return m_prefix; }

    // The messages of the last reading, in the order they arose.
    std::vector<LString> m_errors;

private:
    friend class LRepoFile81;
    friend class LRepoFile82;
    void AddError(const LString& message) { m_errors.push_back(message); }
    void Clear();
    // Steps shared by both readers' Case lines: the count, the number and the resolved path.
    bool StartCase(const std::vector<std::string>& e, SV8Case& c);

    LBlowfish m_cipher;
    LString m_path;
    LDate m_modified;
    uint32_t m_size = 0;
    bool m_read = false;
    LMutex m_lock;
    LProgressHandler* m_handler;
    LIdent m_identifier;
    LString m_version;
    LString m_name;
    LString m_date;
    LString m_prefix;
    CaseMap m_cases;
    UserMap m_users;
    GroupMap m_groups;
};

// The two readers of the repository file, each made for one reading.
class LRepoFile81 {
public:
    LRepoFile81(LRepoFile& owner, LProgressHandler* handler, uint32_t size)
        : m_owner(owner), m_handler(handler), m_size(size)
    {
    }
    virtual ~LRepoFile81() = default;
    bool Read(const char* path);

private:
    bool ReadUserLine(const std::vector<std::string>& e);
    bool ReadCaseLine(const std::vector<std::string>& e, SV8Case& c);
    void ReadCaseUserLine(const std::vector<std::string>& e, SV8Case& c);
    LRepoFile& m_owner;
    LProgressHandler* m_handler;
    uint32_t m_read = 0;
    uint32_t m_size;
};

class LRepoFile82 {
public:
    LRepoFile82(LRepoFile& owner, LProgressHandler* handler, uint32_t size)
        : m_owner(owner), m_handler(handler), m_size(size)
    {
    }
    virtual ~LRepoFile82() = default;
    bool Read(const char* path);

private:
    bool ReadUserLine(const std::vector<std::string>& e);
    bool ReadCaseLine(const std::vector<std::string>& e, SV8Case& c);
    bool ReadCompanion(SV8Case& c);
    bool ReadCaseUserLine(const std::vector<std::string>& e, SV8Case& c);
    void ReadCaseGroupLine(const std::vector<std::string>& e, SV8Case& c);
    void ReadOfflineLine(const std::vector<std::string>& e, SV8Case& c);
    void ReadGroupLine(const std::vector<std::string>& e, SV8Group& g);
    void ReadGroupUserLine(const std::vector<std::string>& e, SV8Group& g);
    LRepoFile& m_owner;
    LProgressHandler* m_handler;
    uint32_t m_read = 0;
    uint32_t m_size;
};

} // namespace QVFC
