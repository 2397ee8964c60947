#pragma once
// The video step of the older-project conversion for one imported transcript: its ".vid" file
// becomes the transcript's video section, a transcript-information XML file in the case's Video
// folder, and the transcript row is marked as having video. Problems go to the result list.
#include <string>

class CKestrinDB;
struct QVFileTranscriptData;
namespace ProcInfoMgmt {
class IProcessInformationMgr;
}

class CVidFileImporter {
public:
    // Line positions are written as page * 100 + line.
    static constexpr uint32_t kLinesPerPosition = 100;

    CVidFileImporter(CKestrinDB* database, ProcInfoMgmt::IProcessInformationMgr* results)
        : m_pDatabase(database), m_pResults(results)
    {
    }

    // True only when the XML was written and the row updated. No ".vid" file is no problem:
    // only a log line.
    bool ImportVidFile(const std::string& vidPath, const QVFileTranscriptData& record);

    // <case folder>/Video/<file name>.xml, the case folder the one above the transcript's.
    static std::string VideoXmlPath(const QVFileTranscriptData& record);

private:
    CKestrinDB* m_pDatabase;
    ProcInfoMgmt::IProcessInformationMgr* m_pResults;
};
