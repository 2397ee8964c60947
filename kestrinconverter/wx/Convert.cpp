// The library's one export. Its dialog runs on the host's user-interface thread, inside the
// host's toolkit: it never starts one of its own, and answers false when there is none.
#include "kestrinconverter/wx/Convert.h"

#include "legacyimport/projects/KestrinConvert.h"
#include "kestrinconverter/wx/CConvertProgressDlg.h"
#include "fileutil/wx/WxMessageBox.h"
#include "fileutil/wx/WxWindowHelpers.h"
#include "platform/devkitcx/CCXLogger.h"

#include <exception>
#include <string>

#include <wx/app.h>
#include <wx/thread.h>

namespace KestrinConv {

namespace {

const SConversionVersion kVersions[] = {
    {0x40000, "Converting Project From 5.0x to 7.0...", 23, &Run50xConversion},
    {0x80000, "Converting Project From 5.5x to 7.0...", 28, &Run55xConversion},
};

} // namespace

const SConversionVersion* FindConversionVersion(uint32_t version)
{
    for (const SConversionVersion& row : kVersions)
        if (row.version == version)
            return &row;
    return nullptr;
}

} // namespace KestrinConv

namespace {

using namespace KestrinConv;

// The dialog and the conversion, on the user-interface thread.
bool RunConversion(const SConversionVersion& row, wxWindow* parent, const std::string& source,
                   const std::string& target)
{
    // The library's file layer is its own: its texts are shown by the host's toolkit while the
    // dialog is up (the conversion's worker asks through it too).
    const CWxMessageBoxes boxes;
    try {
        // The worker copies both before it uses them; they live until the dialog is gone.
        const ConversionPaths paths{source, target};
        CConvertProgressDlg dialog(parent, wxString::FromUTF8(row.title), row.worker, row.range, &paths, 0);
        dialog.DoModal();
        return dialog.Succeeded();
    } catch (const std::exception& e) {
        CXLogPPErrorF("Convert() failed: %s", e.what());
    } catch (...) {
        CXLogPPError("Convert() failed with an unknown exception.");
    }
    return false;
}

// A call from another thread (Admin's case import runs on a worker of its own): windows live on
// the user-interface thread only, so the dialog runs there and this thread waits for its answer.
// A call the toolkit drops unrun (it is shutting down) answers false.
bool RunConversionOnUIThread(const SConversionVersion& row, wxWindow* parent, const std::string& source,
                             const std::string& target)
{
    bool converted = false;
    return RunOnUIThreadAndWait([&] { converted = RunConversion(row, parent, source, target); }) && converted;
}

} // namespace

extern "C" __attribute__((visibility("default"))) bool Convert(void* parent, uint32_t version, const char* source,
                                                               const char* target)
{
    const SConversionVersion* row = FindConversionVersion(version);
    if (!row)
        return false;
    if (!source || !target || !*source || !*target) {
        CXLogPPError("Convert() needs a source and a target path.");
        return false;
    }
    if (!wxTheApp) {
        CXLogPPError("Convert() shows its dialog in the host's running toolkit, and there is none.");
        return false;
    }
    wxWindow* window = static_cast<wxWindow*>(parent);
    return wxIsMainThread() ? RunConversion(*row, window, source, target)
                            : RunConversionOnUIThread(*row, window, source, target);
}
