#pragma once
// The open or save file dialog of printing ("Save As PDF", "Print to file"), shown through the
// program's file chooser (IAdminWindows::ChooseFile, installed by the windows with
// SetPrintFileChooser): the filter, the initial name and the extension as the dialog takes them,
// and the chosen path, title and extension.
#include <functional>
#include <string>

// bool(save, title, filter "Name|*.ext|...", default extension, path in/out): false when cancelled.
using PrintFileChooser = std::function<bool(bool save, const std::string& title, const std::string& filter,
                                            const std::string& defaultExtension, std::string& path)>;
void SetPrintFileChooser(PrintFileChooser chooser);

constexpr unsigned OFN_READONLY = 0x1;
constexpr unsigned OFN_OVERWRITEPROMPT = 0x2;
constexpr unsigned OFN_HIDEREADONLY = 0x4;
constexpr unsigned OFN_ENABLEHOOK = 0x20;
constexpr unsigned OFN_EXPLORER = 0x80000;
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;

class CFileDialogNoMFC {
public:
    CFileDialogNoMFC(bool openDialog, const char* defaultExtension, const char* initialName, unsigned flags,
                     const char* filter, void* parent = nullptr);
    virtual ~CFileDialogNoMFC() = default;

    // 1 when a file was chosen, 2 otherwise (the path as it was).
    virtual int DoModal();
    std::string GetPathName() const { return m_file; }
    std::string GetFileTitle() const;
    std::string GetFileExt() const;
    void SetTitle(const std::string& title) { m_title = title; }

    // The filter as the system's dialog takes it: every "|" a NUL (so "||" ends the list).
    const std::string& FilterList() const { return m_filterList; }
    unsigned Flags() const { return m_flags; }
    bool IsOpenDialog() const { return m_open; }
    unsigned LastError() const { return m_lastError; }

protected:
    virtual bool OnInitDialog() { return true; }
    virtual unsigned OnShareViolation(const std::string&) { return 0; }
    // 0 accepts the name; anything else asks again.
    virtual int OnFileNameOK() { return 0; }
    virtual void OnLBSelChangedNotify(unsigned, unsigned, unsigned) {}
    virtual void OnInitDone() {}
    virtual void OnFileNameChange() {}
    virtual void OnFolderChange() {}
    virtual void OnTypeChange() {}

private:
    bool m_open;
    std::string m_filterList;
    std::string m_filterText;  // as given, for the chooser
    std::string m_file;        // at most 259 characters
    std::string m_defaultExtension;
    std::string m_title;
    unsigned m_flags;
    void* m_parent;
    unsigned m_lastError = 0;
};
