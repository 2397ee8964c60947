/*
 * Runs an index build on a worker thread while a modal dialog shows its progress. Run stores the
 * arguments and opens the dialog, which calls StartWorker; the worker then builds with a
 * CSearchProgress sink. The sink posts its calls to CSearchProgressLogic, which drives the view,
 * and the logic's stop ends the modal loop. Cancelling travels the other way, as a flag that the
 * sink reads in Step. Run joins the worker before it returns the result.
 */
#include "wordindex/client/CBuildSearchUI.h"

#include "platform/devkitcx/CCXLogger.h"

#include <algorithm>
#include <chrono>

// --- the dialog's logic ---

void CSearchProgressLogic::OnInit()
{
    m_view.SetCaption(kCaption);
    m_view.EnableCancel(true);
    m_bCancelRequested = false;
}

void CSearchProgressLogic::OnStart(int low, int high)
{
    // Starts are counted, and only the first sets the ranges and shows the window. A redundant
    // start still raises the count, so it needs its own stop.
    if (++m_nStarts != 1) {
        CXLOG_REPORT(CXLOG_ERROR, "Redundant call to OnStart");
        return;
    }
    m_nLow = low;
    m_nHigh = high;
    m_view.SetRanges(low, high);
    if (!m_view.IsShown())
        m_view.ShowCentred();
}

void CSearchProgressLogic::OnStep(int file, int overall)
{
    // Positions beyond the range are cut to its top: with a high of 10000, 10050 is shown as
    // 10000.
    m_view.SetPositions(std::min(file, m_nHigh), std::min(overall, m_nHigh));
}

void CSearchProgressLogic::OnComplete()
{
    m_view.SetPositions(m_nHigh, m_nHigh);
    m_view.SetPositions(m_nHigh, m_nLow);
    m_bCancelDisabled = false;
}

void CSearchProgressLogic::OnStop(bool cancelled)
{
    // After two starts the first stop lowers the count to 1 and is only logged; the second reaches
    // 0 and ends the dialog.
    if (--m_nStarts < 1) {
        m_view.EndDialog(cancelled);
        return;
    }
    CXLOG_REPORT(CXLOG_INFO, "Redundant call to OnStop");
}

void CSearchProgressLogic::OnHideCancel(bool hide)
{
    m_view.ShowCancel(!hide);
    m_bCancelDisabled = hide;
}

// Only asks for the cancel: the window stays open until the build reports its stop, and the
// disabled button shows that the request was taken.
void CSearchProgressLogic::OnCancel()
{
    if (m_bCancelDisabled)
        return;
    m_view.SetCaption(std::string(kCaption) + kCancelling);
    m_view.EnableCancel(false);
    m_bCancelRequested = true;
}

// --- the sink ---

void CSearchProgress::Post(std::function<void(CSearchProgressLogic&)> call)
{
    if (!m_post)
        return;
    // The weak pointer is locked when the call runs, not when it is posted, so a call that arrives
    // after the logic is gone does nothing, and the logic stays alive during the call.
    m_post([dialog = m_dialog, call = std::move(call)] {
        if (auto logic = dialog.lock())
            call(*logic);
    });
}

void CSearchProgress::Start(int low, int high)
{
    Post([low, high](CSearchProgressLogic& d) { d.OnStart(low, high); });
}

void CSearchProgress::Step(int filePosition, int overallPosition, bool& cancelled)
{
    Post([filePosition, overallPosition](CSearchProgressLogic& d) { d.OnStep(filePosition, overallPosition); });
    // Read directly rather than posted, because the build needs the answer before Step returns.
    // Once the logic is gone, cancelled keeps the value the caller gave it.
    if (auto logic = m_dialog.lock())
        cancelled = logic->CancelRequested();
}

void CSearchProgress::Complete()
{
    Post([](CSearchProgressLogic& d) { d.OnComplete(); });
}

