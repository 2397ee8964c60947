#pragma once
// The wizards' dialogs over wxWidgets: GTK's file chooser (a rule given is applied to the
// returned selection, and the chooser opens again with its reason), the save-name dialog and
// the data validation question.
#include "wizard/sheet/IWizardDialogs.h"

class wxWindow;

class CWxWizardDialogs : public IWizardDialogs {
public:
    explicit CWxWizardDialogs(wxWindow* parent) : m_parent(parent) {}
    bool ChooseFiles(const std::string& filter, bool multiple, const SelectionRule& rule,
                     std::vector<std::string>& paths) override;
    bool ChooseFile(const std::string& filter, const std::string& folder, std::string& path,
                    int& filterIndex) override;
    bool AskFormatName(std::string& name) override;
    int AskDataValidation(const std::string& message) override;

    // A "description|patterns|...|" filter as wxWidgets takes it (no empty pairs at the end).
    static std::string WxFilter(const std::string& filter);

private:
    wxWindow* m_parent;
};
