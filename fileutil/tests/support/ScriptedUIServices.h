#pragma once
// The user interface of the tests: records every call in the order made and answers from a
// script. Posted calls wait in a queue until the test runs them as the UI thread would
// (RunPosted), or run at once when asked to.
#include "fileutil/progress/IUIServices.h"

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace uitest {

struct SUICall {
    // "HasMainWindow", "SetCursor", "MessageBox", "BrowseForFolder", "PostToUIThread",
    // "CopyTextToClipboard",
    // "OpenProgressWindow", and the progress window's "Progress.Caption", "Progress.Range",
    // "Progress.Pos", "Progress.Step", "Progress.Status", "Progress.Show", "Progress.Close"
    std::string operation;
    std::string text;       // the message, the folder title, the caption, the status, the Cancel text
    unsigned flags = 0;     // message-box flags; the cursor (0 arrow, 1 wait); range's upper
                            // bound, position, steps; shown
    unsigned helpId = 0;    // range's lower bound
};

// What a scripted progress window shows now; kept after the window closed.
struct SProgressWindowState {
    std::string caption, status, cancelText;
    int lower = 0, upper = 100, position = 0;
    bool shown = false, cancelled = false, open = true;
};

class CScriptedUIServices : public IUIServices {
public:
    // Installs itself for its lifetime (SetUIServices) unless told not to.
    explicit CScriptedUIServices(bool install = true);
    ~CScriptedUIServices() override;
    CScriptedUIServices(const CScriptedUIServices&) = delete;
    CScriptedUIServices& operator=(const CScriptedUIServices&) = delete;

    bool HasMainWindow() override;
    void SetCursor(UICursor cursor) override;
    int MessageBox(const std::string& text, unsigned flags, unsigned helpId) override;
    bool BrowseForFolder(std::string& path, const char* title, bool computers) override;
    // Records the text; answers as SetClipboardAnswer says (true at first).
    bool CopyTextToClipboard(const std::string& text) override;
    bool PostToUIThread(std::function<void()> call) override;
    // Null while there is no main window.
    std::unique_ptr<IProgressWindow> OpenProgressWindow(const std::string& cancelText, bool shown) override;

    // The progress windows opened so far, in order.
    std::vector<std::shared_ptr<SProgressWindowState>> ProgressWindows() const;
    // Every window opened from now on is cancelled after this many steps of its bar (-1:
    // never).
    void CancelProgressAfter(int steps) { m_nCancelAfter = steps; }
    void Record(SUICall call);

    // The script: answers taken in order; when a list is used up the defaults answer.
    void ScriptMessageBoxAnswers(std::vector<int> answers);
    void ScriptFolders(std::vector<std::string> folders);  // an empty text answers "cancelled"
    void SetMainWindow(bool present) { m_bMainWindow = present; }
    void SetClipboardAnswer(bool answer) { m_bClipboardAnswer = answer; }
    void SetDefaultMessageBoxAnswer(int answer) { m_nDefaultAnswer = answer; }
    void SetRunPostedAtOnce(bool atOnce) { m_bRunAtOnce = atOnce; }

    // Runs the queued posted calls, those they post included; answers how many ran.
    int RunPosted();
    size_t PendingPosts() const;

    std::vector<SUICall> Calls() const;
    // The calls of one operation, in order.
    std::vector<SUICall> CallsOf(const std::string& operation) const;
    void ClearCalls();

private:
    std::vector<std::shared_ptr<SProgressWindowState>> m_progress;
    int m_nCancelAfter = -1;

    mutable std::mutex m_mutex;
    std::vector<SUICall> m_calls;
    std::deque<int> m_answers;
    std::deque<std::string> m_folders;
    std::deque<std::function<void()>> m_posted;
    bool m_bMainWindow = true;
    bool m_bClipboardAnswer = true;
    bool m_bRunAtOnce = false;
    bool m_bInstalled;
    int m_nDefaultAnswer = 1; // IDOK
};

} // namespace uitest
