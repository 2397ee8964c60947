#pragma once
// "Repository Upgrade Results" (dialog 252) without its window: one row per case with its
// message, and the text "Copy to Clipboard" puts on the clipboard.
#include "qvadmin/document/IAdminDocUI.h"

#include <string>
#include <vector>

class CUpgradeResultsDlg : public IAdminDialogLogic {
public:
    static constexpr unsigned kTemplateId = 252;
    static constexpr const char* kCaption = "Repository Upgrade Results";

    struct SRow {
        std::string caseName, message;
    };
    // Both lists are of the same length; a missing message of a longer name list is empty.
    CUpgradeResultsDlg(const std::vector<std::string>& caseNames, const std::vector<std::string>& messages);
    unsigned GetTemplateId() const override { return kTemplateId; }

    const std::vector<SRow>& Rows() const { return m_rows; }
    std::string ClipboardText() const;
    // False when the clipboard could not be written.
    bool OnCopyToClipboard();

private:
    std::vector<SRow> m_rows;
};
