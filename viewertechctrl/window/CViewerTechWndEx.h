#pragma once
// The viewer window that also owns the document's page information and word information, built
// from the same file through the filter's export when the file is viewed. With them installed the
// window's text operations read the word information and its page operations the page
// information; it copies a selection with its citation. Content creation views a file in one,
// waits for it, asks UsesPageInformation and closes the file again.
#include <functional>
#include <memory>
#include <string>

#include "viewertechctrl/window/CViewerTechWnd.h"

class IViewerTechWndExNotifier {
public:
    virtual ~IViewerTechWndExNotifier() = default;
    virtual void OnViewerDocumentLoaded() = 0;
};

class CViewerTechWndEx : public CViewerTechWnd {
public:
    explicit CViewerTechWndEx(IViewerTechWndExNotifier* notifier = nullptr);
    ~CViewerTechWndEx() override;

    void ViewFile(const std::string& path) override;
    void CloseFile() override;
    void OnDocumentLoaded() override;
    void CopySelectionToClipboardWithCitation() override;
    // The text that CopySelectionToClipboardWithCitation puts on the clipboard.
    std::string SelectionTextWithCitation();

    bool LoadWordInfo(const std::string& xmlPath);
    bool LoadPageInfo(const std::string& xmlPath, bool deleteAfterLoad);
    bool LoadPageInfoFromPageList();
    void CloseInfo();
    CViewerTechPageInfo* GetOwnPageInfo() const { return m_ownPageInfo.get(); }
    CViewerTechWordInfo* GetOwnWordInfo() const { return m_ownWordInfo.get(); }

private:
    void InstallPair();
    // Runs one info file's open, logging a refusal or an exception and closing both on failure.
    bool OpenInfoFile(const std::function<bool()>& open, const char* what, const std::string& xmlPath);

    std::unique_ptr<CViewerTechPageInfo> m_ownPageInfo;
    std::unique_ptr<CViewerTechWordInfo> m_ownWordInfo;
    IViewerTechWndExNotifier* m_notifier;
};
