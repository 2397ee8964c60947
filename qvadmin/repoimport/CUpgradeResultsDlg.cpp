/*
 * Pairs case names with upgrade messages and turns the rows into the text that goes to the
 * clipboard.
 */
#include "qvadmin/repoimport/CUpgradeResultsDlg.h"

CUpgradeResultsDlg::CUpgradeResultsDlg(const std::vector<std::string>& caseNames,
                                       const std::vector<std::string>& messages)
{
    // The name list decides the number of rows; messages beyond its end are dropped.
    for (size_t i = 0; i < caseNames.size(); ++i)
        m_rows.push_back({caseNames[i], i < messages.size() ? messages[i] : std::string()});
}

std::string CUpgradeResultsDlg::ClipboardText() const
{
    if (m_rows.empty())
        return "There is nothing to report.";
    std::string text;
    for (const SRow& row : m_rows) {
        text += row.caseName.empty() ? "No Case Name" : row.caseName;
        text += ": ";
        text += row.message.empty() ? "No Message" : row.message;
        // The last row gets the blank line too.
        text += "\r\n\r\n";
    }
    return text;
}

bool CUpgradeResultsDlg::OnCopyToClipboard()
{
    IAdminDocUI* ui = GetAdminDocUI();
    return ui && ui->SetClipboardText(ClipboardText());
}
