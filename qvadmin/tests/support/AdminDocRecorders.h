#pragma once
// The document's surroundings in tests, without windows: a main window that gets what the
// document posts when the test pumps the scripted UI services' queue (as the user-interface
// thread would), a view
// that records its hints, scripted dialogs and a scripted repository selection that answer from
// a script, and a summary recorder; the dialogs and the summary record their calls into the
// scripted UI services' call list too, so one list shows the order of everything.
#include "fileutil/tests/support/ScriptedUIServices.h"
#include "qvadmin/base/AdminIds.h"
#include "qvadmin/document/AdminServices.h"
#include "qvadmin/document/CAdminDoc.h"
#include "qvadmin/document/IAdminMainWindow.h"
#include "qvadmin/tests/support/AdminDocTestSupport.h"
#include "qvadmin/tests/support/AdminWindowsLayer.h"
#include "qvadmin/users/CFirstAdminSetup.h"

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace admintest {

struct SPosted {
    unsigned message;
    uintptr_t wParam;
    CAdminDoc* doc;
};

// The main window over the scripted UI services' queue: what the document posts waits there
// until the test pumps, as it would for the user-interface thread.
class CDeliveringMainWindow : public IAdminMainWindow {
public:
    explicit CDeliveringMainWindow(uitest::CScriptedUIServices& ui) : m_ui(ui) { SetAdminMainWindow(this); }
    ~CDeliveringMainWindow() override { SetAdminMainWindow(nullptr); }
    CDeliveringMainWindow(const CDeliveringMainWindow&) = delete;
    CDeliveringMainWindow& operator=(const CDeliveringMainWindow&) = delete;

    // Delivered as the main frame handles it: 1025 is recorded, 1026 with 0 merges, with 1 is
    // recorded as a close, with 2 runs the queued refreshes.
    void OnDocumentMessage(unsigned message, uintptr_t wParam, CAdminDoc* doc) override
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_all.push_back({message, wParam, doc});
            ++m_nReached;
        }
        if (message == AdminIds::kMsgLoadStatus)
            m_status.push_back(static_cast<unsigned>(wParam));
        else if (!doc)
            return;
        else if (wParam == 0)
            doc->UpdateEntities();
        else if (wParam == 1)
            ++m_closes;
        else if (wParam == 2)
            doc->RunRefreshQueues();
    }
    void ShowStatusWindow(bool shown) override { m_statusWindowShown += shown ? 1 : 0; }

    // Runs what was posted (and what that posts); answers how many messages of a document were
    // delivered. A message of a document that has gone is dropped before it reaches the window
    // (counted); a status without a document ("Bye bye!") is recorded.
    int Pump()
    {
        int delivered = 0;
        for (;;) {
            const int before = Reached();
            const int ran = m_ui.RunPosted();
            if (ran == 0)
                return delivered;
            const int reached = Reached() - before;
            m_dropped += ran - reached;
            delivered += reached - ByeByesSince(before);
        }
    }
    // How many of the messages delivered so far are this message with this word.
    int CountDelivered(unsigned message, uintptr_t wParam) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        int n = 0;
        for (const SPosted& p : m_all)
            n += p.message == message && p.wParam == wParam ? 1 : 0;
        return n;
    }

    std::vector<unsigned> m_status; // delivered status ids, in order
    int m_closes = 0;
    int m_dropped = 0;
    int m_statusWindowShown = 0;

private:
    int Reached() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_nReached;
    }
    int ByeByesSince(int from) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        int n = 0;
        for (size_t i = static_cast<size_t>(from); i < m_all.size(); ++i)
            n += m_all[i].doc ? 0 : 1;
        return n;
    }

    uitest::CScriptedUIServices& m_ui;
    mutable std::mutex m_mutex;
    std::vector<SPosted> m_all;
    int m_nReached = 0;
};

class CHintView : public IAdminView {
public:
    void OnUpdate(IAdminView*, long hint, const void* object) override
    {
        m_hints.push_back(hint);
        m_objects.push_back(object);
    }
    // The hints of these numbers only, in order.
    std::vector<long> Only(std::initializer_list<long> wanted) const
    {
        std::vector<long> out;
        for (long h : m_hints)
            for (long w : wanted)
                if (h == w)
                    out.push_back(h);
        return out;
    }
    void Clear()
    {
        m_hints.clear();
        m_objects.clear();
    }
    std::vector<long> m_hints;
    std::vector<const void*> m_objects;
};

class CScriptedDocDialogs : public CAdminWindowsLayer {
public:
    explicit CScriptedDocDialogs(uitest::CScriptedUIServices& ui) : m_ui(ui) {}

