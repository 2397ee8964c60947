#include "fileutil/tests/support/ScriptedUIServices.h"

namespace uitest {

CScriptedUIServices::CScriptedUIServices(bool install) : m_bInstalled(install)
{
    if (m_bInstalled)
        SetUIServices(this);
}

CScriptedUIServices::~CScriptedUIServices()
{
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
    if (folder.empty())
        return false;
    path = folder;
    return true;
}

bool CScriptedUIServices::PostToUIThread(std::function<void()> call)
{
    Record({"PostToUIThread", {}, 0, 0});
    if (!call)
        return false;
    if (m_bRunAtOnce) {
        call();
        return true;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_posted.push_back(std::move(call));
    return true;
}

int CScriptedUIServices::RunPosted()
{
    int ran = 0;
    for (;;) {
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
