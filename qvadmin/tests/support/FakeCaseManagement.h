#pragma once
// Case management and reports as the lists use them in tests: installed for the object's
// lifetime. The case management grants (or refuses) the exclusive lock and knows whether it is
// held, and runs the case dialog through a function of the test; reports record what they were
// asked to show. Anything else a list never asks for fails the test.
#include "qvadmin/AdminServices.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace admintest {

class CFakeCaseManagement : public ICaseManagementServices {
public:
    CFakeCaseManagement() { SetCaseManagementServices(this); }
    ~CFakeCaseManagement() override { SetCaseManagementServices(nullptr); }
    CFakeCaseManagement(const CFakeCaseManagement&) = delete;
    CFakeCaseManagement& operator=(const CFakeCaseManagement&) = delete;

    class CLock : public IExclusiveCaseLock {
    public:
        explicit CLock(CFakeCaseManagement& owner) : m_owner(owner) {}
        ~CLock() override { m_owner.held = false; }
        bool Lock(bool) override
        {
            ++m_owner.lockCalls;
            m_owner.held = m_owner.grant;
            return m_owner.grant;
        }

    private:
        CFakeCaseManagement& m_owner;
    };
    std::unique_ptr<IExclusiveCaseLock> NewExclusiveCaseLock(CAdminDoc&, QVFC::TPtr<QVDB::ICase> theCase) override
    {
        lockedName = theCase ? std::string(theCase->GetName()) : "";
        return std::make_unique<CLock>(*this);
    }
    int ShowCaseDialog(CAdminDoc& doc, const CEntity* entity, unsigned captionId, SCaseDialogFields& fields) override
    {
        dialogCaptions.push_back(captionId);
        if (!caseDialog) {
            ADD_FAILURE() << "no case dialog expected";
            return 2;
        }
        return caseDialog(doc, entity, fields);
    }
    int ShowImportCaseWizard(CAdminDoc&, const std::string&, int, bool) override { return Unused(); }
    bool CopyCases(CAdminDoc&, const std::vector<QVDB::SCaseEntry>&, const QVDB::SCaseEntry*) override
    {
        return Unused() != 0;
    }
    void UpgradeCases(CAdminDoc&, const std::vector<QVDB::SCaseEntry>&) override { Unused(); }
    void ExportCases(CAdminDoc&, const std::vector<QVDB::SCaseEntry>&) override { Unused(); }
    void ChangeOwnership(CAdminDoc&, const QVDB::SCaseEntry*) override { Unused(); }
    void DeleteProject(const std::string&) override { Unused(); }
    bool WriteProjectFile(CAdminDoc&, const QVDB::SCaseEntry&, const std::string&, bool) override
    {
        return Unused() != 0;
    }
    void LoadCustomCategories(const QVDB::SCaseEntry&, std::vector<QVFC::LString>&) override { Unused(); }

    bool grant = true, held = false;
    int lockCalls = 0;
    std::string lockedName;
    std::vector<unsigned> dialogCaptions;
    std::function<int(CAdminDoc&, const CEntity*, SCaseDialogFields&)> caseDialog;

private:
    static int Unused()
    {
        ADD_FAILURE() << "not used by the lists";
        return 0;
    }
};

class CFakeReports : public IReportServices {
public:
    CFakeReports() { SetReportServices(this); }
    ~CFakeReports() override { SetReportServices(nullptr); }
    CFakeReports(const CFakeReports&) = delete;
    CFakeReports& operator=(const CFakeReports&) = delete;

    void ShowReport(const std::string& name, int) override { shown.push_back("Report " + name); }
    bool ExportCaseList(CAdminDoc&, const std::string&, int) override { return Unused(); }
    bool ShowReportDialog(SReportChoice&) override { return Unused(); }
    void ShowAuditReport(CAdminDoc&) override { Unused(); }
    void ShowCasePermissionsReport(CAdminDoc&, const QVDB::SCaseEntry& entry) override
    {
        shown.push_back("Permissions " + std::string(entry.m_strName));
    }
    void ShowOfflineUsersReport(CAdminDoc&) override { Unused(); }
    void ShowUserTrackingReport(CAdminDoc&, const QVDB::IWebSessionFactory::SAuditSessionOptions& options) override
    {
        shown.push_back("Tracking " + std::to_string(options.m_cases.size()) + "/" +
                        std::to_string(options.m_users.size()));
    }
    std::unique_ptr<IPdfPrintJob> NewPdfPrintJob(const std::string&, const std::string&) override
    {
        Unused();
        return nullptr;
    }

    std::vector<std::string> shown;

private:
    static bool Unused()
    {
        ADD_FAILURE() << "not used by the lists";
        return false;
    }
};

} // namespace admintest
