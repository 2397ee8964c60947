// The library's one export. It runs on the host's user-interface thread, inside the host's
// toolkit: it never starts one of its own, and answers false when there is none to show the
// dialog in.
#include "kestrinconverter/wx/Convert.h"

#include "legacyimport/KestrinConvert.h"
#include "kestrinconverter/wx/CConvertProgressDlg.h"
#include "platform/devkitcx/CCXLogger.h"

#include <exception>

#include <wx/app.h>
#include <wx/thread.h>

namespace KestrinConv {

namespace {

// The 5.5x row (0x80000, "Converting Project From 5.5x to 7.0...", 28) joins with its worker.
const SConversionVersion kVersions[] = {
    {0x40000, "Converting Project From 5.0x to 7.0...", 23, &Run50xConversion},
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

extern "C" __attribute__((visibility("default"))) bool Convert(void* parent, uint32_t version, const char* source,
                                                               const char* target)
{
    using namespace KestrinConv;
    const SConversionVersion* row = FindConversionVersion(version);
    if (!row)
        return false;
    if (!source || !target || !*source || !*target) {
        CXLogPPError("Convert() needs a source and a target path.");
        return false;
    }
    if (!wxTheApp || !wxIsMainThread()) {
        CXLogPPError("Convert() runs on the host's user-interface thread, inside its running toolkit.");
        return false;
    }
    try {
        // The worker copies both before it uses them; they live until the dialog is gone.
        const ConversionPaths paths{source, target};
        CConvertProgressDlg dialog(static_cast<wxWindow*>(parent), wxString::FromUTF8(row->title), row->worker,
                                   row->range, &paths, 0);
        dialog.DoModal();
        return dialog.Succeeded();
    } catch (const std::exception& e) {
        CXLogPPErrorF("Convert() failed: %s", e.what());
    } catch (...) {
        CXLogPPError("Convert() failed with an unknown exception.");
    }
    return false;
}
