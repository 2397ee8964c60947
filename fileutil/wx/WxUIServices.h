#pragma once
// The user-interface services over wxWidgets: message boxes, the main window's cursor, the
// folder picker, the clipboard and the default application of a file. Installed by the program at start (SetUIServices).
#include "fileutil/progress/IUIServices.h"

class CWxUIServices : public IUIServices {
public:
    bool HasMainWindow() override;
    void SetCursor(UICursor cursor) override;
    int MessageBox(const std::string& text, unsigned flags, unsigned helpId) override;
    bool BrowseForFolder(std::string& path, const char* title, bool computers) override;
    bool PostToUIThread(std::function<void()> call) override;
    bool CopyTextToClipboard(const std::string& text) override;
    bool OpenWithDefaultApplication(const std::string& path) override;
};
