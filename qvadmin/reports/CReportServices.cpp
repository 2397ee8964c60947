/*
 * Turns report commands into files and browser windows. The audit, offline and tracking commands
 * each hand a fresh report builder a path from Util::GetUserPath, and its Process reads, formats
 * and writes; the browser opens on that path only after success. The permissions command drives
 * its builder step by step instead. Windows are reached through m_windows, while the write-failure
 * box goes through the global UI services.
 */
#include "qvadmin/reports/CReportServices.h"

#include "fileutil/progress/IUIServices.h"
#include "fileutil/files/XMessageBox.h"
#include "qvadmin/base/Util.h"
#include "qvadmin/reports/CAdminPdfPrinter.h"
#include "qvadmin/reports/ReportDocuments.h"
#include "qvadmin/reports/ReportFiles.h"

void CReportServices::Show(bool written, const std::string& path, const char* name, int kind)
{
    if (written) {
        m_windows.ShowBrowser(name, kind, path);
        return;
    }
    // An earlier run's file would be shown as if it were this one's.
    if (IUIServices* ui = GetUIServices())
        ui->MessageBox(kNotWritten + path + ".", XMB_OK | XMB_ICONERROR, 0);
}

void CReportServices::ShowReport(const std::string& reportName, int kind, const std::string& xmlPath)
{
    m_windows.ShowBrowser(reportName, kind, xmlPath);
}

bool CReportServices::ExportCaseList(CAdminDoc& doc, const std::string& path, int filterType)
{
    CaseListExportXML exporter;
    return exporter.DoSave(&doc, path, filterType);
}

bool CReportServices::ShowReportDialog(SReportChoice& choice)
{
    return m_windows.ShowReportDialog(choice);
}

void CReportServices::ShowAuditReport(CAdminDoc& doc)
{
    const std::string path = Util::GetUserPath(AuditCaseReportViewXML::kName, "xml");
    AuditCaseReportViewXML report;
    // Process answers false for a failed read and for no rows too, and has dealt with both itself:
    // OnReadFailure hands the error to the document, and Tell shows the message. WriteFailed
    // singles out the one case still to be told here.
    if (report.Process(&doc, path))
        m_windows.ShowBrowser(AuditCaseReportViewXML::kName, 1, path);
    else if (report.WriteFailed())
        Show(false, path, AuditCaseReportViewXML::kName, 1);
}

void CReportServices::ShowCasePermissionsReport(CAdminDoc& doc, const QVDB::SCaseEntry& entry)
{
    const std::string path = Util::GetUserPath(CaseReportViewXML::kName, "xml");
    CaseReportViewXML report;
    // The order matters: the setting decides whether AddCase lists group members, and the header
    // must stand before the first CASE element, as the steps append to the same text.
    report.ReadSettings();
    report.WriteHeader(false);
    report.AddCase(&doc, entry.m_ident);
    Show(report.WriteFile(path), path, CaseReportViewXML::kName, 0);
}

void CReportServices::ShowOfflineUsersReport(CAdminDoc& doc)
{
    const std::string path = Util::GetUserPath(COfflineCaseReportViewXML::kName, "xml");
    COfflineCaseReportViewXML report;
    if (report.Process(&doc, path))
        m_windows.ShowBrowser(COfflineCaseReportViewXML::kName, 0, path);
    else if (report.WriteFailed())
        Show(false, path, COfflineCaseReportViewXML::kName, 0);
}

void CReportServices::ShowUserTrackingReport(CAdminDoc& doc,
                                             const QVDB::IWebSessionFactory::SAuditSessionOptions& options)
{
    const std::string path = Util::GetUserPath(CUserTrackingReportViewXML::kName, "xml");
    CUserTrackingReportViewXML report;
    if (report.Process(&doc, path, options))
        m_windows.ShowBrowser(CUserTrackingReportViewXML::kName, 2, path);
    else if (report.WriteFailed())
        Show(false, path, CUserTrackingReportViewXML::kName, 2);
}

std::unique_ptr<IPdfPrintJob> CReportServices::NewPdfPrintJob(const std::string& printer, const std::string& profile)
{
    return std::make_unique<CAdminPdfPrinter>(printer, profile, m_windows.PdfEventWindow());
}
