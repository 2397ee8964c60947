#pragma once
// The windows of a text import as the converter reaches them: the modeless progress dialog and
// the modal question about a doubtful page. The wx dialogs implement it; the converter links no
// window code. All calls come on the converter's thread, which the dialogs pump while it works.
#include <cstdint>
#include <string>

class IImportDialogs {
public:
    virtual ~IImportDialogs() = default;
    // Disables the owner and shows the progress dialog; false when it cannot be made.
    virtual bool StartProgress(const std::string& path, int startingPage, int linesPerPage) = 0;
    // False once the person pressed Cancel (the dialog is then closed).
    virtual bool UpdateProgress(int page, int line, int pagesFound, int pagesWithoutLineNumbers, uint32_t position,
                                uint32_t total) = 0;
    // Closes the progress dialog and enables the owner again.
    virtual void EndProgress() = 0;
    // The question dialog; answer comes in preset. Returns the dialog's result: 1 (Ignore),
    // 2 (the second button, Escape or closing), 3 (Cancel Import).
    virtual int Ask(int lastPageNumber, const std::string& message, uint32_t flags, int& answer) = 0;
    // Shows the pending file-system error once.
    virtual void ShowPendingError() = 0;
};
