#pragma once
// The file dialog of every chooser: it takes the program's filters ("CSV File (*.csv)|*.csv||"),
// matches their patterns without regard to case, gives a new file the chosen pair's extension as
// the filter writes it (shown so while choosing, never in the patterns' case-blind form, and
// switched when another pair is chosen),
// starts at the given folder, else the last one used, else the documents folder, and notes the
// folder chosen.
#include <wx/filedlg.h>

#include <string>
#include <vector>

class CWxFileChooser : public wxFileDialog {
public:
    // startPath: a folder, or a file whose folder and name are shown. style: wxFD_* flags.
    CWxFileChooser(wxWindow* parent, const std::string& title, const std::string& startPath,
                   const std::string& filter, long style, const std::string& fallbackExtension = std::string());
    ~CWxFileChooser() override;

    // The chosen file (files) with the extension rule applied; each notes its folder.
    std::string ChosenPath() const;
    std::vector<std::string> ChosenPaths() const;

    // The chooser's filter as the program wrote it.
    const std::string& Filter() const { return m_filter; }

    // Called when the person picks another pair (the toolkit's chooser tells of it).
    void OnFilterChosen();

private:
    // Shows the name as rename makes it of the shown one, with the chosen pair's index.
    void Rename(std::string (*rename)(const std::string& name, const std::string& filter, int index));

    std::string m_filter;
    std::string m_fallback;
    unsigned long m_signal = 0;
    unsigned long m_keySignal = 0;
};
