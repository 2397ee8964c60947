/*
 * Stands in for the real user interface in tests: each service call is written to one list of
 * SUICall records, and answers come from queues the test filled beforehand. Progress windows write
 * to the same list through Record, so their order relative to other calls is kept. A window and
 * the services object share one SProgressWindowState, which lets a test read it after the window
 * is gone. One mutex guards the lists and queues; Record locks it itself, so it has to be called
 * before a method takes the lock.
 */
#include "fileutil/tests/support/ScriptedUIServices.h"

namespace uitest {

namespace {
// Holds a plain reference to its owner and records even while being destroyed, so the services
// object has to outlive the windows it opened.
class CScriptedProgressWindow : public IProgressWindow {
public:
    CScriptedProgressWindow(CScriptedUIServices& owner, std::shared_ptr<SProgressWindowState> state, int cancelAfter)
        : m_owner(owner), m_state(std::move(state)), m_nCancelAfter(cancelAfter)
    {
    }
    ~CScriptedProgressWindow() override
    {
        m_state->open = false;
        m_owner.Record({"Progress.Close", {}, 0, 0});
    }
    void SetCaption(const std::string& text) override
    {
        m_state->caption = text;
        m_owner.Record({"Progress.Caption", text, 0, 0});
    }
    void SetRange(int lower, int upper) override
    {
        m_state->lower = lower;
        m_state->upper = upper;
        // The bounds share the unsigned fields of the record: upper in flags, lower in helpId. A
        // negative bound wraps around there; the state keeps the signed value.
        m_owner.Record({"Progress.Range", {}, static_cast<unsigned>(upper), static_cast<unsigned>(lower)});
    }
    void SetPos(int position) override
    {
        m_state->position = position;
        m_owner.Record({"Progress.Pos", {}, static_cast<unsigned>(position), 0});
    }
    void SetStatus(const std::string& text) override
    {
        m_state->status = text;
        m_owner.Record({"Progress.Status", text, 0, 0});
    }
    void Show(bool shown) override
    {
        m_state->shown = shown;
        m_owner.Record({"Progress.Show", {}, shown ? 1u : 0u, 0});
    }
    bool IsCancelled() override { return m_state->cancelled; }

    void Update(int lower, int upper) override { SetRange(lower, upper); }
    bool Step(int count) override
    {
        // A refused step neither moves the bar nor leaves a record.
        if (m_state->cancelled)
            return false;
        m_state->position += count;
        m_owner.Record({"Progress.Step", {}, static_cast<unsigned>(count), 0});
        m_nSteps += count;
        // The step that reaches the limit still succeeds and the one after it fails: with a limit
        // of 3, three single steps return true and the fourth returns false. A negative limit
        // never cancels. Steps are counted apart from the position, because SetPos can move that
        // freely.
        if (m_nCancelAfter >= 0 && m_nSteps >= m_nCancelAfter)
            m_state->cancelled = true;
        return true;
    }
    bool StepOne(const char*) override { return Step(1); }
    // Title and message both end up as the status, recorded as Progress.Status. Null becomes an
    // empty text, since a std::string must not be built from a null pointer.
    void SetTitle(const char* text) override { SetStatus(text ? text : ""); }
    void SetMessage(const char* text) override { SetStatus(text ? text : ""); }

private:
    CScriptedUIServices& m_owner;
    std::shared_ptr<SProgressWindowState> m_state;
    int m_nCancelAfter;
    int m_nSteps = 0;
};
} // namespace

CScriptedUIServices::CScriptedUIServices(bool install) : m_bInstalled(install)
{
    if (m_bInstalled)
        SetUIServices(this);
}

CScriptedUIServices::~CScriptedUIServices()
{
    // Another object may have been installed in the meantime; that one must stay.
    if (m_bInstalled && GetUIServices() == this)
        SetUIServices(nullptr);
}

void CScriptedUIServices::Record(SUICall call)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_calls.push_back(std::move(call));
}

