#pragma once
// The real-time transcript source of a case over its transcript files: a real-time transcript
// is stored in the case's transcript folder as a transcript file, which the transcript reader
// opens. A file is read as it stands when it is opened: its last page is the one that may
// still grow, and no line of a file read whole is incomplete.
#include "wordindex/indexing/CFileIndexer.h"

#include <map>
#include <memory>
#include <string>

class CTXFile;
class CTXSessionMgr;

class CTranscriptFileRTXFactory : public IIndexableRTXFileFactory {
public:
    // folder (ending in '/') holds the case's transcript files; a name handed to OpenFile is
    // resolved in it. An absolute path is opened as it is.
    explicit CTranscriptFileRTXFactory(std::string folder);
    ~CTranscriptFileRTXFactory() override;

    // Empty when the name is no plain file name (a separator or "..": nothing outside the
    // folder is opened) or the file cannot be read as a transcript.
    std::shared_ptr<IIndexableRTXFile> OpenFile(const std::string& path) override;
    void CloseFile(std::shared_ptr<IIndexableRTXFile> file) override;

    // The path a name stands for; empty when it is refused.
    std::string Resolve(const std::string& name) const;

private:
    std::string m_strFolder;
    std::shared_ptr<CTXSessionMgr> m_sessions;
};
