#pragma once
// Writes a document's word information (SearchML). When the first paragraphs hold no readable
// text (a plain text read with the wrong character set), it writes the file again with each of
// five other character sets in turn.
#include <cstdint>
#include <string>

#include "viewertechctrl/info/CViewerTechInfoCreator.h"

// The character sets tried after the first export, in order.
constexpr uint32_t kWordInfoRetryCharsets[5] = {0x000B000B, 0x000B000C, 0x10000100, 0x40250100,
                                                0x11B50100};

class CViewerTechWordInfoCreator : public CViewerTechInfoCreator {
public:
    explicit CViewerTechWordInfoCreator(bool baseline) : CViewerTechInfoCreator(baseline) {}

    void CreateWordOffsetXml(std::string inputPath, std::string outputPath);
    // Into a new temporary file (prefix "~EO"), whose path it gives; the caller owns the file.
    void CreateTmpWordOffsetXml(std::string inputPath, std::string& outputPath);
    void _CreateWordOffsetXml(std::string inputPath, std::string outputPath, uint32_t inputCharSet);
    // True when the first paragraphs hold no readable text; a file that does not load is good.
    bool _IsOffsetXmlAllAsterisks(const std::string& path);

    void SetOptions() override;
    // SCCTimeZone under the settings key: written as 0 when missing or of another type.
    void SaveTimeZonetoReg();
    uint32_t GetTimeZoneFromReg();

protected:
    uint32_t m_dwInputCharSet = 0;
    bool m_bTextInput = false;
};

// The content import of a native document: the page information through the baseline tool
// unless AlwaysImportAsRuntime, again in process after a failed baseline run when
// ImportAsRuntimeOnBaselineFailure says so (the word information then in process too), then the
// word information. A failure that is not retried is passed on. fellBack, when given, tells
// whether the baseline run failed and the runtime one was tried.
void ImportDocumentTextInfo(const std::string& inputPath, const std::string& pageInfoPath,
                            const std::string& wordInfoPath, bool* fellBack = nullptr);
