/*
 * Connects the document's export and report commands to the dialogs, the export code and the
 * report services. Each command first obtains a path or a choice from the person, then wraps the
 * document in an SExportSources and hands that over, and finally shows the outcome. A missing
 * document or a cancelled dialog ends a command before anything is exported.
 */
#include "qvadmin/lists/CAdminDocExport.h"

#include "qvadmin/base/AdminIds.h"
#include "qvadmin/document/AdminServices.h"
#include "qvadmin/document/CAdminDoc.h"
#include "qvadmin/document/IAdminWindows.h"
#include "fileutil/progress/IUIServices.h"
#include "fileutil/files/XMessageBox.h"

#include <cctype>
#include <filesystem>

namespace {

// The case-list format is written by the report services.
class CReportServicesCaseList : public ICaseListExporter {
public:
    // Keeps a reference, so the document must outlive the exporter. The one use below is a local
    // that ends with the command.
    explicit CReportServicesCaseList(CAdminDoc& doc) : m_doc(doc) {}
    // The case map is ignored because the report services work from the whole document. Without
    // them the save counts as failed.
    bool DoSave(const SExportSources::CaseMap&, const std::string& path, int filterType) override
    {
        IReportServices* reports = GetReportServices();
        return reports && reports->ExportCaseList(m_doc, path, filterType);
    }

private:
    CAdminDoc& m_doc;
};

std::string WrittenText(const std::string& path)
{
    return "The list was written to " + path + ".";
}

// The save dialog over the folder of the last export; false when cancelled.
bool ChooseExportPath(const char* valueName, const char* title, const char* filter, std::string& path)
{
    IAdminWindows* ui = GetAdminWindows();
    if (!ui)
        return false;
    // The path goes in as the dialog's suggestion and comes out as the person's choice.
    path = RepositoryExport::ReadExportPath(valueName);
    return ui->ChooseFile(true, title, filter, "CSV", path);
}

} // namespace

// The result holds pointers into the document and callbacks that refer to it, so it must not be
// kept beyond the document's life. The callers pass it as a temporary for a single call.
SExportSources MakeExportSources(CAdminDoc& doc)
{
    SExportSources sources;
    sources.m_pCases = &doc.m_mapCases;
    sources.m_pUsers = &doc.m_mapUsers;
    sources.m_pQuarrels = &doc.m_mapQuarrels;
    sources.m_businessId = doc.m_businessId;
    sources.m_getUser = [&doc](const QVFC::LIdent& user) { return doc.GetUser(user); };
    sources.m_getQuarrel = [&doc](const QVFC::LIdent& group) { return doc.GetQuarrel(group); };
    sources.m_getCase = [&doc](const QVFC::LIdent& caseIdent) { return doc.GetCase(caseIdent); };
    // The exporter has logged the exception already.
    sources.m_onReportException = [&doc](const QVDB::Exception&) { doc.RequestClose(); };
    return sources;
}

void OnExportUserList(CAdminDoc* doc)
{
    std::string path;
    if (!doc || !ChooseExportPath(RepositoryExport::kUserListPathValue, "Export User List File",
                                  "CSV File (*.csv)|*.csv||", path))
        return;
    // A written list without failures gives the message box, and any failure gives the summary
    // instead, even if the file was written. Neither written nor failed ends silently.
    const RepositoryExport::SUserListResult result = RepositoryExport::ExportUserList(MakeExportSources(*doc), path);
    // The file chooser closes without a trace: the person is told that the file is there.
    if (result.m_bWritten && result.m_failures.empty()) {
        if (IUIServices* ui = GetUIServices())
            ui->MessageBox(WrittenText(path), XMB_OK | XMB_ICONINFORMATION, 0);
    }
    if (result.m_failures.empty())
        return;
    if (IAdminWindows* ui = GetAdminWindows())
        ui->ShowSummary(AdminIds::kStrUnableToExport, RepositoryExport::kExportErrorsHelp,
                        std::vector<QVFC::LString>(result.m_failures.begin(), result.m_failures.end()));
}

void OnExportCaseList(CAdminDoc* doc)
{
    std::string path;
    if (!doc || !ChooseExportPath(RepositoryExport::kCaseListPathValue, "Export Case List File",
                                  "CSV File (*.csv)|*.csv|Text File (*.txt)|*.TXT||", path))
        return;
    // The chosen filter follows from the extension: text for ".txt", else CSV.
    std::string extension = std::filesystem::path(path).extension().string();
    // The cast to unsigned char is required, since tolower is undefined for negative values other
    // than EOF.
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    CReportServicesCaseList exporter(*doc);
    // "list.TXT" is lowered to ".txt" and gives type 2; "list.csv" or a name without an extension
    // gives 1.
    if (!RepositoryExport::ExportCaseList(MakeExportSources(*doc), &exporter, path, extension == ".txt" ? 2 : 1))
        return;
    // As for the user list: the chooser closes without a trace, so the person is told where it went.
    if (IUIServices* ui = GetUIServices())
        ui->MessageBox(WrittenText(path), XMB_OK | XMB_ICONINFORMATION, 0);
}

void OnRepositoryReport(CAdminDoc* doc)
{
    IReportServices* reports = GetReportServices();
    if (!doc || !reports)
        return;
    SReportChoice choice;
    if (!reports->ShowReportDialog(choice))
        return;
    SRepositoryReportOptions options;
    // Only 1 selects cases by user; every other number gives users by case.
    options.m_type = choice.m_nType == 1 ? RepositoryReportType::CasesByUser : RepositoryReportType::UsersByCase;
    options.m_bAssigned = choice.m_bAssigned;
    options.m_bOffline = choice.m_bOffline;
    options.m_bOpen = choice.m_bOpen;
    // Filled in by the writer, not chosen by the person, and used only once the report has been
    // written.
    std::string path;
    if (RepositoryExport::WriteRepositoryReport(MakeExportSources(*doc), options, path))
        reports->ShowReport(CRepositoryReportXml::FileName(options.m_type), choice.m_nType, path);
}
