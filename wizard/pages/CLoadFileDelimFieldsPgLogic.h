#pragma once
// The delimiter page of a load-file import: a known or saved format, or the field delimiter,
// text qualifier and row delimiter typed by hand (a red star beside each text that is no
// marker), a live preview of the file split by them, and saving the three as a named format.
// Everything it edits is the sheet's load-file manager's (the current format name and
// description). The window is wizard/wx/pages/CLoadFileDelimFieldsPg.h.
#include "wizard/loadfile/CLoadFileParser.h"
#include "wizard/sheet/CWizardPageLogic.h"

#include <string>
#include <vector>

class CLoadFileMgr;

// An editable or drop-down combo box as a page model holds it.
struct SComboState {
    std::vector<std::string> entries;
    std::string text;
    // Appends the text unless an entry equals it ignoring case.
    void AddUnique(const std::string& entry);
    int IndexOf(const std::string& entry) const;
};

class CLoadFileDelimFieldsPgLogic : public CWizardPageLogic {
public:
    enum : unsigned { kTemplate = 4003, kFileType = 4043, kFieldDelim = 4044, kTextQual = 4045, kList = 4047,
                      kRowDelim = 4048, kFieldStar = 4058, kQualStar = 4059, kRowStar = 4055, kSave = 4068 };
    static constexpr const char* kInvalidTip =
        "Invalid input is flagged with a red asterisk.\r\nIf you do not use brackets [], what you type must be a "
        "single character.\r\nIf you put characters within brackets [], you can type one digit, two digits, or "
        "three digits.";
    static constexpr int kTipWidth = 600;
    enum EBox { kField = 0, kQualifier = 1, kRow = 2 };

    CLoadFileDelimFieldsPgLogic();

    void OnInitPage() override;
    bool OnSetActiveForward() override { return Activate(); }
    bool OnSetActiveBackward() override { return Activate(); }
    bool OnKillActive() override;
    bool CanMoveNext() override;

    // ---- what the person does ----
    void OnFileTypeChange(const std::string& name);
    // An entry chosen in a delimiter box.
    void OnMarkerChosen(EBox box, const std::string& text);
    // A delimiter box left with what was typed.
    void OnMarkerEdited(EBox box, const std::string& text);
    void OnSaveFileType();

    // ---- state ----
    const SComboState& FileTypes() const { return m_fileTypes; }
    const SComboState& Box(EBox box) const { return m_boxes[box]; }
    bool IsStarShown(EBox box) const { return m_stars[box]; }
    // The control the page asked to take the focus (0 none); asking clears it.
    unsigned TakeFocusRequest();
    const std::vector<std::vector<std::string>>& PreviewRows() const { return m_preview; }
    size_t PreviewColumns() const { return m_nColumns; }

    // Validates the three texts (the stars follow); false when any is no marker.
    bool Validate();
    // Rebuilds the preview from the file (nothing when a text is invalid).
    void Refresh();

    static unsigned BoxControl(EBox box);

private:
    CLoadFileMgr* Manager() const;
    bool Activate();
    void SetMarkersFromBoxes();

    SComboState m_fileTypes;
    SComboState m_boxes[3];
    bool m_stars[3] = {false, false, false};
    unsigned m_nFocus = 0;
    std::vector<std::vector<std::string>> m_preview;
    size_t m_nColumns = 0;
    CLoadFileParser m_parser;
};
