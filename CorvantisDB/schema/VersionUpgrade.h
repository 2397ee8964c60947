#pragma once
// The version check of every database: a resource with a version, rules that compare it with
// the version the program expects, and call-backs that process a resource under those rules.
#include <cstdint>
#include <memory>
#include <string>

class CCorvantisDB;

// The progress sink of database clones and upgrades.
class ICXCloneProgress {
public:
    virtual ~ICXCloneProgress() = default;
    virtual void StartProgress(const int total) {}
    virtual void FinishProgress() {}
    virtual void SetStatus(const std::string& text) {}
    virtual void StepProgress(int steps) {}
    virtual void StartSubProgress(int total) {}
    virtual void SetSubTaskStatus(const std::string& text) {}
    virtual void StepSubProgress(int steps) {}
    virtual bool IsCancelled() { return false; }
};

namespace _IVersionUpgrade {

class CUpgradableResource {
public:
    virtual ~CUpgradableResource() = default;
    void SetResourceVersion(unsigned major, unsigned minor)
    {
        m_nMajor = major;
        m_nMinor = minor;
    }
    bool IsVersionAtLeast(unsigned major, unsigned minor) const;
    unsigned GetMajorVersion() const { return m_nMajor; }
    unsigned GetMinorVersion() const { return m_nMinor; }

private:
    uint32_t m_nMajor = 0;
    uint32_t m_nMinor = 0;
};

class IVersionUpgradeRules {
public:
    enum EVersionCompare { eMajorNewer = 1, eMajorOlder = 2, eMinorOlder = 3, eMinorNewer = 5, eAcceptable = 6 };
    enum ECanUpgradeResponse {
        eUpgradeNotPermitted = 0,
        eUpgrade = 1,
        eAskUser = 2,
        eInformUser = 3,
        eNoUpgradeRequired = 4,
        eCannotUse = 5
    };
    enum EFlags : uint32_t { eOtherUsers = 1, eRemoteAccess = 2, eBackupFirst = 4, eVersionLocked = 8 };

    explicit IVersionUpgradeRules(uint32_t flags);
    virtual ~IVersionUpgradeRules() = default;

    virtual void Reset() { m_nFlags = m_nDefaultFlags; }
    virtual ECanUpgradeResponse CanUpgrade(std::string& message);
    virtual std::string GetVersionInfoText() = 0;
    virtual ECanUpgradeResponse GetUpgradeResponse(EVersionCompare compare, std::string& message) = 0;
    virtual void SetBackupFile(const std::string& file) { m_strBackupFile = file; }
    virtual std::shared_ptr<void> GetContext() { return m_context; }

    void SetVersion(unsigned long major, unsigned long minor);
    bool GetVersion(unsigned long& major, unsigned long& minor) const;
    void SetExpectedVersion(unsigned long major, unsigned long minor, unsigned long upperMajorBound,
                            unsigned long lowerMajorBound);
    bool GetExpectedVersion(unsigned long& major, unsigned long& minor, unsigned long* upperMajorBound,
                            unsigned long* lowerMajorBound) const;
    EVersionCompare Compare() const;
    std::string GetBackupFile() const { return m_strBackupFile; }
    void SetFlag(uint32_t mask, bool on);
    void SetFlags(uint32_t value) { m_nFlags = value; }
    bool HasFlag(uint32_t bit) const { return (m_nFlags & bit) != 0; }
    uint32_t GetFlags() const { return m_nFlags; }

protected:
    std::shared_ptr<void> m_context;
    uint32_t m_nMajorVersion = 0;
    uint32_t m_nMinorVersion = 0;
    uint32_t m_nExpectedMajorVersion = 0;
    uint32_t m_nExpectedMinorVersion = 0;
    uint32_t m_nUpperMajorBound = 0;
    uint32_t m_nLowerMajorBound = 0x7FFFFFFF;
    std::string m_strBackupFile;
    uint32_t m_nFlags;
    uint32_t m_nDefaultFlags;
};

class IVersionUpgradeCallback {
public:
    explicit IVersionUpgradeCallback(std::shared_ptr<IVersionUpgradeRules> rules) : m_rules(std::move(rules)) {}
    virtual ~IVersionUpgradeCallback() = default;

