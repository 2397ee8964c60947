#pragma once
// A case of the outside litigation application turned into a Jet case of ours (a ".dud" link
// file, its database beside it and a ".dir" data folder with "Exhibits" and "Transcripts"):
// the application's export object writes the case's transcripts, issues and annotations into an
// XML document, which is then imported. On Windows the export object was a COM server started
// with the application; here it is ISumExportSource, which nothing in the system implements:
// without a maker installed the conversion ends with the export object's creation failure.
// A new case is noted in its creation intent until it stands, so a failed or killed conversion
// leaves nothing that looks like a case.
#include "fileutil/xml/XMLDoc.h"
#include "legacyimport/qvfiles/CIProgressCXHandler.h"
#include "legacyimport/qvfiles/CNNameConverter.h"
#include "platform/win/WinTypes.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CBasicIssueQuerySet;
class CCreationIntent;
class CKestrinDB;
class CKestrinUser;
class CTranscriptRange;

// The export document the export object fills.
class CSumXmlData : public XMLDoc {
public:
    // The document an export filled becomes this one's.
    void TakeDocument(const XMLDoc& filled) { m_pDoc = filled.GetDocument(); }
};

// The three operations of the export object after its reference counting and dispatch.
class ISumExportSource {
public:
    virtual ~ISumExportSource() = default;
    // True when a conversion may start.
    virtual HRESULT IsReady(bool& ready) = 0;
    // True while the application is still loading.
    virtual HRESULT IsBusy(bool& busy) = 0;
    // Writes the export into document; status 0 on success (see CSumProjectConverter's texts).
    virtual HRESULT Export(XMLDoc& document, IProgressCX* progress, int32_t& range, int32_t& status) = 0;
};

using SumExportSourceMaker = std::function<std::unique_ptr<ISumExportSource>()>;
// The process's one maker; an empty one (the default) makes no export object.
void SetSumExportSourceMaker(SumExportSourceMaker maker);

// For a 16-bit code below 0xFE00, 0x80040200 + code; otherwise 0x8004FFFF.
HRESULT MakeItfError(uint32_t code);

class CSumProjectConverter : public CIProgressCXHandler {
public:
    static constexpr const char* kErrorSource = "Class.SumProjectConverter";
    static constexpr int kMaxCaseName = 256;
    static constexpr int kMaxIssueName = 125;
    static constexpr int kIssueColors = 22;
    static constexpr const char* kImportUserName = "UserTblDefault";

    struct SStandardIssue {
        const char* name;
        int32_t color;
    };
    static const SStandardIssue kStandardIssues[5];

    CSumProjectConverter();
    ~CSumProjectConverter() override;

    HRESULT Convert(const std::string& sourcePath, const std::string& target, bool createNewCase, bool targetIsFolder,
                    const std::string& userName, const std::string& password, std::string& casePath,
                    IProgressCX* progress);

    // True when the file cannot be opened for reading and writing with an exclusive lock.
    static bool IsFileInUse(const std::string& path);
    // For a ".dud" path (case-blind), whether the ".mdb" of the same name is in use.
    static bool IsDatabaseInUse(const std::string& casePath);
    void NormalizeCaseName();
    bool TestUserFlag();

    // The parts of the import, public for their tests.
    static uint32_t ParseSummationDate(const std::string& text);
    // The issue name an exported text gives: cut to 125 characters, a leading "<digits>: "
    // removed.
    static std::string IssueNameOf(const std::string& text);
    void LookupTranscript(const std::string& name, uint32_t& id, std::string& file) const;
    void MakeAnnotationRange(int32_t page, int32_t line, const std::string& range, uint32_t transcriptId,
                             CTranscriptRange& out);
    bool MapIssues(std::vector<uint32_t>& list, const IXMLDOMNodePtr& annotation);

    // Busy rounds wait this long each (the application's process on Windows); tests shorten it.
    void SetRoundWait(int milliseconds) { m_nRoundWaitMs = milliseconds; }
    const std::string& GetCaseName() const { return m_strCaseName; }
    CSumXmlData& GetExportDocument() { return m_xmlData; }

private:
    HRESULT Abort();
    void Reset();
    void Start(IProgressCX* progress);
    bool OpenOrCreateCase();
    bool OpenCaseDatabase(const std::string& path, bool create);
    bool VerifyCaseUser();
    bool Initialize();
    bool InitCaseUser();
    bool CreateDataDirectories();
    HRESULT ExtractSummationData();
    bool ImportTranscripts();
    bool ImportTranscript(const std::string& folder, const std::string& file, const std::string& name);
    bool ImportIssues();
    bool ImportAnnotations();
    int FindPageIndex(void* transcript, int32_t page) const;

    bool TakeIntent(const std::string& casePath);
    bool NoteFolder(const std::string& path);
    bool AddIssue(CBasicIssueQuerySet& issues, const std::string& name, int32_t color);
    HRESULT Failure(const char* text);

    int m_nRoundWaitMs = 1000;
    int m_nTranscriptWeight = 0;
    std::string m_strSourcePath;
    std::string m_strTarget;
    std::string m_strUserName;
    std::string m_strPassword;
    std::string m_strCasePath;
    bool m_bCreateNewCase = true;
    bool m_bTargetIsFolder = true;
    std::string m_strDataFolder;
    std::string m_strExhibitsFolder;
    std::string m_strTranscriptsFolder;
    std::unique_ptr<CKestrinDB> m_pKestrinDB;
    std::string m_strCaseName;
    CSumXmlData m_xmlData;
    std::unique_ptr<ISumExportSource> m_pExport;
    // Upper-cased exported file name to case transcript id.
    std::map<std::string, uint32_t> m_transcriptIds;
    // Case transcript id to its file name with ".ptx".
    std::map<uint32_t, std::string> m_transcriptFiles;
    std::unique_ptr<CKestrinUser> m_pUser;
    // The case's issues by folded name, as the import added them.
    std::map<std::string, uint32_t> m_issueIds;
    std::unique_ptr<CCreationIntent> m_pIntent;
};
