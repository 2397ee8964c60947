#pragma once
// A transcript as the report result writer reads it: one portable transcript file opened by
// path, its pages by index (the line records in order), the release of a page, and its head.
// The file of a result's transcript item lies in the case's "Transcripts" folder beside the
// results folder, a ".ptx" file or else the ".rtx" file of the same name.
#include "kestrinconverter/model/CTranscriptHead.h"
#include "transcripts/file/CTXFile.h"

#include <memory>
#include <string>

namespace KestrinConv {

class CTranscriptSource {
public:
    using CTranscriptPage = QVFC::CTranscriptPage;

    CTranscriptSource();
    ~CTranscriptSource();
    CTranscriptSource(const CTranscriptSource&) = delete;
    CTranscriptSource& operator=(const CTranscriptSource&) = delete;

    // False when the file is not there or is no transcript; the source stays closed then.
    bool Open(const std::string& path);
    void Close();
    bool IsOpen() const { return m_open; }

    // The page with one more reference, or null; each page is given back with ReleasePage.
    CTranscriptPage* GetPage(int pageIndex);
    void ReleasePage(CTranscriptPage* page);
    // The head record from the file's auxiliary data: reporter, company, witness, job number,
    // date and GUID; the rest in its empty state. False (the head empty) when the file has none.
    bool GetHead(CTranscriptHead& head);
    // The reader itself, for the transcript XML writer; valid while the source is open.
    CTXFile& GetFile() { return *m_file; }

    // The path of a transcript item's file: the results folder's parent + "Transcripts/" + the
    // name, the ".rtx" file of that name when no plain ".ptx" file is there. Empty for a name
    // that is not a plain file name: only a name inside the folder is ever opened.
    static std::string TranscriptPath(const std::string& resultsFolder, const std::string& fileName);

private:
    std::unique_ptr<CTXFile> m_file;
    bool m_open = false;
};

} // namespace KestrinConv
