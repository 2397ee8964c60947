/*
 * Runs a file choice through one process-wide chooser function instead of a system dialog. DoModal
 * hands the chooser the title, filter, extension and current name, stores the answer, and lets the
 * virtual hooks accept it or ask again. SetPrintFileChooser has to come before DoModal, which
 * otherwise answers IDCANCEL.
 */
#include "qvadmin/printing/CFileDialogNoMFC.h"

#include "platform/devkitcx/CCXLogger.h"

namespace {
PrintFileChooser& Chooser()
{
    static PrintFileChooser chooser;
    return chooser;
}
} // namespace

void SetPrintFileChooser(PrintFileChooser chooser)
{
    Chooser() = std::move(chooser);
}

CFileDialogNoMFC::CFileDialogNoMFC(bool openDialog, const char* defaultExtension, const char* initialName,
                                   unsigned flags, const char* filter, void* parent)
    : m_open(openDialog), m_flags(flags), m_parent(parent)
{
    if (initialName)
        m_file = std::string(initialName).substr(0, 259);
    if (defaultExtension)
        m_defaultExtension = defaultExtension;
    if (filter) {
        m_filterText = std::string(filter).substr(0, 1023);
        // "PDF|*.pdf||" becomes PDF, NUL, *.pdf, NUL, NUL here, while m_filterText keeps its bars
        // for the chooser.
        m_filterList = m_filterText;
        for (char& c : m_filterList)
            if (c == '|')
                c = '\0';
    }
}

int CFileDialogNoMFC::DoModal()
{
    PrintFileChooser& choose = Chooser();
    if (!choose) {
        CXLOG_REPORT(CXLOG_ERROR, "No file chooser is installed");
        return IDCANCEL;
    }
    OnInitDialog();
    OnInitDone();
    // The chooser takes the filter without the closing "||".
    std::string filter = m_filterText;
    while (!filter.empty() && filter.back() == '|')
        filter.pop_back();
    std::string extension = m_defaultExtension;
    if (!extension.empty() && extension[0] == '.')
        extension.erase(0, 1);
    for (;;) {
        std::string path = m_file;
        if (!choose(!m_open, m_title, filter, extension, path))
            return IDCANCEL;
        // The hooks see the new name through GetPathName, so it is stored before they run. A
        // refusal puts the former name back, and the next round starts from that.
        std::string before = m_file;
        m_file = path.substr(0, 259);
        OnFileNameChange();
        if (OnFileNameOK() == 0)
            return IDOK;
        m_file = before;
    }
}

std::string CFileDialogNoMFC::GetFileTitle() const
{
    size_t slash = m_file.find_last_of('/');
    return slash == std::string::npos ? m_file : m_file.substr(slash + 1);
}

std::string CFileDialogNoMFC::GetFileExt() const
{
    // Only the last path component is searched: "/a.b/file" has no extension, and "/a/x.tar.gz"
    // gives "gz".
    std::string title = GetFileTitle();
    size_t dot = title.find_last_of('.');
    return dot == std::string::npos ? std::string() : title.substr(dot + 1);
}
