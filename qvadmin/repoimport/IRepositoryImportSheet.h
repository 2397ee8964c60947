#pragma once
// What the repository page and the case page of the repository import wizard ask of its sheet
// (CImportRepositoryPropertySheet): the builders of both repositories, whether the case page
// reloads its list, and the wizard's buttons.
#include "foundation/text/TPtr.h"
#include "qvadmin/repoimport/CWiCaseSelection.h"
#include "repositorydb/model/QvdbRepository.h"

class IRepositoryImportSheet : public IWordIndexImportSheet {
public:
    using Builder = QVFC::TPtr<QVDB::IFactoryBuilder>;

    // The open repository's builder, and the old repository's once the first page connected.
    virtual Builder& GetTargetBuilder() = 0;
    virtual Builder& GetSourceBuilder() = 0;
    // Shuts the previous source builder down first.
    virtual void SetSourceBuilder(Builder source) = 0;
    // Set when the repository page was shown: the case page loads its list when it next opens.
    virtual bool GetReloadCases() const = 0;
    virtual void SetReloadCases(bool reload) = 0;
    // The repository page's selection changed: Next is offered with a selected row.
    virtual void UpdateButtons() = 0;
};
