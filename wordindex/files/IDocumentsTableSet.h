#pragma once
// The content kinds, document statuses and build statuses of the word-index tables, and the
// engine's view of an open set of WIDocuments rows.
#include "platform/mfc/CString.h"

#include <cstdint>

namespace NDocumentsTbl {
// The content kind of a WIDocuments row (its Type).
enum EDocType : uint32_t {
    eTranscript = 1,
    eDocumentImages = 2,  // OCR of the document's pages (".xml")
    eResearch = 3,        // research content (".pex")
    ePleading = 4,        // pleading content (".pex")
    eDocument = 5,        // document content (".pex")
    ePleadingImages = 6,  // ".xml"
    eResearchImages = 7,  // ".xml"
    eAnnotation = 8,      // annotation comment, no file
    eCharacter = 9,
    eKeyFact = 10,
    eRealtimeTranscript = 11,
    eItemNote = 12,
};

// WIDocuments.Status.
enum EDocStatus : uint32_t {
    eToIndex = 1, // new, or changed since it was indexed
    eIndexed = 2, // its words are in the active build
    eRemoved = 3, // gone or replaced; its words wait to be dropped by the next build
    ePurged = 4,  // a build dropped its words; the row waits for deletion
};

// The content-kind mask of the document filter.
enum EKindMask : uint32_t {
    eMaskTranscripts = 0x01, // 1 and 11
    eMaskDocuments = 0x02,   // 2 and 5
    eMaskResearch = 0x04,    // 7 and 3
    eMaskPleadings = 0x08,   // 6 and 4
    eMaskAnnotations = 0x10, // 8
    eMaskKeyFacts = 0x20,    // 10
    eMaskNoRealtime = 0x40,  // flag: leave real-time transcripts (11) out
    eMaskItemNotes = 0x80,   // 12
};
} // namespace NDocumentsTbl

namespace NBuildInfoTbl {
// WIBuildInfo.Status.
enum EBuildStatus : uint32_t {
    eUnderConstruction = 0,
    eActive = 1,
    eRetiredKeepWheel = 2, // delete the build folder only
    eDeleted = 3,          // folders gone, the row waits for deletion
    eFirstBuild = 4,
    eUsable = 5,
    eRebuildRequired = 6,
    eRetiredWithWheel = 7, // delete the build folder and the word-wheel folder
};
} // namespace NBuildInfoTbl

class IDocumentsTableSet {
public:
    virtual ~IDocumentsTableSet() = default;
    virtual uint32_t GetDocId() = 0;
    virtual uint32_t GetLocalId() = 0;
    virtual uint32_t GetDocType() = 0;
    virtual uint32_t GetStatus() = 0;
    virtual void GetName(CString& out) = 0;
    // Sets the status of the current row in the set; UpdateDocumentsStatus writes it back.
    virtual void SetStatus(uint32_t status) = 0;
    // True while the set is positioned on a row.
    virtual bool IsValid() = 0;
    virtual bool MoveFirst() = 0;
    virtual bool MoveNext() = 0;
    virtual bool Close() = 0;
    virtual uint32_t GetCount() = 0;
    virtual bool Reserved() = 0;
};
