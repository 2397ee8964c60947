#pragma once
// The document's surroundings in tests, without windows: a main window that queues what is
// posted to it and delivers it when the test pumps (as the user-interface thread would), a view
// that records its hints, scripted dialogs and a scripted repository selection that answer from
// a script, and a summary recorder; the dialogs and the summary record their calls into the
// scripted UI services' call list too, so one list shows the order of everything.
#include "fileutil/tests/support/ScriptedUIServices.h"
#include "qvadmin/document/AdminServices.h"
#include "qvadmin/document/CAdminDoc.h"
#include "qvadmin/users/CFirstAdminSetup.h"
#include "qvadmin/document/IAdminDocDialogs.h"
#include "qvadmin/document/IAdminMainWindow.h"
#include "qvadmin/tests/support/AdminDocTestSupport.h"

#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace admintest {

struct SPosted {
    unsigned message;
    uintptr_t wParam;
    void* lParam;
};

class CDeliveringMainWindow : public IAdminMainWindow {
public:
    CDeliveringMainWindow() { SetAdminMainWindow(this); }
    ~CDeliveringMainWindow() override { SetAdminMainWindow(nullptr); }

    void PostMessage(unsigned message, uintptr_t wParam, void* lParam) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_queue.push_back({message, wParam, lParam});
        m_all.push_back({message, wParam, lParam});
    }
    void ShowStatusWindow(bool shown) override { m_statusWindowShown += shown ? 1 : 0; }

    // Delivers the queued messages as the main frame does: 1025 is recorded, 1026 with 0 merges,
    // with 1 is recorded as a close, with 2 runs the queued refreshes. Messages of a document
    // that has gone are dropped (and counted); a status without a document ("Bye bye!") is
    // recorded.
    int Pump()
    {
        int delivered = 0;
        for (;;) {
            SPosted posted;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                if (m_queue.empty())
                    return delivered;
                posted = m_queue.front();
                m_queue.pop_front();
            }
            if (posted.message == 1025 && !posted.lParam) {
                m_status.push_back(static_cast<unsigned>(posted.wParam));
                continue;
            }
            CAdminDoc* doc = CAdminDoc::FromPosted(posted.lParam);
            if (!doc) {
                ++m_dropped;
                continue;
            }
            ++delivered;
            if (posted.message == 1025)
                m_status.push_back(static_cast<unsigned>(posted.wParam));
            else if (posted.wParam == 0)
                doc->UpdateEntities();
            else if (posted.wParam == 1)
                ++m_closes;
            else if (posted.wParam == 2)
                doc->RunRefreshQueues();
        }
    }
    // How many of everything posted so far are this message with this word.
    int CountPosted(unsigned message, uintptr_t wParam) const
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
    mutable std::mutex m_mutex;
    std::deque<SPosted> m_queue;
    std::vector<SPosted> m_all;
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

class CScriptedDocDialogs : public IAdminDocDialogs {
public:
    explicit CScriptedDocDialogs(uitest::CScriptedUIServices& ui) : m_ui(ui) { SetAdminDocDialogs(this); }
    ~CScriptedDocDialogs() override { SetAdminDocDialogs(nullptr); }

    bool Login(CAdminDoc& doc, const QVFC::LString& name, bool verify, const char* application,
               SAdminLoginResult& result) override
    {
        m_ui.Record({"Login", name + "|" + application, verify ? 1u : 0u, 0});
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
    void ShowOwnUserDialog(CAdminDoc& doc, const QVFC::LIdent& user) override
    {
        m_ui.Record({"ShowOwnUserDialog", user.ToBase32String(), 0, 0});
        if (m_ownUser)
            m_ownUser(doc);
    }

    std::function<bool(CAdminDoc&, SAdminLoginResult&)> m_login;
    std::vector<SFirstAdminFields> m_firstAdmin; // one per OK pressed; used up: cancelled
    std::vector<std::string> m_firstAdminErrors;
    std::function<void(CAdminDoc&)> m_ownUser;

private:
    uitest::CScriptedUIServices& m_ui;
};

// The summary dialog, recorded in the scripted UI services' list as "ShowErrors" (text: the
// names joined by commas, flags: the message id, helpId: the help context) as well.
class COrderedAdminDocUI : public CScriptedAdminDocUI {
public:
    explicit COrderedAdminDocUI(uitest::CScriptedUIServices& ui) : m_ui(ui) {}
    void ShowSummary(unsigned id, unsigned help, const std::vector<QVFC::LString>& names) override
    {
        CScriptedAdminDocUI::ShowSummary(id, help, names);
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
