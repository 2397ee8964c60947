#pragma once
// The project file of a case kept outside a repository: a small XML file beside the case's data
// folder that names the folder, the case's properties and the database holding the case.
#include "platform/mfc/COleDateTime.h"

#include <memory>
#include <string>

class TiXmlElement;
class IKestrinDB;
class IDatabaseUpgradeCallBack;
using UpgradeCallbackPtr = std::shared_ptr<IDatabaseUpgradeCallBack>;

// Where a case database lives, as the project file describes it.
class CQVProjectDataSource {
public:
    virtual ~CQVProjectDataSource() = default;
    // Opens the case database object on this source; false when it is null or open already.
    virtual bool Open(IKestrinDB* db, const std::string& dataDir, const std::string& name,
                      UpgradeCallbackPtr& callback) = 0;
    // Stops serving the database (drop: removes it with its file) on its server.
    virtual bool Detach(const std::string& projectPath, bool drop) = 0;
    // A description for logs; it shows no login name or password.
    virtual const std::string& GetDescription() = 0;
    // Takes the settings from the element; true when they are enough to connect.
    virtual bool ReadXml(const TiXmlElement* element, const std::string& projectPath, int verNum) = 0;
    // A new element describing this source; the caller owns it.
    virtual TiXmlElement* WriteXml(const std::string& projectPath, int verNum) const = 0;
    virtual bool IsValid() const = 0;
};

// A database on a server: a named catalog, or a local database file beside the project file
// whose catalog is the file's path.
class CQVDataSqlServer : public CQVProjectDataSource {
public:
    // With the login stored for Server; a local source attaches its data file, and the open
    // checks the case's version.
    bool Open(IKestrinDB* db, const std::string& dataDir, const std::string& name,
              UpgradeCallbackPtr& callback) override;
    // A local source's file is closed on the server and stays on disk; a database that is not
    // local stays on its server (the engines keep a server's databases in place). Drop
    // removes either with its file.
    bool Detach(const std::string& projectPath, bool drop) override;
    // "SqlServer User:<one * a character> Pass:<a fixed mask> Cat:<catalog> Server:<server>",
    // made once.
    const std::string& GetDescription() override;
    bool ReadXml(const TiXmlElement* element, const std::string& projectPath, int verNum) override;
    TiXmlElement* WriteXml(const std::string& projectPath, int verNum) const override;
    bool IsValid() const override { return !m_catalog.empty() && !m_server.empty(); }

    const std::string& GetCatalog() const { return m_catalog; }
    void SetCatalog(const std::string& catalog) { m_catalog = catalog; }
    const std::string& GetServer() const { return m_server; }
    void SetServer(const std::string& server) { m_server = server; }
    bool GetLocal() const { return m_local; }
    void SetLocal(bool local) { m_local = local; }

    // The catalog under which the server knows a database file, as the database creator names
    // it: the path, or for a path longer than a catalog may be a shorter unique name.
    static std::string CatalogForFile(const std::string& filePath);

private:
    std::string m_catalog;
    std::string m_server;
    bool m_local = false;
    std::string m_description;
};

class CQVProjectFile {
public:
    CQVProjectFile() = default;
    // Name from the file's name, data folder beside the file as "<Name>.dir".
    explicit CQVProjectFile(const std::string& path);
    virtual ~CQVProjectFile() = default;
    CQVProjectFile(const CQVProjectFile&) = delete;
    CQVProjectFile& operator=(const CQVProjectFile&) = delete;

    // Raises a CCXException on every failure; true on success. What was read before a failure
    // stays in the object.
    bool Read(const std::string& path);
    // Raises a CCXException on every failure; true on success.
    bool Write(const std::string& path, bool replace);

    // Opens the case database that the file names (no call-back); raises a CCXException (kind
    // 0) when the file names none.
    bool OpenDatabase(IKestrinDB* db);
    // 0 detached (or dropped), 1 failed, 2 no file at the path, 3 the file could not be read.
    // Never raises: what is raised inside is reported and gives 1.
    int DetachDatabase(const std::string& path, bool drop);
    // Drops the project's database, then deletes the lock file, the data and log files, the
    // project file and the data folder, each whatever became of the others; also when the
    // project file is missing or unreadable. False, with nothing deleted, when the database
    // could not be dropped. Failed deletions go to the thread's file-error handler.
    bool DeleteProject(const std::string& path);

    CQVProjectDataSource* GetDataSource() const { return m_dataSource.get(); }
    // Takes ownership; the present source is deleted unless it is the same object.
    void SetDataSource(CQVProjectDataSource* source);

    const std::string& GetPath() const { return m_path; }
    void SetPath(const std::string& v) { m_path = v; }
    const std::string& GetDataDir() const { return m_dataDir; }
    void SetDataDir(const std::string& v) { m_dataDir = v; }
    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& v) { m_name = v; }
    const std::string& GetCaseName() const { return m_caseName; }
    void SetCaseName(const std::string& v) { m_caseName = v; }
    const std::string& GetClientMatter() const { return m_clientMatter; }
    void SetClientMatter(const std::string& v) { m_clientMatter = v; }
    const std::string& GetComments() const { return m_comments; }
    void SetComments(const std::string& v) { m_comments = v; }
    const COleDateTime& GetDateCreated() const { return m_dateCreated; }
    void SetDateCreated(const COleDateTime& v) { m_dateCreated = v; }
    bool GetIsSecure() const { return m_isSecure; }
    void SetIsSecure(bool v) { m_isSecure = v; }
    const std::string& GetRepositoryUID() const { return m_repositoryUid; }
    void SetRepositoryUID(const std::string& v) { m_repositoryUid = v; }
    const std::string& GetCaseUID() const { return m_caseUid; }
    void SetCaseUID(const std::string& v) { m_caseUid = v; }
    int GetVerNum() const { return m_verNum; }
    void SetVerNum(int v) { m_verNum = v; }

private:
    std::string m_path;
    std::string m_dataDir;
    std::string m_name;
    std::string m_caseName;
    std::string m_clientMatter;
    std::string m_comments;
    COleDateTime m_dateCreated;
    bool m_isSecure = false;
    std::string m_repositoryUid;
    std::string m_caseUid;
    std::unique_ptr<CQVProjectDataSource> m_dataSource;
    int m_verNum = 2;
};
