#pragma once
// A build on a worker thread of its own behind a modal progress dialog. The worker never
// touches a window: every call of its progress sink crosses to the user-interface thread as a
// posted call, and the only state both threads share is the dialog's cancel flag (atomic).
// The dialog's logic lives here; the window (wordindex/wx) only shows it and forwards.
#include "wordindex/client/CSearchClient.h"
#include "wordindex/indexing/CBuildProgress.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

// What the dialog's logic asks of its window.
class ISearchProgressView {
public:
    virtual ~ISearchProgressView() = default;
    virtual void SetRanges(int low, int high) = 0;
    virtual void SetPositions(int file, int overall) = 0;
    virtual void SetStatusText(const std::string& text) = 0;
    virtual void SetDetailText(const std::string& text) = 0;
    virtual void SetCaption(const std::string& text) = 0;
    virtual void EnableCancel(bool enable) = 0;
    // Hides or shows the Cancel button and greys or enables the window menu's Close.
    virtual void ShowCancel(bool show) = 0;
    virtual bool IsShown() = 0;
    // Shows the window centred over its parent, the parent disabled meanwhile.
    virtual void ShowCentred() = 0;
    virtual void EndDialog(bool cancelled) = 0;
};

// The dialog's answers to the build's calls, on the user-interface thread.
class CSearchProgressLogic {
public:
    static constexpr const char* kCaption = "Build Word Index";
    static constexpr const char* kCancelling = " (Canceling Word Index Build...)";

    explicit CSearchProgressLogic(ISearchProgressView& view) : m_view(view) {}

    void OnInit();
    void OnStart(int low, int high);
    void OnStep(int file, int overall);
    void OnComplete();
    void OnStatus(const std::string& text) { m_view.SetStatusText(text); }
    void OnDetail(const std::string& text) { m_view.SetDetailText(text); }
    void OnStop(bool cancelled);
    void OnHideCancel(bool hide);
    // The Cancel button, Escape and the window's Close: ignored while cancelling is hidden.
    void OnCancel();

    // Read by the worker.
    bool CancelRequested() const { return m_bCancelRequested.load(); }
    bool CancelDisabled() const { return m_bCancelDisabled; }
    int Starts() const { return m_nStarts; }

private:
    ISearchProgressView& m_view;
    int m_nStarts = 0;
    int m_nLow = 0, m_nHigh = 0;
    bool m_bCancelDisabled = false;
    std::atomic<bool> m_bCancelRequested{false};
};

// Posts a call to the user-interface thread; false when it cannot.
using UIPoster = std::function<bool(std::function<void()>)>;

// The sink the worker's build reports to: each call posted to the dialog's logic, which a
// closed dialog no longer receives. Step answers the cancel flag at once.
class CSearchProgress : public CBuildProgress {
public:
    CSearchProgress(std::weak_ptr<CSearchProgressLogic> dialog, UIPoster post)
        : m_dialog(std::move(dialog)), m_post(std::move(post))
    {
    }
    void Start(int low, int high) override;
    void Step(int filePosition, int overallPosition, bool& cancelled) override;
    void Complete() override;
    void SetStatus(const std::string& text) override;
    void SetDetail(const std::string& text) override;
    void Stop(bool cancelled) override;
    void HideCancel(bool hide) override;

private:
    void Post(std::function<void(CSearchProgressLogic&)> call);
    std::weak_ptr<CSearchProgressLogic> m_dialog;
    UIPoster m_post;
};

class CBuildSearchUI;

// The modal window of a threaded build: its logic, and a modal loop that runs until the logic
// ends it. When it initialises it hands its logic to StartWorker.
class IBuildProgressDialog {
public:
    virtual ~IBuildProgressDialog() = default;
    virtual std::shared_ptr<CSearchProgressLogic> GetLogic() = 0;
    virtual void RunModal() = 0;
};

class CBuildSearchUI {
public:
    // Makes the dialog for a run (null when it cannot be made); the dialog posts through post.
    using DialogFactory = std::function<std::unique_ptr<IBuildProgressDialog>(CBuildSearchUI& ui)>;

    CBuildSearchUI(DialogFactory factory, UIPoster post) : m_factory(std::move(factory)), m_post(std::move(post)) {}
    virtual ~CBuildSearchUI();
    CBuildSearchUI(const CBuildSearchUI&) = delete;
    CBuildSearchUI& operator=(const CBuildSearchUI&) = delete;

    // Shows the dialog modally while the worker builds; the build's result. A dialog that
    // cannot be made answers ESCR_INVALID_ARGUMENT without a build.
    ESCResult Run(CSearchClient* client, unsigned count, const CDocumentDir* folders, const char* noiseWordFile,
                  int rebuildAll, TLookupTable<SSortWordIndexRow>* sortTable);
    // Without folders: the build refuses with 1.
    ESCResult Run(CSearchClient* client, const char* text, TLookupTable<SSortWordIndexRow>* sortTable);

    // Called by the dialog as it initialises.
    virtual void StartWorker(std::shared_ptr<CSearchProgressLogic> logic);

    // The worker's pause before it builds, 500 ms; tests shorten it.
    void SetStartDelay(int milliseconds) { m_nStartDelay = milliseconds; }

private:
    DialogFactory m_factory;
    UIPoster m_post;
    std::thread m_worker;
    CSearchClient* m_pClient = nullptr;
    unsigned m_nCount = 0;
    const CDocumentDir* m_pFolders = nullptr;
    std::string m_strNoiseWords;
    bool m_bNoiseWords = false;
    int m_nRebuild = 0;
    TLookupTable<SSortWordIndexRow>* m_pSortTable = nullptr;
    std::atomic<int> m_nResult{ESCR_OK};
    int m_nStartDelay = 500;
};