bool CScriptedUIServices::HasMainWindow()
{
    Record({"HasMainWindow", {}, 0, 0});
    return m_bMainWindow;
}

void CScriptedUIServices::SetCursor(UICursor cursor)
{
    Record({"SetCursor", {}, cursor == UICursor::Wait ? 1u : 0u, 0});
}

int CScriptedUIServices::MessageBox(const std::string& text, unsigned flags, unsigned helpId)
{
    Record({"MessageBox", text, flags, helpId});
    std::lock_guard<std::mutex> lock(m_mutex);
    // Answers are used up from the front: with 6 and 7 scripted, the third box gets the default
    // answer.
    if (m_answers.empty())
        return m_nDefaultAnswer;
    const int answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}

bool CScriptedUIServices::BrowseForFolder(std::string& path, const char* title, bool computers)
{
    Record({"BrowseForFolder", title ? title : "", computers ? 1u : 0u, 0});
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_folders.empty())
        return false;
    const std::string folder = m_folders.front();
    m_folders.pop_front();
    // The empty entry has already been taken off the queue, so it cancels one call and the next
    // call gets the next folder. The path is left alone.
    if (folder.empty())
        return false;
    path = folder;
    return true;
}

bool CScriptedUIServices::CopyTextToClipboard(const std::string& text)
{
    Record({"CopyTextToClipboard", text, 0, 0});
    return m_bClipboardAnswer;
}

bool CScriptedUIServices::PostToUIThread(std::function<void()> call)
{
    Record({"PostToUIThread", {}, 0, 0});
    // An empty function is recorded but refused; calling it later would throw.
    if (!call)
        return false;
    // Runs before the lock is taken, so the call can use this object, even to post again.
    if (m_bRunAtOnce) {
        call();
        return true;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_posted.push_back(std::move(call));
    return true;
}

std::unique_ptr<IProgressWindow> CScriptedUIServices::OpenProgressWindow(const std::string& cancelText, bool shown)
{
    Record({"OpenProgressWindow", cancelText, shown ? 1u : 0u, 0});
    // The attempt is already in the record, so a test can see that a window was asked for.
    if (!m_bMainWindow)
        return nullptr;
    auto state = std::make_shared<SProgressWindowState>();
    state->cancelText = cancelText;
    state->shown = shown;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_progress.push_back(state);
    }
    return std::make_unique<CScriptedProgressWindow>(*this, state, m_nCancelAfter);
}

std::vector<std::shared_ptr<SProgressWindowState>> CScriptedUIServices::ProgressWindows() const
{
    // Copies the list but not the states: the pointers show later changes too. The lock covers the
    // list, not the fields of a state.
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_progress;
}

int CScriptedUIServices::RunPosted()
{
    int ran = 0;
    for (;;) {
        // Calls are taken one at a time and run with the lock released, so a call may post more;
        // those join the end of the queue and run in this same loop. A call that posts itself each
        // time would keep the loop from ending.
        std::function<void()> call;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_posted.empty())
                return ran;
            call = std::move(m_posted.front());
            m_posted.pop_front();
        }
        call();
        ++ran;
    }
}

size_t CScriptedUIServices::PendingPosts() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_posted.size();
}

void CScriptedUIServices::ScriptMessageBoxAnswers(std::vector<int> answers)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Replaces what is left of an earlier script instead of adding to it.
    m_answers.assign(answers.begin(), answers.end());
}

void CScriptedUIServices::ScriptFolders(std::vector<std::string> folders)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_folders.assign(folders.begin(), folders.end());
}

std::vector<SUICall> CScriptedUIServices::Calls() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_calls;
}

std::vector<SUICall> CScriptedUIServices::CallsOf(const std::string& operation) const
{
    std::vector<SUICall> out;
    // Calls returns a copy made under the lock, so the loop needs no lock and later records cannot
    // disturb it.
    for (const SUICall& call : Calls())
        if (call.operation == operation)
            out.push_back(call);
    return out;
}

void CScriptedUIServices::ClearCalls()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_calls.clear();
}

} // namespace uitest