void CSearchProgress::SetStatus(const std::string& text)
{
    // The text is captured by copy, since the caller's string may be gone when the posted call
    // runs.
    Post([text](CSearchProgressLogic& d) { d.OnStatus(text); });
}

void CSearchProgress::SetDetail(const std::string& text)
{
    Post([text](CSearchProgressLogic& d) { d.OnDetail(text); });
}

void CSearchProgress::Stop(bool cancelled)
{
    Post([cancelled](CSearchProgressLogic& d) { d.OnStop(cancelled); });
}

void CSearchProgress::HideCancel(bool hide)
{
    Post([hide](CSearchProgressLogic& d) { d.OnHideCancel(hide); });
}

// --- the threaded build ---

CBuildSearchUI::~CBuildSearchUI()
{
    // Destroying a std::thread that is still joinable terminates the program, and the worker uses
    // this object's members.
    if (m_worker.joinable())
        m_worker.join();
}

ESCResult CBuildSearchUI::Run(CSearchClient* client, unsigned count, const CDocumentDir* folders,
                              const char* noiseWordFile, int rebuildAll, TLookupTable<SSortWordIndexRow>* sortTable)
{
    // All of this is set before the dialog exists, because the worker reads it without a lock.
    // Client, folders and sort table are kept as bare pointers, which must stay valid until Run
    // returns.
    m_pClient = client;
    m_nCount = count;
    m_pFolders = folders;
    // Kept apart from the text so that a null file name reaches the build as null and not as an
    // empty string.
    m_bNoiseWords = noiseWordFile != nullptr;
    m_strNoiseWords = noiseWordFile ? noiseWordFile : "";
    m_nRebuild = rebuildAll;
    m_pSortTable = sortTable;
    m_nResult = ESCR_OK;
    std::unique_ptr<IBuildProgressDialog> dialog = m_factory ? m_factory(*this) : nullptr;
    if (!dialog) {
        // No window to show the build in: no build ran, which is no success.
        CXLOG_REPORT(CXLOG_ERROR, "CBuildSearchUI::Run - the build's progress dialog could not be made");
        return ESCR_INVALID_ARGUMENT;
    }
    dialog->RunModal();
    // The worker may still be leaving the build; the dialog goes only after it.
    if (m_worker.joinable())
        m_worker.join();
    // The join above must come first, since the worker's sink posts to this dialog's logic.
    dialog.reset();
    return static_cast<ESCResult>(m_nResult.load());
}

ESCResult CBuildSearchUI::Run(CSearchClient* client, const char* text, TLookupTable<SSortWordIndexRow>* sortTable)
{
    return Run(client, 0, nullptr, text, 0, sortTable);
}

void CBuildSearchUI::StartWorker(std::shared_ptr<CSearchProgressLogic> logic)
{
    // One worker at a time: assigning to a thread that is still joinable would terminate the
    // program.
    if (m_worker.joinable())
        return;
    // The weak pointer keeps the worker from prolonging the life of the dialog's logic.
    m_worker = std::thread([this, logic = std::weak_ptr<CSearchProgressLogic>(logic)] {
        std::this_thread::sleep_for(std::chrono::milliseconds(m_nStartDelay));
        CSearchProgress sink(logic, m_post);
        try {
            m_nResult = m_pClient ? m_pClient->BuildIndex(&sink, m_nCount, m_pFolders,
                                                          m_bNoiseWords ? m_strNoiseWords.c_str() : nullptr, m_nRebuild,
                                                          m_pSortTable, true)
                                  : ESCR_DB_NOT_OPEN;
            if (!m_pClient) {
                // Without a build the dialog would wait for a stop that never comes.
                sink.Start(0, 10000);
                // The start raised the count from 0 to 1, so this stop brings it back to 0 and
                // ends the modal loop.
                sink.Stop(false);
            }
        } catch (const std::exception& e) {
            CXLOG_REPORT(CXLOG_ERROR, std::string("CBuildSearchUI - the build failed: ") + e.what());
            m_nResult = ESCR_STORE_FAILED;
        }
    });
}
