#pragma once
// The research, pleading and key-fact import wizards (see CDataImportWizardLogic.h).
#include "wizard/pages/CDataImportWizardLogic.h"

class CDataImportResearchPropertiesPageLogic;
class CPleadingsPropsWizPageLogic;

// Research: the Vorbex wizard of research results among them.
class CResearchWizardLogic : public CContentWizardLogic {
public:
    CResearchWizardLogic(IContentPropertySettings* settings, std::shared_ptr<IItemDataGroupDlgFn> groupFn, bool batch,
                         std::shared_ptr<ICustPropDefCollection> custPropDefs);
    // With batch the paths are kept (copied) as the auto-add list; without, they become the
    // template record's file names.
    CResearchWizardLogic(IContentPropertySettings* settings, const std::vector<std::string>& files,
                         std::shared_ptr<IItemDataGroupDlgFn> groupFn, bool batch,
                         std::shared_ptr<ICustPropDefCollection> custPropDefs);
    CResearchWizardLogic(IContentPropertySettings* settings, const char* autoLoadFile, const char* configFile,
                         std::shared_ptr<IItemDataGroupDlgFn> groupFn, bool batch,
                         std::shared_ptr<ICustPropDefCollection> custPropDefs);

    void Init() override;
    CKestrinDataTypes::DataType GetContentImportDataType() const override { return CKestrinDataTypes::eResearch; }
    void OnInitDialog() override;
    CDataImportResearchPropertiesPageLogic* GetPropsPage() const;
    void SetTypeList(std::vector<std::string> types);
    void SetAuthorList(std::vector<std::string> authors);
    bool IsBatch() const { return m_bBatch; }

private:
    bool m_bBatch;
    std::vector<std::string> m_vecAutoAdd;
};

class CPleadingsImportWizardLogic : public CDataImportWizardLogic {
public:
    using CDataImportWizardLogic::CDataImportWizardLogic;

    // The first page (the batch page with the kind when batch), the pleading property page,
    // the mapping page, then the sheet's pages.
    virtual void Init(const std::string& kind);
    CKestrinDataTypes::DataType GetContentImportDataType() const override { return CKestrinDataTypes::ePleading; }
    void OnInitDialog() override;

private:
    using CDataImportWizardLogic::Init;
};

class CKeyFactImportWizardLogic : public CContentWizardLogic {
public:
    CKeyFactImportWizardLogic(IContentPropertySettings* settings, std::shared_ptr<ICustPropDefCollection> custPropDefs);

    // The open-file page and the mapping page in key-fact mode; the delimiter page is made but
    // not shown (key facts are comma-separated with double quotes).
    void Init() override;
    CKestrinDataTypes::DataType GetContentImportDataType() const override
    {
        return static_cast<CKestrinDataTypes::DataType>(21);
    }
    void OnInitDialog() override;
    CKeyFactOpenFilePageLogic* GetOpenFilePage() const;
    // The key-fact wizard has no property page: these change nothing.
    void SetTypeList(std::vector<std::string>) {}
    void SetAuthorList(std::vector<std::string>) {}

private:
    std::shared_ptr<CWizardPageLogic> m_pOpenFilePage;
};