    virtual std::string GetBackupFailedMessage(const char* error, const char* name);
    virtual bool CanContinueOnBackupFailure(const char* error, const char* backupFile) { return false; }
    virtual bool OnBackupCreated(const char* backupFile, CCorvantisDB* database) { return true; }
    // The lock an upgrader holds while it works; it stops when AcquireLock answers false and
    // calls ReleaseLock at every other ending.
    virtual bool AcquireLock() { return true; }
    virtual bool ReleaseLock() { return true; }
    virtual bool BeginUpgrade() { return true; }
    virtual bool OnUpgradeFailed() { return true; }
    virtual bool DoProcess(CUpgradableResource* resource) = 0;

    bool Process(CUpgradableResource* resource, unsigned major, unsigned minor, unsigned expectedMajor,
                 unsigned expectedMinor, const char* backupFile, unsigned upperMajorBound, unsigned lowerMajorBound);
    std::string GetBackupFile() const { return m_rules ? m_rules->GetBackupFile() : std::string(); }
    std::string GetMessageText() const { return m_strMessage; }
    void SetMessageText(const std::string& text) { m_strMessage = text; }
    // The second text: a note the upgrade leaves for the result shown with the resource.
    std::string GetSecondText() const { return m_strSecondText; }
    void SetSecondText(const std::string& text) { m_strSecondText = text; }
    void ResetRules()
    {
        if (m_rules)
            m_rules->Reset();
    }
    const std::shared_ptr<IVersionUpgradeRules>& GetRules() const { return m_rules; }
    // The first state flag: set by a call-back that took the resource over (the opener then
    // leaves the rest of its checks to it).
    bool GetStateFlag() const { return m_bFlag; }
    // Whether the resource handed over is an offline case (told by the case database).
    void SetOfflineCase(bool offline) { m_bOfflineCase = offline; }
    bool IsOfflineCase() const { return m_bOfflineCase; }

    bool IsRemoteAccess() const { return Has(IVersionUpgradeRules::eRemoteAccess); }
    bool IsBackupRequired() const { return Has(IVersionUpgradeRules::eBackupFirst); }
    bool IsVersionLocked() const { return Has(IVersionUpgradeRules::eVersionLocked); }
    void SetRemoteAccess(bool on) { Set(IVersionUpgradeRules::eRemoteAccess, on); }
    void SetBackupRequired(bool on) { Set(IVersionUpgradeRules::eBackupFirst, on); }
    void SetVersionLocked(bool on) { Set(IVersionUpgradeRules::eVersionLocked, on); }
    void SetOtherUsers() { Set(IVersionUpgradeRules::eOtherUsers, true); }

protected:
    bool Has(uint32_t bit) const { return m_rules && m_rules->HasFlag(bit); }
    void Set(uint32_t bit, bool on)
    {
        if (m_rules)
            m_rules->SetFlag(bit, on);
    }

    bool m_bFlag = false;
    std::string m_strMessage;
    bool m_bMessageShown = false;
    bool m_bOfflineCase = false;
    std::string m_strSecondText;
    std::shared_ptr<IVersionUpgradeRules> m_rules;
};

} // namespace _IVersionUpgrade

// A call-back that is also the progress sink of the upgrade, logging what it is told.
class IDatabaseUpgradeCallBack : public _IVersionUpgrade::IVersionUpgradeCallback, public ICXCloneProgress {
public:
    explicit IDatabaseUpgradeCallBack(std::shared_ptr<_IVersionUpgrade::IVersionUpgradeRules> rules)
        : IVersionUpgradeCallback(std::move(rules))
    {
    }
    void StartProgress(const int total) override;
    void FinishProgress() override;
    void SetStatus(const std::string& text) override;
    void SetSubTaskStatus(const std::string& text) override;
};

// Accepts a database that needs no upgrade and refuses every other one; never upgrades.
class IDatabaseUpgradeCallBackDefault : public IDatabaseUpgradeCallBack {
public:
    explicit IDatabaseUpgradeCallBackDefault(std::shared_ptr<_IVersionUpgrade::IVersionUpgradeRules> rules)
        : IDatabaseUpgradeCallBack(std::move(rules))
    {
    }
    bool DoProcess(_IVersionUpgrade::CUpgradableResource* resource) override;
};

// The default rules: a database that needs no upgrade is accepted, every upgrade is refused.
class CDBUpgradeRules : public _IVersionUpgrade::IVersionUpgradeRules {
public:
    explicit CDBUpgradeRules(uint32_t flags) : IVersionUpgradeRules(flags) {}
    std::string GetVersionInfoText() override;
    ECanUpgradeResponse GetUpgradeResponse(EVersionCompare compare, std::string& message) override;
};
