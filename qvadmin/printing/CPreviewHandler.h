#pragma once
// The base of printable documents that the print preview asks for page counts, page numbers and
// page drawings: every question answered with a default, the margins kept in line with the
// printer, margins mirrored for back sides of duplex pages, the message sink and the listeners
// of a print job (status texts, values, the end).
#include "images/objects/PDFDecoratorMgr.h"
#include "qvadmin/printing/CFolderPicker.h"
#include "qvadmin/printing/CTxFonts.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CBasePS;

// The message boxes of a handler: owned by a window when one is set.
class CPreviewHandlerMessageUI {
public:
    explicit CPreviewHandlerMessageUI(void* owner = nullptr) : m_owner(owner) {}
    virtual ~CPreviewHandlerMessageUI() = default;
    // XMB_ style; answers the XID_ button.
    virtual int ShowMessage(void* window, const std::string& text, const std::string& caption, unsigned type);
    void* Owner() const { return m_owner; }

private:
    void* m_owner;
};

// A listener of a print job's document source; to the PDF decorators it is a document entry.
class IPreviewListener : public QvImage::IPDFDecoratedDocument {
public:
    virtual ~IPreviewListener() = default;
    virtual void OnStatusText(const std::string& text) = 0;
    virtual void OnValue(int value) = 0;
    virtual void OnFinished() = 0;
    virtual void OnOther(int value) = 0;
};

class CPreviewHandler : public CTxFonts {
public:
    CPreviewHandler(CBasePS* fullSize = nullptr, CBasePS* wordIndex = nullptr, CBasePS* dictionary = nullptr,
                    CBasePS* coverPage = nullptr);
    ~CPreviewHandler() override;

    virtual bool GetApplyMargins() const { return m_applyMargins; }
    virtual void SetApplyMargins(bool apply) { m_applyMargins = apply; }
    virtual void Refresh() {}
    virtual uint16_t GetPageNumberForIndex(int index) const { return static_cast<uint16_t>((index & 0xFFFF) + 1); }
    virtual int GetValue() const { return m_value; }
    virtual void SetValue(int value) { m_value = value; }
    virtual int GetPrintSetupKind() const { return m_printSetupKind; }
    virtual void SetZoom(double) {}
    virtual const char* GetDocumentName() const { return nullptr; }
    virtual double GetPrinterResolution() const { return 0.0; }
    virtual int CanPrint() const { return 1; }
    virtual int GetToolbarFlag() const { return 0; }
    virtual int DoCommand(int) { return 0; }
    virtual int PaginateContexts(gdi::HDC, gdi::HDC) { return 0; }
    virtual int Paginate(void* window, gdi::HDC screen, gdi::HDC printer, bool duplexActive);
    virtual void SetDCOrientation(gdi::HDC dc, bool portrait);
    virtual bool DrawPage(gdi::HDC reference, gdi::HDC draw, int pageIndex, double zoom, bool backSide)
    {
        return false;
    }
    virtual void ReleasePreview() {}
    virtual int GetFirstPageNumber() const { return 1; }
    virtual int GetLastPageNumber(int count) const { return count == 0 ? 0xFFFF : count; }
    virtual int GetPageIndex(int number) const { return number - 1; }
    virtual bool HasZoomState() const { return false; }
    virtual bool GetZoomState() const { return false; }
    virtual void BestFit() {}
    virtual void ZoomIn() {}
    virtual void ZoomOut() {}

    // The printing rectangle for a drawing context, with the margins kept at or beyond its
    // unprintable border (asked once, adjusted when so chosen, the setup saved).
    void CalcPrintRect(gdi::HDC draw, int extraLeft, int extraRight, CBasePS& setup, RECT& pageRect,
                       RECT& printRect);
    // The back side: the rectangle's edges move by the margins' difference and the margins
    // (and, when asked, the page-number position) swap.
    void MirrorMargins(gdi::HDC draw, CBasePS& setup, RECT& printRect);

    void SetAskMargins(bool ask) { m_askMargins = ask; }
    bool GetAdjustMargins() const { return m_adjustMargins; }
    void SetAdjustMargins(bool adjust) { m_adjustMargins = adjust; }
    void SetMessageSink(std::shared_ptr<CPreviewHandlerMessageUI> sink) { m_sink = std::move(sink); }
    const std::shared_ptr<CPreviewHandlerMessageUI>& MessageSink() const { return m_sink; }
    void SetChangedCallback(std::function<void(void*)> callback, void* data)
    {
        m_changed = std::move(callback);
        m_changedData = data;
    }
    void NotifyChanged()
    {
        if (m_changed)
            m_changed(m_changedData);
    }

    // A folder choice of the document: through its own picker when it has one, else through a
    // picker made for this one choice over the owner window.
    void SetFolderPicker(std::unique_ptr<CFolderPicker> picker) { m_folderPicker = std::move(picker); }
    CFolderPicker* GetFolderPicker() const { return m_folderPicker.get(); }
    bool ChooseFolder(std::string& path, void* owner)
    {
        return m_folderPicker ? m_folderPicker->Browse(path) : CFolderPicker(owner).Browse(path);
    }

    // Listeners, notified in list order.
    void AddListener(std::shared_ptr<IPreviewListener> listener) { m_listeners.push_back(std::move(listener)); }
    const std::vector<std::shared_ptr<IPreviewListener>>& Listeners() const { return m_listeners; }
    void NotifyStatusText(const std::string& text);
    void NotifyListenersValue(int value);
    void NotifyFinished();
    void NotifyOther(int value);

protected:
    // The cover-page setup the handlers read and adjust.
    CBasePS* CoverSetup() const;
    int32_t m_printSetupKind = -1;
    gdi::HDC m_reference = nullptr;
    gdi::HDC m_draw = nullptr;

private:
    int m_value = 0;
    bool m_askMargins = false;
    bool m_adjustMargins = true;
    std::shared_ptr<CPreviewHandlerMessageUI> m_sink;
    bool m_applyMargins = true;
    std::function<void(void*)> m_changed;
    void* m_changedData = nullptr;
    std::unique_ptr<CFolderPicker> m_folderPicker;
    std::vector<std::shared_ptr<IPreviewListener>> m_listeners;
};
