#pragma once
// The content import wizards the host builds: documents (CDataImportWizardLogic), published
// content with transcript links (CPubDataImportWizardLogic), research, pleadings and key facts.
// Each decides its data type, its first page and property page, and hands the host's lists to
// its pages. The host builds one, sets its lists, calls its Init, shows it
// (wizard/wx/pages/CWizardSheet.h) and reads GetData().
#include "wizard/pages/CContentWizardLogic.h"

#include <memory>
#include <string>
#include <vector>

class CDataImportFileSelectWizPageLogic;
class CDataImportFilePropertiesWizPageLogic;
class CTranscriptLinkPageLogic;
class CKeyFactOpenFilePageLogic;

class CDataImportWizardLogic : public CContentWizardLogic {
public:
    CDataImportWizardLogic(IContentPropertySettings* settings, std::shared_ptr<IItemDataGroupDlgFn> groupFn,
                           ICharacterCache* cache, ICharacterCtlr* controller, bool characterOption, bool batch,
                           std::shared_ptr<ICustPropDefCollection> custPropDefs);
    // With the load file and its configuration handed in on the host's command line.
    CDataImportWizardLogic(IContentPropertySettings* settings, const char* autoLoadFile, const char* configFile,
                           std::shared_ptr<IItemDataGroupDlgFn> groupFn, ICharacterCache* cache,
                           ICharacterCtlr* controller, bool characterOption, bool batch,
                           std::shared_ptr<ICustPropDefCollection> custPropDefs);
    // With the files handed in on the command line (kept as the auto-add list, not copied).
    CDataImportWizardLogic(IContentPropertySettings* settings, std::vector<std::string>& files,
                           std::shared_ptr<IItemDataGroupDlgFn> groupFn, ICharacterCache* cache,
                           ICharacterCtlr* controller, bool characterOption, bool batch,
                           std::shared_ptr<ICustPropDefCollection> custPropDefs);

    // The first page (the batch page with the kind and the flag when batch), the property page,
    // the mapping page, then the sheet's pages.
    virtual void Init(const std::string& kind, bool hideDestination);
    using CWizardSheetLogic::Init;
    virtual int GetDocPropertyOptions() const { return 0; }
    CKestrinDataTypes::DataType GetContentImportDataType() const override { return CKestrinDataTypes::eDocument; }
    void OnInitDialog() override;

    CDataImportFileSelectWizPageLogic* GetFileSelectPropsPage() const;
    CDataImportFilePropertiesWizPageLogic* GetPropsPage() const;
    bool IsBatch() const { return m_bBatch; }

    void SetTypeList(std::vector<std::string> types);
    void SetCategorylist(std::vector<SCommonNavigationCateogry> categories);
    void SetCategoryInCmb(const std::string& name);

protected:
    bool m_bBatch;
};

class CPubDataImportWizardLogic : public CDataImportWizardLogic {
public:
    CPubDataImportWizardLogic(IContentPropertySettings* settings, ICharacterCache* cache, ICharacterCtlr* controller,
                              bool characterOption, bool transcriptLinks, int docPropertyOptions);

    // The transcript link page when links are wanted, then the document wizard's pages.
    virtual void Init(bool hideDestination);
    int GetDocPropertyOptions() const override { return m_nDocPropertyOptions; }
    CTranscriptLinkPageLogic* GetTransLinkPage() const;

    void SetAuthorList(std::vector<std::string> authors);
    void SetRecipientList(std::vector<std::string> recipients);
    // Lists of fewer than two entries are ignored.
    void SetTranscriptList(std::vector<std::string> names);
    void SetTranscriptIDList(std::vector<std::string> ids);

private:
    using CDataImportWizardLogic::Init;
    bool m_bTranscriptLinks;
    int m_nDocPropertyOptions;
};
