// SqlPasswordAssist: composes enciphered database or remote-access credentials as a
// registration file.
#include "fileutil/wx/WxMessageBox.h"
#include "fileutil/wx/WxUIServices.h"
#include "tools/wx/CSqlPasswordAssistDlg.h"

#include <wx/app.h>

#include <cstdio>
#include <cstring>

namespace {

class CSqlPasswordAssistApp : public wxApp {
public:
    bool OnInit() override
    {
        SetAppName("SqlPasswordAssist");
        SetUIServices(&m_ui);
        CSqlPasswordAssistLogic logic;
        {
            const CWxMessageBoxes boxes;
            CSqlPasswordAssistDlg dialog(logic);
            dialog.ShowModal();
        }
        SetUIServices(nullptr);
        return false;
    }

private:
    CWxUIServices m_ui;
};

} // namespace

wxIMPLEMENT_APP_NO_MAIN(CSqlPasswordAssistApp);

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--help") == 0) {
            std::puts("SqlPasswordAssist: composes enciphered SQL Server or RAS credentials as a .reg file.");
            return 0;
        }
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        std::fputs("SqlPasswordAssist needs a display (DISPLAY or WAYLAND_DISPLAY).\n", stderr);
        return 1;
    }
    return wxEntry(argc, argv);
}
