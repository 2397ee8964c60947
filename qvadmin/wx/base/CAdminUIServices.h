#pragma once
// The program's user-interface services: those of the GUI helpers, with the progress window
// of long operations shown as the program's progress dialog.
#include "fileutil/wx/WxUIServices.h"

class CAdminUIServices : public CWxUIServices {
public:
    // Null without a main window. The window has a Cancel button reading cancelText.
    std::unique_ptr<IProgressWindow> OpenProgressWindow(const std::string& cancelText, bool shown) override;
};
