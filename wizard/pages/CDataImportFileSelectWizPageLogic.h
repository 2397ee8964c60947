#pragma once
// The first page of the content wizards: the files of the import in a list (content files added
// with Add..., or one load file added with Load File...), the destination category and the OCR
// box. Content files lead to the property page, a load file to the delimiter and mapping pages.
// The page's controls are its state here (rows, selection, enabled buttons, boxes); the window
// (wizard/wx/pages/CDataImportFileSelectWizPage.h) shows them and forwards the person's clicks.
// The research and pleading first pages are its forms.
#include "wizard/sheet/CWizardPageLogic.h"
#include "wizard/sheet/WizardHostInterfaces.h"

#include <set>
#include <string>
#include <vector>

class CDataImportFileSelectWizPageLogic : public CWizardPageLogic {
public:
    enum : unsigned {
        kTemplate = 10798, kFileList = 4000, kAdd = 4001, kLoadFile = 4002, kView = 4003, kRemove = 4004,
        kUp = 4005, kDown = 4006, kBatch = 4061, kOCR = 4071, kDestination = 4084, kDestinationLabel = 4085
    };

    // "Documents" and "Pleadings" become singular; any other kind stays.
    CDataImportFileSelectWizPageLogic(std::string kind, bool hideDestination);

    void OnInitPage() override;
    void OnPageActivated() override;
    bool CanMoveNext() override;
    bool OnWizardFinish() override;
    bool HoldsContentFiles() const override { return m_bContentFiles; }
    bool TakePendingMoveOn() override;

    // ---- what the person does ----
    virtual void OnAddButtonClick();
    virtual void OnLoadFile();
    virtual void OnView();
    virtual void OnRemove();
    // The Delete key in the list.
    void OnListKeyDelete();
    virtual void OnUp();
    virtual void OnDown();
    // The list's selection, by row indices.
    void SetSelection(const std::set<int>& rows);
    void SetOCRChecked(bool checked) { m_bOCR = checked; }
    void SelectDestination(int index) { m_nDestination = index; }

    // ---- state ----
    bool IsFileSelectPage() const override { return true; }
    int GetItemCount() const override { return int(m_vecRows.size()); }
    std::string GetFirstItem() const override { return m_vecRows.empty() ? std::string() : m_vecRows.front(); }
    const std::vector<std::string>& Rows() const { return m_vecRows; }
    const std::set<int>& Selection() const { return m_setSelected; }
    bool IsLoadFileMode() const { return m_bLoadFile; }
    const std::string& Kind() const { return m_strKind; }
    bool HasOCRBox() const override { return true; }
    bool IsOCRChecked() const override { return m_bOCR; }
    bool IsEnabled(unsigned control) const;
    // The destination box: shown or hidden, its entries (display names) and selection (-1 none).
    bool IsDestinationShown() const { return m_bDestinationShown; }
    const std::vector<SCommonNavigationCateogry>& Categories() const { return m_vecCategories; }
    int SelectedDestination() const { return m_nDestination; }
    std::string GetTitleForImport() const override { return m_strTitleForImport; }
    // Whether the batch box is on this page (the batch page's), checked and enabled.
    virtual bool HasBatchBox() const { return false; }

    void SetCategoryList(const std::vector<SCommonNavigationCateogry>& categories) { m_vecCategories = categories; }
    void SetCategoryInCmb(const std::string& name) { m_strPreselected = name; }

    virtual std::string GetFilter() const;
    // Content mode: the template record's file names become the rows. Load-file mode: row 0
    // must open as a load file. An empty list passes.
    bool CollectFiles();
    virtual void UpdateButtons();

protected:
    // Appends rows from an Add selection as this page takes them.
    virtual void AddSelectedFiles(const std::vector<std::string>& paths);
    // The buttons after files were added with Add.
    virtual void AfterFilesAdded();
    // Takes the destination into the title for import and the settings' category.
    unsigned long TakeDestination();
    bool DestinationInUse() const;
    bool RowIs(size_t row, const char* extension) const;
    void UpdateSelectionButtons();

    std::vector<std::string> m_vecRows;
    std::set<int> m_setSelected;
    bool m_bContentFiles = false;
    bool m_bLoadFile = false;
    bool m_bOCR = false;
    bool m_bAdd = true, m_bLoad = true, m_bView = false, m_bRemove = false, m_bUp = false, m_bDown = false;
    bool m_bMoveOn = false;

private:
    bool m_bHideDestination;
    bool m_bDestinationShown = true;
    std::string m_strTitleForImport;
    std::vector<SCommonNavigationCateogry> m_vecCategories;
    std::string m_strPreselected;
    int m_nDestination = -1;
    std::string m_strKind;
};

// The research wizard's first page: a .vbx file finishes from here.
class CResearchFileSelectWizPageLogic : public CDataImportFileSelectWizPageLogic {
public:
    CResearchFileSelectWizPageLogic();
    void OnPageActivated() override;

protected:
    void AfterFilesAdded() override;
};

class CPleadingsFileSelectionPageLogic : public CDataImportFileSelectWizPageLogic {
public:
    CPleadingsFileSelectionPageLogic() : CDataImportFileSelectWizPageLogic("Pleading", false) {}
};
