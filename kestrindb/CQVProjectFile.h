#pragma once
// The project file of a case kept outside a repository: a small XML file beside the case's data
// folder that names the folder, the case's properties and the database holding the case.
#include "platform/mfc/COleDateTime.h"

#include <memory>
#include <string>

class TiXmlElement;

// Where a case database lives, as the project file describes it.
class CQVProjectDataSource {
public:
    virtual ~CQVProjectDataSource() = default;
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
    bool ReadXml(const TiXmlElement* element, const std::string& projectPath, int verNum) override;
    TiXmlElement* WriteXml(const std::string& projectPath, int verNum) const override;
    bool IsValid() const override { return !m_catalog.empty() && !m_server.empty(); }

    const std::string& GetCatalog() const { return m_catalog; }
    void SetCatalog(const std::string& catalog) { m_catalog = catalog; }
    const std::string& GetServer() const { return m_server; }
    void SetServer(const std::string& server) { m_server = server; }
    bool GetLocal() const { return m_local; }
    void SetLocal(bool local) { m_local = local; }

    // The catalog under which the server knows a database file: its path, or for a path longer
    // than 127 characters its short form (POSIX paths have none, so the path itself).
    static std::string CatalogForFile(const std::string& filePath);

private:
    std::string m_catalog;
    std::string m_server;
    bool m_local = false;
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
