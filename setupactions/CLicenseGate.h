#pragma once
// The licence-agreement gate: LicenseViewed is set once the agreement's last line has been in
// view of the dialog's rich-edit control, and removed while it has not.
#include "platform/msi/MsiQuery.h"

#include <string>

// What the gate asks of the installer's dialog.
class IEulaWindowProbe {
public:
    virtual ~IEulaWindowProbe() = default;
    // Finds the top-level window of that title.
    virtual bool FindDialog(const std::string& title) = 0;
    // Finds the dialog's first child of the class "RichEdit20W".
    virtual bool FindRichEdit() = 0;
    virtual long LineCount() = 0;
    virtual long FirstVisibleLine() = 0;
};

// No installer dialog exists on Linux and no toolkit here reads another program's controls:
// this probe finds no window, so the gate opens after its error line.
class CNoEulaWindowProbe : public IEulaWindowProbe {
public:
    bool FindDialog(const std::string&) override { return false; }
    bool FindRichEdit() override { return false; }
    long LineCount() override { return 0; }
    long FirstVisibleLine() override { return 0; }
};

class CLicenseGate {
public:
    explicit CLicenseGate(IEulaWindowProbe& probe) : m_probe(probe) {}
    // Runs the gate on the stored installer handle; always 0.
    UINT Check();

private:
    void Open();
    IEulaWindowProbe& m_probe;
};
