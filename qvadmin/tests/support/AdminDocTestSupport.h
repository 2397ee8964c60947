#pragma once
// What the document's tests stand in for the windows: a view that records every update in
// order, a main window that records every posted message, and the document's dialogs scripted.
// Each recorder that is installed process-wide installs itself for its lifetime.
#include "qvadmin/base/AdminIds.h"
#include "qvadmin/base/IAdminView.h"
#include "qvadmin/document/CEntity.h"
#include "fileutil/tests/support/ScriptedUIServices.h"
#include "qvadmin/document/IAdminMainWindow.h"
#include "qvadmin/tests/support/AdminWindowsLayer.h"

#include <deque>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace admintest {

class CRecordingView : public IAdminView {
public:
    struct Update {
        long hint;
        const void* object; // valid only during the call
        CEntity entity;     // a copy, for the hints that pass an entity reference
    };
    void OnUpdate(IAdminView* sender, long hint, const void* object) override
    {
        m_senders.push_back(sender);
        const bool entityHint = hint == eHintShownEntity || hint == eHintCaseSelected ||
                                hint == eHintUserSelected || hint == eHintGroupSelected;
        m_updates.push_back({hint, object, entityHint && object ? *static_cast<const CEntity*>(object) : CEntity()});
    }
    std::vector<long> Hints() const
    {
        std::vector<long> hints;
        for (const Update& update : m_updates)
            hints.push_back(update.hint);
        return hints;
    }
    std::vector<Update> m_updates;
    std::vector<IAdminView*> m_senders;
};

// Records what reaches the main window. Where no UI services are installed it installs its own,
// which run each post at once; under the test's own services what they queued arrives when the
// test runs it.
class CRecordingMainWindow : public IAdminMainWindow {
public:
    struct Message {
        unsigned message;
        uintptr_t wParam;
        CAdminDoc* doc;
        bool operator==(const Message& other) const
        {
            return message == other.message && wParam == other.wParam && doc == other.doc;
        }
    };
    CRecordingMainWindow() : m_ownUI(GetUIServices() == nullptr)
    {
        m_ownUI.SetRunPostedAtOnce(true);
        SetAdminMainWindow(this);
    }
    ~CRecordingMainWindow() override { SetAdminMainWindow(nullptr); }
    CRecordingMainWindow(const CRecordingMainWindow&) = delete;
    CRecordingMainWindow& operator=(const CRecordingMainWindow&) = delete;

    void OnDocumentMessage(unsigned message, uintptr_t wParam, CAdminDoc* doc) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_messages.push_back({message, wParam, doc});
    }
    void ShowStatusWindow(bool shown) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_statusShown.push_back(shown);
    }
    std::vector<Message> Messages() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_messages;
    }
    std::vector<bool> StatusShown() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_statusShown;
    }

private:
    uitest::CScriptedUIServices m_ownUI;
    mutable std::mutex m_mutex;
    std::vector<Message> m_messages;
    std::vector<bool> m_statusShown;
};

// Records every call in order ("Summary", "ChooseFile", "Help", "Clipboard", "DoModal") with
// its main text or number, and answers from the script: chosen files (an empty text answers
// "cancelled"), dialog end codes; when a list is used up, cancelled and kIdCancel.
class CScriptedAdminWindows : public CAdminWindowsLayer {
public:
    struct Call {
        std::string operation;
        std::string text;         // the file chooser's title, the clipboard text
        unsigned number = 0;      // the message id, help id or dialog template
        std::vector<std::string> names; // the summary's failure list
    };
    CScriptedAdminWindows() = default;
    CScriptedAdminWindows(const CScriptedAdminWindows&) = delete;
    CScriptedAdminWindows& operator=(const CScriptedAdminWindows&) = delete;

    void ShowSummary(unsigned messageId, unsigned helpContext, const std::vector<QVFC::LString>& failures) override
    {
        Call call{"Summary", std::to_string(helpContext), messageId, {}};
        for (const auto& name : failures)
            call.names.push_back(name);
        m_calls.push_back(std::move(call));
    }
    bool ChooseFile(bool save, const std::string& title, const std::string&, const std::string&,
                    std::string& path) override
    {
        m_calls.push_back({"ChooseFile", title, save ? 1u : 0u, {path}});
        if (m_files.empty() || m_files.front().empty()) {
            if (!m_files.empty())
                m_files.pop_front();
            return false;
        }
        path = m_files.front();
        m_files.pop_front();
        return true;
    }
    void ShowHelpTopic(unsigned helpId) override { m_calls.push_back({"Help", "", helpId, {}}); }
    bool SetClipboardText(const std::string& text) override
    {
        m_calls.push_back({"Clipboard", text, 0, {}});
        return true;
    }
    int DoModal(IAdminDialogLogic& dialog) override
    {
        m_calls.push_back({"DoModal", "", dialog.GetTemplateId(), {}});
        if (m_endCodes.empty())
            return AdminIds::kIdCancel;
        const int code = m_endCodes.front();
        m_endCodes.pop_front();
        return code;
    }

    std::vector<Call> m_calls;
    std::deque<std::string> m_files;
    std::deque<int> m_endCodes;
};

} // namespace admintest
