#pragma once
// Produces a document's page or word information, either in process through the document filter
// (which the binding must have started) or through the baseline tool ViewerXmlMaker in the
// "ViduZI" folder beside the program (installed: the installation's helper folder). Every failure is a thrown CCXException.
#include <cstdint>
#include <string>

#include "platform/docfilter/DocFilterTypes.h"

constexpr uint32_t k_PageInfoOutputId = 1183;
constexpr uint32_t k_WordInfoOutputId = 1305;

// The settings under HKEY_CURRENT_USER\Software\Quorvane\Talmer Quorvane, read once per process.
bool GetImportAsRuntimeOnBaselineFailure();
bool GetAlwaysImportAsRuntime();
// One value of that key as a DWORD, the default when it is missing or of another type.
bool ReadViewerTechSetting(const char* name, bool defaultValue);
// The baseline tool's time limit in seconds ("ViewerXmlMakerTimeLimit", default 600), read at
// each use.
uint32_t GetBaselineTimeLimitSeconds();

class CViewerTechInfoCreator {
public:
    explicit CViewerTechInfoCreator(bool baseline);
    virtual ~CViewerTechInfoCreator();
    CViewerTechInfoCreator(const CViewerTechInfoCreator&) = delete;
    CViewerTechInfoCreator& operator=(const CViewerTechInfoCreator&) = delete;

    // Options of an in-process export, set on the open document; none here.
    virtual void SetOptions();
    virtual void _OpenDocument(const BASEIO* stream);
    virtual void _OpenDocument(const std::string& path);
    virtual void SetOption(uint32_t id, uint32_t value);
    virtual void SetOption(uint32_t id, const void* value);
    virtual void SetOption(uint32_t id, bool value);
    virtual void _Export(uint32_t outputType, const std::string& outputPath, uint32_t flags);
    virtual void _CloseDocument();
    virtual void DoExport(uint32_t outputType, const std::string& inputPath, const std::string& outputPath);

    // Whether the baseline tool is where DoBaseLineExport looks for it.
    static bool IsBaselineToolPresent();
    // <program folder>/ViduZI/ViewerXmlMaker, or once installed
    // <prefix>/libexec/tavrel-admin/ViewerXmlMaker.
    static std::string BaselineToolPath();
    // The filter's text of a result code.
    static std::string GetErrorText(uint32_t code);

    bool IsBaseline() const { return m_bBaseline; }

protected:
    void DoBaseLineExport(uint32_t outputType, const std::string& inputPath, const std::string& outputPath);

    VTHDOC m_hDoc = 0;
    bool m_bBaseline;
};
