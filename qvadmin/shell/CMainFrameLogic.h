#pragma once
// What the main frame decides without a window: the status window of loads (steps shown, hidden
// one second after "Done!" or "Bye bye!"), the document messages 1026 (merge, lost connection,
// queued refreshes), which document is current, the pruning of a menu popup before it opens,
// and which commands are offered while services or a progress dialog say otherwise.
#include "qvadmin/base/CMenuModel.h"

#include <cstdint>
#include <string>

class CAdminDoc;

// The frame's window as its logic drives it.
class IMainFrameWindow {
public:
    virtual ~IMainFrameWindow() = default;
    virtual void SetStatusText(const std::string& text) = 0;   // the status window's line
    virtual void ShowStatusWindow(bool shown) = 0;
    virtual void StartHideTimer(unsigned milliseconds) = 0;    // timer 1, once
    virtual void StopHideTimer() = 0;
    // Whether the document is one of the open ones; a message that names any other is stale.
    virtual bool HasDocument(const CAdminDoc* doc) = 0;
    // The load ended: the document merges what it loaded (CAdminDoc::UpdateEntities).
    virtual void MergeDocument(CAdminDoc& doc) = 0;
    // Closes the document with its window (CAdminDoc::OnCloseDocument, then the page goes).
    virtual void CloseDocument(CAdminDoc& doc) = 0;
};

// The settings and installation facts that prune the menus.
struct SMenuPruning {
    bool revokeCaseAccess = false; // "RevokeCaseAccess" non-zero
    bool updateQvs = false;        // "UpdateQVS" non-zero
    bool userTracking = false;     // "EnableUserTracking" non-zero
    bool hosted = false;           // a hosted installation
    // Read from the program's settings below HKEY_CURRENT_USER and the hosted-firm client.
    static SMenuPruning Current();
};

class CMainFrameLogic {
public:
    static constexpr unsigned kHideDelayMs = 1000;
    // Index of the &Case and Report popups in menu 129.
    static constexpr int kCasePopup = 2, kReportPopup = 5;

    explicit CMainFrameLogic(IMainFrameWindow& window) : m_window(window) {}

    // 1025: a string id of a load step. Returns 1.
    int OnLoadStatus(unsigned stringId);
    // Timer 1: the status window goes.
    void OnHideTimer();
    // 1026: wParam 0 merge, 1 lost connection (61472, then the document closes), 2 the queued
    // refreshes; any other value answers 0. A document that is no longer open is not touched.
    int OnLoadDone(uintptr_t wParam, CAdminDoc* doc);
    // A document closed (its window went): it is current no more.
    void OnDocumentClosed(const CAdminDoc* doc);
    CAdminDoc* GetCurrentDoc() const { return m_pCurrentDoc; }

    // Prunes the popup at that index of the menu bar before it opens.
    static void PrunePopup(CMenuPopup& popup, int index, const SMenuPruning& pruning);
    // The toolbar's buttons less new user in a hosted installation.
    static bool ShowsToolButton(unsigned command, const SMenuPruning& pruning);

    // Whether the command is offered: none while a progress dialog is up (no command is
    // re-entered from its pump); repository management's commands only when its services are
    // installed; the list import only once its wizard exists.
    static bool IsCommandEnabled(unsigned command, bool progressBusy);

private:
    IMainFrameWindow& m_window;
    CAdminDoc* m_pCurrentDoc = nullptr;
};
