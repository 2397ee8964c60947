#pragma once
// The dialogs the import wizards' pages open, as the pages need them answered: the file
// choosers and the two small question dialogs. The wizard window installs its toolkit's
// (wizard/wx/pages/CWxWizardDialogs.h); tests install scripted answers. Message boxes, the cursor and
// opening a file with its application go through IUIServices.
#include <functional>
#include <string>
#include <vector>

class IWizardDialogs {
public:
    // Checks a selection: false with the reason when it is refused.
    using SelectionRule = std::function<bool(const std::vector<std::string>& paths, std::string& error)>;

    virtual ~IWizardDialogs() = default;
    // Files to add ("description|patterns|..." filter). A rule given is applied to the chosen
    // selection and the chooser opens again with its reason until the selection passes or the
    // person cancels. False when cancelled.
    virtual bool ChooseFiles(const std::string& filter, bool multiple, const SelectionRule& rule,
                             std::vector<std::string>& paths) = 0;
    // One file to open starting in the folder; filterIndex receives the chosen filter's number
    // counting from 1. False when cancelled.
    virtual bool ChooseFile(const std::string& filter, const std::string& folder, std::string& path,
                            int& filterIndex) = 0;
    // The name of a load-file format to save (the save-name dialog); false when cancelled.
    virtual bool AskFormatName(std::string& name) = 0;
    // The data validation question: 2 Finish, 1 Modify.
    virtual int AskDataValidation(const std::string& message) = 0;
};
