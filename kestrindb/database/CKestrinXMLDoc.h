#pragma once
// The XML document of the case database: its report style sheets are loaded through it. A load
// reads the DTD the DOCTYPE names and records which of the program's document types the file
// declares; when the DTD cannot be read, a copy of the file in the object's own scratch folder
// whose DOCTYPE names one of the DTD files of the program's XML folder (by its full path) is
// loaded in its place. The source file is only ever read.
#include "fileutil/xml/CDtdXMLDoc.h"

#include <string>

class CKestrinXMLDoc : public CDtdXMLDoc {
public:
    // The document kinds Load records from the DOCTYPE name.
    enum EDocKind {
        eNone = 0,
        eTranscript = 1,
        eKestrinTranscriptInfo = 2,
        eReportResult = 3,
        eIssues = 4,
        eTranscripts = 5,
        eBundle = 6,
        eBundleIndex = 7,
        eExhibits = 8,
        eSummaries = 9,
    };

    // The case database makes its style sheets at level 3, free-threaded.
    explicit CKestrinXMLDoc(int parserLevel = 3, bool freeThreaded = true);
    ~CKestrinXMLDoc() override;

    // XMLDoc::Load with the DTD read; then the kind of the DOCTYPE name (unchanged for any other
    // name or none). "Deprecated" (any case) gives false, the document loaded, the kind kept.
    bool Load(const char* fileName, bool preserveWhiteSpace = false) override;
    bool HandleReportError(long line, long position, long code, const CString& url, const CString& reason) override;
    // The folder XML beside the program, ending with a separator.
    virtual std::string GetDtdFolder();
    // Writes the repaired copy into the scratch folder and points the document at it.
    virtual bool RewriteDocType();
    // The repaired text: the DOCTYPE declaration of the first line holding "DOCTYPE" replaced by
    // the repair table's line for the first marker the line holds, naming the DTD in the folder;
    // unchanged when no marker matches. False when no line holds "DOCTYPE".
    static bool RepairDocType(const std::string& source, const std::string& dtdFolder, std::string& repaired);

    // The DOM made when there is none, and the text parsed into it; true unless the DOM failed.
    bool CreateDOM(const char* text);
    // The text parsed from memory as if read from the DTD folder, so a DTD there is found;
    // nothing is written.
    bool CreateFromString(const char* text);
    // "<!DOCTYPE %s [\n%s]>\n" with the name and the text of the DTD file of the DTD folder;
    // empty when it cannot be read.
    std::string BuildInlineDocType(const std::string& docTypeName, const std::string& dtdFileName);
    // The same with the text of a resource of type "DTD".
    static std::string BuildInlineDocTypeFromResource(const std::string& docTypeName, unsigned id);

    int GetDocKind() const { return m_nDocKind; }

    static const char* GetTranscriptInfoDtd() { return "kstr2001_02_12.dtd"; }
    static const char* GetSorvetDtd() { return "sorvet2001_02_12.dtd"; }
    static const char* GetTranscriptsDtd() { return "transcript2001_09_12.dtd"; }
    static const char* GetIssuesDtd() { return "Issue2001_09_12.dtd"; }
    static const char* GetReportResultDtd() { return "result2002_10_23.dtd"; }
    static const char* GetExhibitListDtd() { return "exhibitlist2002_08_13.dtd"; }
    static const char* GetBundleDtd() { return "bundle2003_07_25.dtd"; }
    static const char* GetBundleIndexDtd() { return "bundle2003_07_25.dtd"; }

private:
    int m_nDocKind = eNone;
};
