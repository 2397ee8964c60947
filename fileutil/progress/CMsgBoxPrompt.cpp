/*
 * Shows string-table messages and a folder chooser through the installed IUIServices, answering -1
 * or false when none is installed.
 */
#include "fileutil/progress/CMsgBoxPrompt.h"

#include "fileutil/progress/IUIServices.h"
#include "platform/resources/Resources.h"

int CMsgBoxPrompt::Show()
{
    IUIServices* ui = GetUIServices();
    if (m_id == 0 || !ui)
        return -1;
    std::string text;
    LoadResourceString(m_id, text);
    // Either flag makes it a question, which gets the extra sentence and passes no help id.
    if (!(m_flags & (MB_YESNO_FLAG | MB_DEFBUTTON2_FLAG))) {
        m_message = text;
        return ui->MessageBox(m_message, m_flags, m_id);
    }
    m_message = text + "\r\n\r\n" + m_question;
    return ui->MessageBox(m_message, m_flags, 0);
}

bool BrowseForFolder(std::string& path, const char* title, bool computers)
{
    IUIServices* ui = GetUIServices();
    if (!ui)
        return false;
    // The service works on a copy, so an empty answer cannot wipe the caller's path either.
    std::string chosen = path;
    if (!ui->BrowseForFolder(chosen, title, computers) || chosen.empty())
        return false;
    path = chosen.substr(0, 259);
    return true;
}
