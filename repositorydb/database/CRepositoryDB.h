#pragma once
// The connection to one repository database: answers the database layer's schema questions
// from the repository schema, makes sure the repository exists on a server (finding it,
// attaching its file, or creating it with its initial rows), opens itself by login, catalog
// and host, runs statements with a visible error, and checks and upgrades its own version.
// Its query sets, upgrader, keys and upgrade call-backs take it as IRepositoryDB.
#include "CorvantisDB/schema/VersionUpgrade.h"
#include "foundation/text/LRefCount.h"
#include "platform/mfc/CString.h"
#include "repositorydb/schema/IRepositoryDB.h"

#include <ctime>
#include <memory>
#include <string>
#include <vector>

class CRepositoryDB : public IRepositoryDB, public QVFC::LRefCount {
public:
    enum EReturns { eEnsureFailed = 0, eEnsureCreated = 1, eEnsureExists = 2, eEnsureAttached = 3 };

    CRepositoryDB();
    ~CRepositoryDB() override;

    bool IsRemoteAccess() override { return false; }

    std::string GetTableAlias(unsigned long tableId) override;
    std::string GetTableName(unsigned long tableId) override;
    std::string GetFieldName(unsigned long tableId, unsigned long fieldId) override;
    int GetFieldKind(unsigned long tableId, unsigned long fieldId) override;
    int GetFieldSize(unsigned long tableId, unsigned long fieldId) override;
    uint32_t GetFieldDefault(unsigned long tableId, unsigned long fieldId) override;
    const DB_TABLE* GetTableDef(unsigned long tableId) override;
    const DB_FIELD* GetFieldDef(unsigned long tableId, unsigned long fieldId) override;

    // Opens the repository on the server by login; the fifth argument is not used.
    virtual bool OpenDB(const char* user, const char* password, const char* catalog, const char* host,
                        const char* unused = nullptr);
    // Finds, attaches or creates the repository; never raises (failures are logged, answer 0).
    virtual EReturns EnsureDB(const char* user, const char* password, CString& catalog, const char* host);
    // Creates the database with every table, key and initial row, and closes it again. Raises a
    // CCXException when any of them fails; the half-made database is dropped first.
    virtual void CreateDB(const char* user, const char* password, CString& catalog, const char* host,
                          const char* dataFolder);
    // Runs a statement; a failure is logged and shown once per operation (see COperation).
    virtual bool ExecuteSql(const std::string& sql);
    // Checks the version against the program's (1.29) under the call-back (the tertiary
    // clients' rules without one, which only verify) and upgrades when its rules allow it.
    // After an upgrade that ran, the variables hold the version the repository now has.
    virtual bool Upgrade(int& major, int& minor, std::shared_ptr<IDatabaseUpgradeCallBack>& callback);
    // The initial rows of a new repository; false when any row failed (the others are still
    // written).
    virtual bool AddInitialRecords();
    // Adds R_MINORVERSION to QVREPOSITORY when a repository of an old version lacks it.
    virtual bool EnsureMinorVersion();

    // Attaches every case database whose file lies in the folder; the files attached are taken
    // off the list.
    bool AttachCaseDatabases(CCorvantisDB* master, const CString& catalog, const std::string& folder,
                             std::vector<std::string>& files);

    // "<catalog>_<major>_<minor>_<stamp>.bak", the stamp made of the local time as year, day of
    // the year, hour, minute and second.
    static std::string FormatBackupName(const std::string& catalog, int major, int minor, const std::tm& local);

    // The statements run while one lives on a database form one operation: a burst of
    // failures in it shows one message box. Operations nest; the outermost one counts.
    class COperation {
    public:
        explicit COperation(CRepositoryDB* db);
        ~COperation();
        COperation(const COperation&) = delete;
        COperation& operator=(const COperation&) = delete;

    private:
        CRepositoryDB* m_pDB;
    };

private:
    // The parameters OpenDB opens the repository with.
    static ISQLServerDBConnParams ConnParams(const char* user, const char* password, const char* catalog,
                                             const char* host);
    void ShowFailure(const std::string& text);

    int m_nOperationDepth = 0;
    bool m_bFailureShown = false;
};
