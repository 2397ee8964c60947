// The owner lists of the case dialogs with 100, 10,000 and 100,000 users: the annotation owner
// dialog made, filled and shown until the toolkit has drawn it, and one letter typed into its Find
// box, against the same dialog with 100 users. Within 2× of 100 users is the aim: the list is
// virtual, so the cost follows the rows shown. Needs a display (run under xvfb-run).
#include "benchmarks/support/Timing.h"
#include "qvadmin/wx/base/CFindList.h"
#include "qvadmin/wx/cases/CImportChoiceDlgs.h"

#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/textctrl.h>

#include <cstdio>
#include <vector>

namespace {

std::vector<ImportChoice::SOwnerChoice> Users(int count)
{
    std::vector<ImportChoice::SOwnerChoice> users;
    users.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        users.push_back({QVFC::LIdent(uint32_t(i + 1)), "Last" + std::to_string(i) + ", First" + std::to_string(i)});
    return users;
}

wxFrame* g_frame = nullptr;

void BM_OwnerDialogShown(benchmark::State& state)
{
    const auto users = Users(int(state.range(0)));
    for (auto _ : state) {
        // The caller hands over the list it loaded, as a load does; making that copy is not the
        // dialog's work.
        state.PauseTiming();
        auto list = users;
        state.ResumeTiming();
        // The logic sorts the owners; the window shows the logic its caller keeps.
        CSelectAnnoOwnerDlgLogic logic(std::move(list));
        auto* dialog = new CSelectAnnoOwnerDlg(logic, g_frame);
        dialog->Show();
        dialog->Update();
        wxTheApp->Yield(true);
        benchmark::DoNotOptimize(dialog);
        dialog->Destroy();
        wxTheApp->Yield(true);
    }
    state.counters["users"] = double(state.range(0));
}

void BM_OwnerFindOneLetter(benchmark::State& state)
{
    CSelectAnnoOwnerDlgLogic logic(Users(int(state.range(0))));
    auto* dialog = new CSelectAnnoOwnerDlg(logic, g_frame);
    dialog->Show();
    wxTheApp->Yield(true);
    auto* list = dynamic_cast<CFindList*>(dialog->FindWindow(1039));
    bool odd = false;
    for (auto _ : state) {
        // "9" and back: every name is tested against the text each time.
        list->FindBox()->SetValue(odd ? "" : "9");
        odd = !odd;
        list->Update();
        wxTheApp->Yield(true);
    }
    dialog->Destroy();
    wxTheApp->Yield(true);
}

} // namespace

BENCHMARK(BM_OwnerDialogShown)->Arg(100)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OwnerFindOneLetter)->Arg(100)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // The toolkit sees the program's name only: the options are the benchmark library's.
    int toolkitArgc = 1;
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(toolkitArgc, argv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "owner_list_bench needs a display: run it under xvfb-run\n");
        return 1;
    }
    g_frame = new wxFrame(nullptr, wxID_ANY, "Owner lists");
    g_frame->Show();
    const int status = benchsupport::RunBenchmarks(argc, argv);
    g_frame->Destroy();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return status;
}
