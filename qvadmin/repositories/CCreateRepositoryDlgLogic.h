#pragma once
// Installing a new repository on an existing server: the creation dialog's logic (its fields,
// the order of its checks and what each result of the worker does to it) and the worker, which
// creates the repository's own login with the administrator's credentials, creates and
// initialises the repository through a factory builder and enters it in the list of known
// repositories.
#include "foundation/text/LIdent.h"
#include "foundation/text/LString.h"
#include "repositorydb/model/QvdbConnect.h"

#include <string>

enum ERepManStatus { ERMS_CANCELLED = 0, ERMS_CREATED = 1, ERMS_LOGIN_FAILED = 2, ERMS_FAILED = 3 };

// The creation operations that need no window.
class CRepositoryCreation {
public:
    // The worker: user and password are null for Windows authentication. index receives the
    // list slot of the new repository (-1 when the list had none free).
    static ERepManStatus CreateRepository(int& index, const std::string& server, const std::string& instance,
                                          const std::string& database, const char* user, const char* password);
    // The list slot that now names the repository: an entry of the same host (and, where
    // database names are allowed, the same database name) unchanged, else a new entry in the
    // first free slot; -1 with no free slot (nothing written).
    static int AddToCurrentReposList(QVDB::SConnect* connection, QVFC::LString& name, QVFC::LIdent& id);
    // The connection record of a server and instance: the repository server's own instance
    // keeps host and instance apart, any other instance is joined to the host.
    static QVDB::SConnect MakeConnection(const std::string& server, const std::string& instance,
                                         const std::string& database);
    // The repository's own login, as stored for the record's server, into the record.
    static void ApplyStoredSqlLogin(QVDB::SConnect& connection);
};

class CCreateRepositoryDlgLogic {
public:
    static constexpr unsigned kHelpTopic = 30;
    static constexpr size_t kMaxDatabaseName = 128;
    enum EField { eNoField, eServerField, eInstanceField, eDatabaseField, eUserField, ePasswordField };
    // What OnOK asks of the window.
    enum EOutcome { eStayOpen, eCloseOK, eCloseCancelled };

    CCreateRepositoryDlgLogic();
    virtual ~CCreateRepositoryDlgLogic() = default;

    // The fields, read and written by the window around each call.
    std::string m_strServer;
    std::string m_strInstance;
    std::string m_strDatabase;
    // 0 Windows authentication, 1 this user. A server here knows no Windows accounts, so the
    // dialog opens on its own logins.
    int m_nAuthMode = 1;
    std::string m_strUser;
    std::string m_strPassword;
    int m_nReposIndex = -1;

    // Which controls the window enables and shows ("AllowDBName" read again each time).
    struct SControls {
        bool credentialsEnabled = false;
        bool databaseShown = false;
    };
    SControls UpdateControls() const;

    // "...": the computer picker; true when a computer was chosen.
    bool OnBrowseServer();
    void OnHelp();
    // Create: the checks in order (on failure the message was shown and `focus` names the edit
    // whose text the window selects), then the worker.
    EOutcome OnOK(EField& focus);

protected:
    virtual ERepManStatus RunWorker(int& index, const std::string& server, const std::string& instance,
                                    const std::string& database, const char* user, const char* password);
};