    bool Login(CAdminDoc& doc, const QVFC::LString& name, bool verify, const char* application,
               SAdminLoginResult& result) override
    {
        m_ui.Record({"Login", name + "|" + application, verify ? 1u : 0u, 0});
        m_loginProposals.push_back(result.m_strProposedUsername);
        return m_login && m_login(doc, result);
    }
    bool AskFirstAdministrator(CFirstAdminDlgLogic& logic) override
    {
        m_ui.Record({"AskFirstAdministrator", logic.GetRepositoryName(), 0, 0});
        for (const SFirstAdminFields& attempt : m_firstAdmin) {
            logic.Fields() = attempt;
            if (logic.Accept())
                return true;
            m_firstAdminErrors.push_back(logic.Error());
        }
        return false;
    }
    bool ShowOwnUserDialog(CAdminDoc& doc, const QVFC::LIdent& user) override
    {
        m_ui.Record({"ShowOwnUserDialog", user.ToBase32String(), 0, 0});
        if (m_ownUser)
            m_ownUser(doc);
        return m_bOwnUserOk;
    }

    // A new repository's first administrator "admin" with the password "first-run", and the
    // login that then opens as that user.
    void ScriptFirstAdministratorAndLogin()
    {
        m_login = [](CAdminDoc& doc, SAdminLoginResult& result) {
            QVFC::TPtr<QVDB::IUser> user = doc.GetUserFactory()->FindByUsername("admin");
            if (user)
                result.m_userId = user->GetIdent();
            return bool(user);
        };
        SFirstAdminFields fields;
        fields.m_strUserName = "admin";
        fields.m_strLastName = "Owner";
        fields.m_strPassword = fields.m_strConfirmation = "first-run";
        m_firstAdmin = {fields};
    }

    std::function<bool(CAdminDoc&, SAdminLoginResult&)> m_login;
    std::vector<std::string> m_loginProposals; // the user name each login started with
    std::vector<SFirstAdminFields> m_firstAdmin; // one per OK pressed; used up: cancelled
    std::vector<std::string> m_firstAdminErrors;
    std::function<void(CAdminDoc&)> m_ownUser;
    bool m_bOwnUserOk = true; // the own user dialog's answer: OK, or Cancel when false

private:
    uitest::CScriptedUIServices& m_ui;
};

// The summary dialog, recorded in the scripted UI services' list as "ShowErrors" (text: the
// names joined by commas, flags: the message id, helpId: the help context) as well.
class COrderedAdminWindows : public CScriptedAdminWindows {
public:
    explicit COrderedAdminWindows(uitest::CScriptedUIServices& ui) : m_ui(ui) {}
    void ShowSummary(unsigned id, unsigned help, const std::vector<QVFC::LString>& names) override
    {
        CScriptedAdminWindows::ShowSummary(id, help, names);
        std::string joined;
        for (const QVFC::LString& n : names)
            joined += (joined.empty() ? "" : ",") + n;
        m_ui.Record({"ShowErrors", joined, id, help});
    }

private:
    uitest::CScriptedUIServices& m_ui;
};

// Repository management with only its dialog of the registered repositories: in selection mode
// it answers the scripted number (a negative one cancels). The other services are not offered
// in these tests and answer failure.
class CScriptedRepositorySelection : public IRepositoryManagementServices {
public:
    explicit CScriptedRepositorySelection(uitest::CScriptedUIServices& ui) : m_ui(ui)
    {
        SetRepositoryManagementServices(this);
    }
    ~CScriptedRepositorySelection() override { SetRepositoryManagementServices(nullptr); }
    int ShowManageRepositories(CAdminDoc*, int mode, int& chosen) override
    {
        m_ui.Record({"SelectRepository", "", static_cast<unsigned>(mode), 0});
        chosen = m_nSelected;
        return m_nSelected >= 0 ? AdminIds::kIdOk : AdminIds::kIdCancel;
    }
    bool CreateRepository(int& number) override
    {
        number = -1;
        return false;
    }
    bool ChangeRepositoryName(QVFC::LString&) override { return false; }
    bool ImportVersion9or10(CAdminDoc&) override { return false; }
    void ImportVersion8(CAdminDoc&) override {}
    void UpdateSearchIndexes(const QVDB::SConnect&, const std::vector<QVDB::SCaseEntry*>&, int) override {}

    int m_nSelected = -1;

private:
    uitest::CScriptedUIServices& m_ui;
};

} // namespace admintest
