#pragma once
// What the program hosting the import wizards implements for them: its settings and choices
// (IContentPropertySettings), its content-group dialog (IItemDataGroupDlgFn), optionally a check
// of each file the batch page adds (IWizardFileValidate), and its case's persons: the name
// lists the property pages offer (ICharacterCache) and where typed names are registered (the
// case's ICharacterCtlr, kestrindb/core/CaseEventServices.h). Also the host's record of a
// navigation category.
#include "kestrindb/core/CaseEventServices.h"
#include "kestrindb/core/KestrinDataTypes.h"

#include <list>
#include <map>
#include <string>

class CLoadFileDataStore;

class IContentPropertySettings {
public:
    virtual ~IContentPropertySettings() = default;
    // The store whose formats the load-file manager offers.
    virtual CLoadFileDataStore& GetLoadFileDataStore() = 0;
    // Whether the person may change the OCR choice of an image item.
    virtual bool AllowOCREdit() = 0;
    virtual bool GetDefaultOCR() = 0;
    // Told the OCR choice of a finished import.
    virtual void SetDefaultOCR(bool ocr) = 0;
    // The navigation category that receives the import.
    virtual unsigned long GetNavCategoryID() = 0;
    virtual void SetNavCategoryID(unsigned long id) = 0;
};

class IItemDataGroupDlgFn {
public:
    virtual ~IItemDataGroupDlgFn() = default;
    // Shows the host's group dialog for the item (0: content not in the case yet); the dialog
    // edits the id list. 1 when the person confirmed it.
    virtual int ShowDialog(unsigned long itemId, CKestrinDataTypes::DataType type, std::string title,
                           std::list<unsigned long>& groupIds, bool groupsChosen, void* parent) = 0;
    // False hides every Groups button.
    virtual bool IsAvailable() = 0;
};

// For wizards without groups.
class CNoItemDataGroupDlgFn : public IItemDataGroupDlgFn {
public:
    int ShowDialog(unsigned long, CKestrinDataTypes::DataType, std::string, std::list<unsigned long>&, bool,
                   void*) override
    {
        return 2;
    }
    bool IsAvailable() override { return false; }
};

class IWizardFileValidate {
public:
    virtual ~IWizardFileValidate() = default;
    // Whether the file the person is adding is accepted (the host may explain a refusal itself).
    virtual bool ValidateFile(std::string& path, void* window) = 0;
};

// The case's persons: (name, ID) lists the name boxes merge and offer.
class ICharacterCache {
public:
    virtual ~ICharacterCache() = default;
    virtual void GetPersonNames(std::map<std::string, long>& names) = 0;
    virtual void GetOrganizationNames(std::map<std::string, long>& names) = 0;
    virtual void GetAliasNames(std::map<std::string, long>& names) = 0;
    virtual void GetOtherNames(std::map<std::string, long>& names) = 0;
};


// The host's record of a navigation category.
struct SCommonNavigationCateogry {
    std::string key; // the host's; the pages do not use it
    std::string name;
    unsigned long id = 0;
};
