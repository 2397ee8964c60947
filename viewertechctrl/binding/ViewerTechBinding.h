#pragma once
// The process-wide, counted binding of the document filter: the first reference loads the
// library from the program's folder and starts its data-access layer, later ones only count,
// and the last one given back stops the layer and unloads the library. References may be taken
// and given back on any thread; one taken while the first still loads waits for that load.
#include <memory>
#include <string>

#include "platform/docfilter/DocFilter.h"

// The calls of the loaded library.
struct ViewerTechApi {
    decltype(&::DAInit) DAInit;
    decltype(&::DADeInit) DADeInit;
    decltype(&::DAOpenDocument) DAOpenDocument;
    decltype(&::DASetOption) DASetOption;
    decltype(&::DACloseDocument) DACloseDocument;
    decltype(&::DAGetErrorString) DAGetErrorString;
    decltype(&::EXOpenExport) EXOpenExport;
    decltype(&::EXRunExport) EXRunExport;
    decltype(&::EXCloseExport) EXCloseExport;
    decltype(&::VWCreateEngine) VWCreateEngine;
    decltype(&::VWDestroyEngine) VWDestroyEngine;
    decltype(&::VWSendMessage) VWSendMessage;
    decltype(&::VWNextNotification) VWNextNotification;
};

// A loaded filter library; unloaded when destroyed.
class CViewerTechLibrary {
public:
    explicit CViewerTechLibrary(void* handle) : m_handle(handle) {}
    ~CViewerTechLibrary();
    CViewerTechLibrary(const CViewerTechLibrary&) = delete;
    CViewerTechLibrary& operator=(const CViewerTechLibrary&) = delete;
    // Every call resolved; false when the library lacks one.
    bool Resolve(ViewerTechApi& api) const;

private:
    void* m_handle;
};

// The file name of the library in a program folder.
constexpr const char* kViewerTechLibraryName = "libtavrel_docfilter.so";

// The library's path in a folder, with or without a trailing separator.
std::string ViewerTechLibraryPath(const std::string& folder);
// Loads the library from the folder; none when it is missing or not ours.
std::unique_ptr<CViewerTechLibrary> LoadViewerTechLibrary(const std::string& folder);

// True when the library is loaded after the call; on false the reference is already taken
// back, and the next call tries the load again.
bool ViewerTechAddRef();
void ViewerTechRelease();

// The calls of the loaded library; null while it is not loaded. Valid while the caller holds
// a reference.
const ViewerTechApi* GetViewerTechApi();
int ViewerTechRefCount();

// The folder the first reference loads from; empty (the default) for the program's own folder.
void SetViewerTechFolder(const std::string& folder);
