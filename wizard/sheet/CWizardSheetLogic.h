#pragma once
// The common base of the import wizards: the navigation and page set of CQVWizardSheetLogic
// with what the wizards share (CWizardSheetModel: the finished records, the load-file manager,
// the Dossane data), the wizard's pages (the first page, the property page, the two load-file
// pages, the transcript link page), the template record of new items, the host's settings and
// group dialog, the command-line imports and the file tests of content files.
//
// Run: the host builds a concrete wizard (CDataImportWizardLogic, ...), sets its lists, calls
// its Init, shows it (wizard/wx/pages/CWizardSheet.h; OnInitDialog starts it) and reads GetData().
#include "wizard/loadfile/CDataImportData.h"
#include "wizard/sheet/CQVWizardSheetLogic.h"
#include "wizard/sheet/CWizardPageLogic.h"
#include "wizard/sheet/CWizardSheetModel.h"
#include "wizard/controls/ContentFileKinds.h"
#include "wizard/sheet/WizardHostInterfaces.h"

#include <list>
#include <memory>
#include <string>
#include <vector>

class CLoadFileContentProcessor;
class IWizardDialogs;

class CWizardSheetLogic : public CQVWizardSheetLogic, public CWizardSheetModel, public IWizardRecordsSite {
public:
    static constexpr unsigned kGroupsButton = 4064;

    // The processor belongs to the concrete wizard and outlives the sheet's use of it; the
    // settings and the group function stay the host's. Either may be null.
    CWizardSheetLogic(CLoadFileContentProcessor& processor, IContentPropertySettings* settings,
                      std::shared_ptr<IItemDataGroupDlgFn> groupFn);
    ~CWizardSheetLogic() override;

    // The pages: the delimiter and mapping pages made when absent (CreateLoadFilePages), then
    // the first page, the property page, the two load-file pages and the transcript link page.
    virtual void Init();
    // Every page but the first, then the property page (when asked for and there is one) and
    // the transcript link page.
    virtual void SetupContentAddPages(bool withProperties);
    // Every page but the first, then the delimiter and mapping pages.
    void SetupLoadFilePages() override;
    virtual CKestrinDataTypes::DataType GetContentImportDataType() const = 0;
    // The groups button: the host's dialog over the chosen group ids.
    virtual void OnBnClickedGroups();
    // Starts the wizard on its first page, then runs the command-line imports.
    virtual void OnInitDialog();

    bool NeedsPropPageDisplayed() const override;
    // Whether the sheet shows its "&Groups..." button.
    bool HasGroupsButton() const;

    void ClearAndSetData(const CDataImportData& record);
    CDataImportData& GetAddImportData() { return m_addImportData; }
    IContentPropertySettings* GetContentPropertySettings() const { return m_pSettings; }
    std::vector<std::string>* GetAutoAddFileList() const { return m_pAutoAddFiles; }
    const std::string* GetAutoLoadfile() const { return m_bAutoLoad ? &m_strAutoLoadFile : nullptr; }
    CLoadFileContentProcessor& GetProcessor() { return m_processor; }
    // The settings object as the host's file check, when it is one.
    IWizardFileValidate* GetFileValidateCallback() const;

    // The first page's OCR box; without such a page the settings' default (true without
    // settings).
    bool GetOCRCheck() const;
    // The settings' navigation category; 1 without settings.
    unsigned long GetNavCatID() const;
    // The first page's destination; empty when the first page is not a file-select page.
    std::string GetTitleForImport() const;
    bool IsUsingTranscriptPage() const { return m_pTranscriptPage != nullptr; }
    void SetVBXFlag() { m_bVorbex = true; }
    bool IsVorbexMode() const { return m_bVorbex; }
    // Gives every record and the template record the chosen group ids, when groups were chosen.
    void SetGroups() override;
    void SetDSXLibData() override { CWizardSheetModel::SetDSXLibData(); }
    std::list<unsigned long>& GetGroupIds() { return m_listGroupIds; }
    bool AreGroupsChosen() const { return m_bGroupsChosen; }

    const std::shared_ptr<CWizardPageLogic>& GetFileSelectPage() const { return m_pFileSelectPage; }
    const std::shared_ptr<CWizardPageLogic>& GetPropertiesPage() const { return m_pPropertiesPage; }
    const std::shared_ptr<CWizardPageLogic>& GetDelimPage() const { return m_pDelimPage; }
    const std::shared_ptr<CWizardPageLogic>& GetMapPage() const { return m_pMapPage; }
    const std::shared_ptr<CWizardPageLogic>& GetTranscriptPage() const { return m_pTranscriptPage; }

    // The dialogs the pages open (the window installs its own); may be null.
    void SetDialogs(IWizardDialogs* dialogs) { m_pDialogs = dialogs; }
    IWizardDialogs* Dialogs() const { return m_pDialogs; }
    // Sets the base sheet's property-page option (no property page, the first page finishes).
    void SetPropertyPageOption(bool on) { SetFlagWord(on ? (FlagWord() | 1) : (FlagWord() & ~1)); }
    bool PropertyPageOption() const { return CQVWizardSheetLogic::NeedsPropPageDisplayed(); }

    // ---- file tests (ContentFileKinds.h) ----
    static std::string GetFileExtension(const std::string& path) { return ContentFiles::GetFileExtension(path); }
    static bool IsImageContent(const std::string& path) { return ContentFiles::IsImageContent(path); }
    static bool IsVTContent(const std::string& path) { return !IsImageContent(path); }
    static bool IsMpTIF(const std::string& path) { return ContentFiles::IsMpTIF(path); }

protected:
    // Makes the delimiter and mapping pages that are absent (the concrete wizards know them).
    virtual void CreateLoadFilePages() = 0;
    // Adds the page at the end of the sheet with its caption, help topic and header.
    void AddSheetPage(const std::shared_ptr<CWizardPageLogic>& page);
    void SetAutoAddFileList(std::vector<std::string>* files) { m_pAutoAddFiles = files; }
    void SetAutoLoad(const char* loadFile, const char* configFile);
    void SetGroupFunction(std::shared_ptr<IItemDataGroupDlgFn> fn) { m_pGroupFn = std::move(fn); }

    std::shared_ptr<CWizardPageLogic> m_pFileSelectPage;
    std::shared_ptr<CWizardPageLogic> m_pPropertiesPage;
    std::shared_ptr<CWizardPageLogic> m_pDelimPage;
    std::shared_ptr<CWizardPageLogic> m_pMapPage;
    std::shared_ptr<CWizardPageLogic> m_pTranscriptPage;

private:
    CLoadFileContentProcessor& m_processor;
    IContentPropertySettings* m_pSettings;
    std::shared_ptr<IItemDataGroupDlgFn> m_pGroupFn;
    CDataImportData m_addImportData;
    std::vector<std::string>* m_pAutoAddFiles = nullptr;
    bool m_bAutoLoad = false;
    std::string m_strAutoLoadFile;
    bool m_bConfigFile = false;
    std::string m_strConfigFile;
    std::list<unsigned long> m_listGroupIds;
    bool m_bGroupsChosen = false;
    bool m_bVorbex = false;
    IWizardDialogs* m_pDialogs = nullptr;
};
