#pragma once
// What logic below the windows asks of the person's user interface. The program installs its
// implementation (over the GUI toolkit) at start; tests install a scripted one.
#include "fileutil/progress/IProgress.h"
#include "fileutil/files/XMessageBox.h"

#include <functional>
#include <memory>
#include <string>

enum class UICursor { Arrow, Wait };

// A modeless progress window over the main window. Its bar does not move once Cancel was
// pressed. Destroying the object closes the window.
class IProgressWindow : public uicore::IProgress {
public:
    virtual void SetCaption(const std::string& text) = 0;
    virtual void SetRange(int lower, int upper) = 0;
    virtual void SetPos(int position) = 0;
    // The one status line (both status operations of the progress face set it too).
    virtual void SetStatus(const std::string& text) = 0;
    virtual void Show(bool shown) = 0;
    virtual bool IsCancelled() = 0;
};

class IUIServices {
public:
    virtual ~IUIServices() = default;
    // Whether the application has a main window now.
    virtual bool HasMainWindow() = 0;
    // Sets the cursor as the main window's class cursor and as the current cursor.
    virtual void SetCursor(UICursor cursor) = 0;
    // Shows a message box (XMB_ flags) and answers the button pressed (XID_); helpId 0 for none.
    virtual int MessageBox(const std::string& text, unsigned flags, unsigned helpId) = 0;
    // Lets the person choose a folder (or, with computers, a computer on the network); false
    // when cancelled, leaving the path unchanged.
    virtual bool BrowseForFolder(std::string& path, const char* title, bool computers) = 0;
    // Queues the call to run on the UI thread and returns at once; any thread may post. False
    // when there is no UI thread to run it (the call is dropped).
    virtual bool PostToUIThread(std::function<void()> call) = 0;
    // Opens a progress window over the main window, its Cancel button reading cancelText,
    // shown or hidden. Null when none can be shown (no main window, or a user interface
    // without progress windows); callers then report progress nowhere. UI thread only.
    virtual std::unique_ptr<IProgressWindow> OpenProgressWindow(const std::string& cancelText, bool shown)
    {
        (void)cancelText;
        (void)shown;
        return nullptr;
    }
    // Opens the file with its default application; false when it cannot (a user interface
    // without applications answers false).
    virtual bool OpenWithDefaultApplication(const std::string& path)
    {
        (void)path;
        return false;
    }
    // Puts the text on the clipboard as plain text; false when it cannot (a user interface
    // without a clipboard answers false).
    virtual bool CopyTextToClipboard(const std::string& text)
    {
        (void)text;
        return false;
    }
};

// The installed services, or null when none is (then nothing is shown).
IUIServices* GetUIServices();
// Installs the services (not owned); null removes them.
void SetUIServices(IUIServices* services);

// The text as a message box shows it: a word in the "\\server\share" form is glued together
// with word joiners (U+2060, shown as nothing), so that the toolkit's line wrapping never cuts
// it (it would break between the two leading backslashes). Everything else stays as it is.
std::string MessageBoxDisplayText(const std::string& text);
