// The library's one export. Its dialog runs on the host's user-interface thread, inside the
// host's toolkit: it never starts one of its own, and answers false when there is none.
#include "kestrinconverter/wx/Convert.h"

#include "legacyimport/projects/KestrinConvert.h"
#include "kestrinconverter/wx/CConvertProgressDlg.h"
#include "platform/devkitcx/CCXLogger.h"

#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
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
    struct SAnswer {
        std::mutex lock;
        std::condition_variable cv;
        bool done = false;
        bool converted = false;
    };
    struct SFinish {
        explicit SFinish(std::shared_ptr<SAnswer> answer) : answer(std::move(answer)) {}
        SFinish(const SFinish&) = delete;
        SFinish& operator=(const SFinish&) = delete;
        ~SFinish()
        {
            std::lock_guard<std::mutex> hold(answer->lock);
            answer->done = true;
            answer->cv.notify_all();
        }
        std::shared_ptr<SAnswer> answer;
    };
    auto answer = std::make_shared<SAnswer>();
    auto finish = std::make_shared<SFinish>(answer);
    wxTheApp->CallAfter([finish, &row, parent, source, target] {
        const bool converted = RunConversion(row, parent, source, target);
        std::lock_guard<std::mutex> hold(finish->answer->lock);
        finish->answer->converted = converted;
    });
    finish.reset();
    std::unique_lock<std::mutex> wait(answer->lock);
    answer->cv.wait(wait, [&] { return answer->done; });
    return answer->converted;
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
