#pragma once
// Case management, reports and the cases list's selection as the document's command tests need
// them: each installs itself for its lifetime, records what it is asked in order and answers
// from its script. The case lock is granted or refused; the project deletion is recorded with
// whether the case's repository row was still there at that moment.
#include "qvadmin/base/AdminIds.h"
#include "qvadmin/document/AdminServices.h"
#include "qvadmin/document/CAdminDoc.h"
#include "qvadmin/document/ICaseSelectionSource.h"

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
        CLock(CFakeCaseManagement& owner, std::string name) : m_owner(owner), m_name(std::move(name)) {}
        ~CLock() override
        {
            if (m_held)
                m_owner.calls.push_back("Unlock " + m_name);
            m_owner.held = false;
        }
        bool Lock(bool) override
        {
            m_owner.calls.push_back("Lock " + m_name);
            ++m_owner.lockCalls;
            m_held = m_owner.grantLock;
            m_owner.held = m_held;
            return m_held;
        }

    private:
        CFakeCaseManagement& m_owner;
        std::string m_name;
        bool m_held = false;
    };

    std::unique_ptr<IExclusiveCaseLock> NewExclusiveCaseLock(CAdminDoc&, QVFC::TPtr<QVDB::ICase> theCase) override
    {
        lockedName = theCase ? std::string(theCase->GetName()) : std::string();
        return std::make_unique<CLock>(*this, theCase ? std::string(theCase->GetName()) : std::string("?"));
    }
    int ShowCaseDialog(CAdminDoc& doc, const CEntity* entity, unsigned captionId, SCaseDialogFields& fields) override
    {
        calls.push_back("CaseDialog " + std::to_string(captionId));
        dialogCaptions.push_back(captionId);
        shownFields = fields;
        if (caseDialog)
            return caseDialog(doc, entity, fields);
        if (editFields)
            editFields(fields);
        return dialogAnswer;
    }
    bool HasImportCaseWizard() override { return true; }
    int ShowImportCaseWizard(CAdminDoc&, const std::string& caption, int startPage, bool batch) override
    {
        calls.push_back("Import " + caption + " " + std::to_string(startPage) + (batch ? " batch" : " single"));
        return AdminIds::kIdCancel;
    }
    bool CopyCases(CAdminDoc&, const std::vector<QVDB::SCaseEntry>& cases, const QVDB::SCaseEntry* templateCase) override
    {
        calls.push_back("CopyCases " + std::to_string(cases.size()) + (templateCase ? " with template" : ""));
        copied = cases;
        copyTemplate = templateCase ? std::make_unique<QVDB::SCaseEntry>(*templateCase) : nullptr;
        return copyAnswer;
    }
    void UpgradeCases(CAdminDoc&, const std::vector<QVDB::SCaseEntry>& cases) override
    {
        calls.push_back("Upgrade " + std::to_string(cases.size()));
    }
    void ExportCases(CAdminDoc&, const std::vector<QVDB::SCaseEntry>& cases) override
    {
        calls.push_back("Export " + std::to_string(cases.size()));
    }
    void ChangeOwnership(CAdminDoc&, const QVDB::SCaseEntry* entry) override
    {
        calls.push_back("ChangeOwnership " + (entry ? std::string(entry->m_strName) : std::string("none")));
    }
    void DeleteProject(const std::string& projectPath, const std::string&, const std::string&) override
    {
        calls.push_back("DeleteProject " + projectPath);
        rowGoneAtDeletion.push_back(caseRowGone ? caseRowGone() : false);
    }
    bool WriteProjectFile(CAdminDoc&, const QVDB::SCaseEntry& entry, const std::string& folder, bool readExisting) override
    {
        calls.push_back("WriteProjectFile " + entry.m_strName + " " + folder + (readExisting ? " reading" : ""));
        return writeAnswer;
    }
    void LoadCustomCategories(const QVDB::SCaseEntry&, std::vector<QVFC::LString>&) override {}

    std::vector<std::string> calls;
    bool grantLock = true;
    bool held = false; // a lock of this object holds its case now
    int lockCalls = 0;
    std::string lockedName; // the case of the last lock made
    std::vector<unsigned> dialogCaptions;
    // When set, answers the case dialog in place of editFields and dialogAnswer.
    std::function<int(CAdminDoc&, const CEntity*, SCaseDialogFields&)> caseDialog;
    int dialogAnswer = AdminIds::kIdCancel;
    std::function<void(SCaseDialogFields&)> editFields;
    SCaseDialogFields shownFields;
    bool copyAnswer = true;
    std::vector<QVDB::SCaseEntry> copied;
    std::unique_ptr<QVDB::SCaseEntry> copyTemplate;
    bool writeAnswer = true;
    std::function<bool()> caseRowGone; // asked at each project deletion
    std::vector<bool> rowGoneAtDeletion;
};

class CFakeReports : public IReportServices {
public:
    CFakeReports() { SetReportServices(this); }
    ~CFakeReports() override { SetReportServices(nullptr); }
    CFakeReports(const CFakeReports&) = delete;
    CFakeReports& operator=(const CFakeReports&) = delete;

    void ShowReport(const std::string& name, int, const std::string& xmlPath) override
    {
        calls.push_back("Report " + name);
        paths.push_back(xmlPath);
    }
    bool ExportCaseList(CAdminDoc&, const std::string&, int) override { return false; }
    bool ShowReportDialog(SReportChoice&) override { return false; }
    void ShowAuditReport(CAdminDoc&) override { calls.push_back("Audit"); }
    void ShowCasePermissionsReport(CAdminDoc&, const QVDB::SCaseEntry& entry) override
    {
        calls.push_back("CasePermissions " + entry.m_strName);
    }
    void ShowOfflineUsersReport(CAdminDoc&) override { calls.push_back("OfflineUsers"); }
    void ShowUserTrackingReport(CAdminDoc&, const QVDB::IWebSessionFactory::SAuditSessionOptions&) override
    {
        calls.push_back("UserTracking");
    }
    std::unique_ptr<IPdfPrintJob> NewPdfPrintJob(const std::string&, const std::string&) override { return nullptr; }

    std::vector<std::string> calls;
    std::vector<std::string> paths; // the report files ShowReport was given
};

// The cases list: active or not, with the selected cases.
class CFakeCaseSelection : public ICaseSelectionSource {
public:
    explicit CFakeCaseSelection(CAdminDoc& doc) : m_doc(doc) { doc.SetCaseSelectionSource(this); }
    ~CFakeCaseSelection() override { m_doc.SetCaseSelectionSource(nullptr); }
    bool IsActiveView() override { return active; }
    void GetSelection(CEntitySelection& out) override { out = selection; }
    void Select(std::initializer_list<CEntity> entities)
    {
        selection.clear();
        for (const CEntity& e : entities)
            selection.emplace(e.m_id, e);
    }

    bool active = true;
    CEntitySelection selection;

private:
    CAdminDoc& m_doc;
};

} // namespace admintest
