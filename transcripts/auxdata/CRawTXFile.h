#pragma once
// Turns the body file of a converted transcript into the final portable transcript file: the
// body with the offset of the auxiliary data put in, padded to whole 8-byte blocks; the
// auxiliary data in the current layout (version 22); and the trailer. A protected transcript
// has everything but its trailer written through the file cipher stream.
//
// The file is written under a working name beside the final one and renamed onto it only when
// it is whole, so an interrupted run never leaves a half-written transcript under the final
// name; the next run writes the working file anew. The whole file is synced before it is
// renamed, unless its caller syncs it itself once it is in place (LeaveSyncToCaller).
#include "transcripts/auxdata/CExeDataFile.h"

#include <cstdint>
#include <memory>
#include <string>

class CTXAuxData;
class CThemeCX;
class CThemeManager;
class XFile;

// The import options' call-backs as far as the writer asks them.
struct SWizOptCallback {
    virtual ~SWizOptCallback() = default;
    // The theme chosen for the new transcript, or null to keep the one it has.
    virtual CThemeCX* OfferTheme() = 0;
};

class CRawTXFile : public CExeDataFile {
public:
    // The version of the auxiliary data layout this writer stores.
    static constexpr int32_t kAuxVersion = 22;

    // The theme manager gives the company theme to a transcript without one.
    explicit CRawTXFile(CThemeManager* themeManager);
    ~CRawTXFile() override;
    // The caller puts the finished file on the disk itself before anything names it.
    void LeaveSyncToCaller() { m_bSync = false; }

    // Builds finalPath from the body file, the auxiliary data (whose body CRC is set, and which
    // takes a theme when it has none) and the trailer. The body file is left where it is.
    bool FinalizeTranscript(const char* bodyPath, const char* finalPath, int headerFooterSwitch, CTXAuxData& aux,
                            bool newGuid, SWizOptCallback* callback, bool keepAuxTheme);
    // The three stages, on the output stream FinalizeTranscript opened.
    bool AppendBody(const char* bodyPath, int64_t* bodyStart, bool hasPassword, uint32_t* bodyCrc);
    bool AppendAuxData(CTXAuxData& aux, int headerFooterSwitch);

    // The name under which finalPath is written until it is whole.
    static std::string WorkingPath(const char* finalPath);
    // The auxiliary data as AppendAuxData stores it; false (with the reason logged) when the
    // auxiliary data has no theme or a part of it cannot be coded.
    static bool BuildAuxData(CTXAuxData& aux, int headerFooterSwitch, std::string& out);

private:
    std::shared_ptr<XFile> m_output; // a plain file, or the cipher stream of a protected one
    CThemeManager* m_themeManager;
    bool m_bSync = true;
};
