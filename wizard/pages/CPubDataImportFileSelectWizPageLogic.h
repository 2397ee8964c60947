#pragma once
// The batch first page: files are added without the one-item rules (each checked by the host
// when it wants to), and with the batch box each file becomes an item of its own. A PDF, a
// multi-page TIFF or a non-image file forces batch. The research wizard's batch page is its
// form.
#include "wizard/pages/CDataImportFileSelectWizPageLogic.h"

class CPubDataImportFileSelectWizPageLogic : public CDataImportFileSelectWizPageLogic {
public:
    CPubDataImportFileSelectWizPageLogic(std::string kind, bool hideDestination);

    void OnInitPage() override;
    void OnAddButtonClick() override;
    bool CanMoveNext() override;
    bool OnWizardFinish() override;
    void UpdateButtons() override;
    std::string GetFilter() const override;

    // The batch box (4061).
    bool HasBatchBox() const override { return true; }
    bool IsBatchChecked() const { return m_bBatch; }
    bool IsBatchEnabled() const { return m_bBatchEnabled; }
    void OnBatchCheck(bool checked);
    // Whether the items leave as one record per file.
    bool IsBatchMode() const { return m_bBatchMode; }

    // Whether the file may be added: the host's check when it has one, else a file with content.
    bool AcceptFile(const std::string& path);
    // The sheet's auto-add list as rows; with exactly one path the page moves on at once.
    void AutoAddFiles();

protected:
    void AddSelectedFiles(const std::vector<std::string>& paths) override;
    void AfterFilesAdded() override {}

private:
    // One record per row, each titled after its file.
    void MakeRecordPerRow(bool withOcr, unsigned long category);

    bool m_bBatch = false;
    bool m_bBatchEnabled = false;
    bool m_bBatchMode = false;
};

class CResearchBatchFileSelectWizPageLogic : public CPubDataImportFileSelectWizPageLogic {
public:
    CResearchBatchFileSelectWizPageLogic() : CPubDataImportFileSelectWizPageLogic("Research", false)
    {
        SetHelpTopic(3005);
    }
};
