#pragma once
// The reader of the group/user list file, the comma-separated text from which the list-import
// wizard creates users and groups: a "Version" and a "Password" line, a heading, USER lines and
// GROUP lines. Every line is checked against the open repository and against the lines read
// before it; accepted users and groups and the messages about refused lines are left in a
// content object, and nothing is written to the repository.
//
// The file is read as UTF-8; a file that is not valid UTF-8 is read as Windows-1252, as older
// installations wrote it. Lines are whole lines of any length.
#include "foundation/text/LIdent.h"
#include "foundation/text/LString.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class IProgressWindow;

// One message about the file, in order of arrival.
struct SImListMessage {
    static constexpr int kWarning = 0, kError = 1;
    int m_nLevel = kWarning;
    int m_nLine = 0; // the file's line, from 1; 0 for messages that do not come from the file
    QVFC::LString m_strText;
};

// One user line that passed every check.
struct SImListUser {
    QVFC::LString m_strUserName;  // trimmed, 1 to 100 characters
    QVFC::LIdent m_ident;         // the identifier column of the later layout (empty in the earlier);
                                  // the wizard replaces it by the new user's identifier
    QVFC::LString m_strV8Guid;    // empty or 40 characters
    QVFC::LString m_strLastName;  // 1 to 100 characters
    QVFC::LString m_strFirstName; // 1 to 100 characters
    QVFC::LString m_strPassword;  // clear text, 6 to 20 characters
    int m_nUserType = -1;         // the repository user type; -1 when a code named a type it lacks
    bool m_bAdministrator = false;
    bool m_bCanReplicate = false;
    bool m_bPowerEditor = false;
    bool m_bCanChangePassword = false;
    bool m_bMustChangePassword = false;
};

// One group line that passed every check.
struct SImListGroup {
    QVFC::LString m_strName; // trimmed, 1 to 100 characters
    // Members accepted earlier from the same file: positions in the content's user list, which
    // does not change once a group line has been accepted.
    std::vector<size_t> m_pendingMembers;
    // Repository users named as members.
    std::vector<QVFC::LIdent> m_existingMembers;
};

struct SImListContent {
    std::vector<SImListUser> m_users;
    std::vector<SImListGroup> m_groups;
    std::vector<SImListMessage> m_messages;
    void Clear();
};

// What the reader asks of the open repository (the document's caches and lookups).
class IImListRepository {
public:
    virtual ~IImListRepository() = default;
    // The cached user of that user name, compared without regard to case; false when none.
    virtual bool FindUserByName(const QVFC::LString& name, QVFC::LIdent& user) = 0;
    // Whether the user cache holds a user of that identifier.
    virtual bool HasUser(const QVFC::LIdent& user) = 0;
    // Whether a cached group has that name, compared without regard to case.
    virtual bool HasQuarrelNamed(const QVFC::LString& name) = 0;
    // The repository user that carries the version 8 identifier; empty when none.
    virtual QVFC::LIdent MapV8User(const QVFC::LString& legacyGuid) = 0;
    // The user type of that name, compared without regard to case; -1 when none.
    virtual int FindUserType(const QVFC::LString& name) = 0;
};

class CImListFileReader {
public:
    static constexpr int kMaxNameLength = 100;
    static constexpr int kMinPasswordLength = 6, kMaxPasswordLength = 20;

    explicit CImListFileReader(IImListRepository& repository);

    // Empties the content and reads the file into it, behind a progress window over the main
    // window (when the UI services give one). False when the file could not be opened or read,
    // or a Password line named an unknown form; warnings leave it true.
    bool ParseListFile(const std::string& path, SImListContent& content);
    // The same over the file's bytes.
    bool ParseText(std::string_view bytes, SImListContent& content, IProgressWindow* progress = nullptr);

    // Splits one line into fields (the line trimmed first; a trailing comma adds no field);
    // false, with a warning added for the line, when a quote is unterminated.
    static bool SplitCsvLine(int line, const QVFC::LString& text, std::vector<QVFC::LString>& fields,
                             std::vector<SImListMessage>& messages);
    // The text trimmed: "0" sets false, "1" true; anything else answers false and leaves the
    // value alone.
    static bool ParseFlag(const QVFC::LString& text, bool& value);

private:
    enum class Section { Start, Header, Users, Groups };
    enum class PasswordForm { None, Clear, Enciphered };

    void ParseLine(int line, const QVFC::LString& text);
    void ParseHeader(int line, const std::vector<QVFC::LString>& fields);
    void ParseUser(int line, const std::vector<QVFC::LString>& fields);
    void ParseGroup(int line, const std::vector<QVFC::LString>& fields);
    void Warn(int line, const QVFC::LString& text);
    void Status(const QVFC::LString& text);

    IImListRepository& m_repository;
    SImListContent* m_pContent = nullptr;
    // The names taken so far by this parse: a user's name to its index in the content's users,
    // and the groups' names. Each line looks its duplicates and members up here, so a firm's
    // list reads in time linear in its lines.
    std::unordered_map<std::string, size_t> m_userIndex;
    std::unordered_set<std::string> m_groupNames;
    IProgressWindow* m_pProgress = nullptr;
    Section m_section = Section::Start;
    PasswordForm m_passwordForm = PasswordForm::None;
    bool m_bResult = true;
};
