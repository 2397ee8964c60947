/*
 * Keeps one help file path and one viewer callback for the whole process in function-local
 * statics, and ShowTopic joins them: a path that is not a regular file is logged and, where UI
 * services exist, shown to the user, otherwise path and topic go to the viewer.
 */
#include "wizard/controls/HtmlHelpWrapper.h"

#include "fileutil/progress/IUIServices.h"
#include "platform/devkitcx/CCXLogger.h"

#include <sys/stat.h>

#include <cstdio>

namespace {
std::string& File()
{
    static std::string file = "Wizard.chm";
    return file;
}
HtmlHelpWrapper::Viewer& TheViewer()
{
    static HtmlHelpWrapper::Viewer viewer;
    return viewer;
}
} // namespace

void HtmlHelpWrapper::SetHelpFile(const std::string& path) { File() = path; }
const std::string& HtmlHelpWrapper::HelpFile() { return File(); }
void HtmlHelpWrapper::SetViewer(Viewer viewer) { TheViewer() = std::move(viewer); }

bool HtmlHelpWrapper::ShowTopic(unsigned topic)
{
    struct stat st {};
    if (stat(File().c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        char text[1200];
        std::snprintf(text, sizeof text, "Failed to locate help file %s", File().c_str());
        CXLogPPError(text);
        if (IUIServices* ui = GetUIServices())
            ui->MessageBox(text, XMB_OK | XMB_ICONERROR, 0);
        return false;
    }
    // Calling an empty std::function throws, so an unset viewer counts as a topic not shown.
    return TheViewer() && TheViewer()(File(), topic);
}
