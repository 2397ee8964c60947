#pragma once
// Connection parameters: the ordered name/value list from which a connection string is built,
// in one kind per engine the system opens (Jet files, SQL Server, SQL Server Compact).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

enum EDatabaseType { eJet = 1, eSqlServer = 2, eSqlServerCE = 3 };

class CDBConnParam {
public:
    CDBConnParam() = default;
    CDBConnParam(std::string name, std::string value) : m_strName(std::move(name)), m_strValue(std::move(value)) {}
    virtual ~CDBConnParam() = default;
    std::string m_strName;
    std::string m_strValue;
};

// The provider name the system uses for SQL Server: "MSOLEDBSQL" when the newer client is
// installed, else "SQLOLEDB"; the current user's "SQLProvider" setting overrides it.
std::string GetSQLServerProvider();

class IDBConnParamsInterface {
public:
    IDBConnParamsInterface() = default;
    IDBConnParamsInterface(const IDBConnParamsInterface& other) { CopyParams(other); }
    virtual ~IDBConnParamsInterface() = default;

    // True when every parameter of this list is in the other with the same value.
    virtual bool IsEqual(const IDBConnParamsInterface* other) const;
    virtual IDBConnParamsInterface* Clone() const = 0;
    virtual EDatabaseType GetDBType() const = 0;
    virtual std::string GetProviderName() const = 0;
    virtual std::string GetConnectionString() const { return BuildConnectionString(); }

    bool SetParam(const std::string& name, const std::string& value);
    std::string GetParam(const std::string& name, int* position = nullptr) const;
    bool RemoveParam(const std::string& name);
    void ClearParams() { m_params.clear(); }
    void CopyParams(const IDBConnParamsInterface& other);
    // Empties this list, then copies the other's parameters in their order.
    void Assign(const IDBConnParamsInterface& other) { CopyParams(other); }
    const std::vector<CDBConnParam>& GetParams() const { return m_params; }

    std::string GetProvider() const { return GetParam("Provider"); }
    std::string GetInitialCatalog() const { return GetParam("Initial Catalog"); }
    std::string GetDataSource() const { return GetParam("Data Source"); }
    std::string GetUserId() const { return GetParam("User Id"); }
    std::string GetPassword() const { return GetParam("Password"); }

    void SetMasterLogin(const std::string& server, const std::string& user, const std::string& password);
    void SetMasterIntegratedSecurity(const std::string& server);

    // Name="Value" for each parameter with a value, joined by ";"; a double quote inside a
    // value is written twice, so no value can end early and add a parameter of its own.
    std::string BuildConnectionString() const;

protected:
    std::vector<CDBConnParam> m_params;
};

class IJetDBConnParams : public IDBConnParamsInterface {
public:
    IJetDBConnParams();
    IJetDBConnParams(const IJetDBConnParams& other) = default;
    IDBConnParamsInterface* Clone() const override { return new IJetDBConnParams(*this); }
    EDatabaseType GetDBType() const override { return eJet; }
    std::string GetProviderName() const override { return "Microsoft.Jet.OLEDB.4.0"; }
};

class ISQLCEDBConnParams : public IDBConnParamsInterface {
public:
    explicit ISQLCEDBConnParams(int32_t maxDatabaseSize);
    ISQLCEDBConnParams(const ISQLCEDBConnParams& other) = default;
    IDBConnParamsInterface* Clone() const override { return new ISQLCEDBConnParams(*this); }
    EDatabaseType GetDBType() const override { return eSqlServerCE; }
    std::string GetProviderName() const override { return "Microsoft.SQLSERVER.CE.OLEDB.3.5"; }
    std::string GetConnectionString() const override;
    int32_t m_maxDatabaseSize;
};

class ISQLServerDBConnParams : public IDBConnParamsInterface {
public:
    ISQLServerDBConnParams();
    ISQLServerDBConnParams(const ISQLServerDBConnParams& other) = default;
    IDBConnParamsInterface* Clone() const override { return new ISQLServerDBConnParams(*this); }
    EDatabaseType GetDBType() const override { return eSqlServer; }
    std::string GetProviderName() const override { return GetSQLServerProvider(); }
};
