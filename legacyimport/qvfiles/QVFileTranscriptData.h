#pragma once
// One transcript an older project lists in its Xscripts file, kept by the converter for the
// whole conversion: the transcript, annotation and groups steps find transcripts through it.
// The list owns its records.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct SWrittenLines;

struct QVFileTranscriptData {
    // Cleared when the text import could not pre-parse, convert or write the transcript; later
    // steps pass over the record.
    bool m_bActive = true;
    // The number in the project, also the stem of the transcript's files in its data folder.
    int32_t m_nNumber = -1;
    int32_t m_nFirstPage = 1;
    int32_t m_nLinesPerPage = 25;
    // year << 16 | month << 8 | day
    uint32_t m_nDate = 0;
    // hour << 8 | minute
    uint16_t m_nTime = 0;
    std::string m_strName;
    // The text of the record's comments block.
    std::string m_strDescription;
    // The old text transcript.
    std::string m_strTextFilePath;
    // The converted transcript's file in the case.
    std::string m_strCaseTranscriptPath;
    // 0 until the transcript was imported.
    uint32_t m_nCaseTranscriptId = 0;
    // The name the text import gave back (its GUID); the annotation step adds ".txt" in messages.
    std::string m_strFileName;
    // The converted transcript's lines as its import wrote them, when the converter keeps them
    // (null otherwise): the annotation step aligns them without decoding the file again.
    std::shared_ptr<const SWrittenLines> m_pCaseTranscriptLines;
};

using QVFileTranscriptList = std::vector<std::unique_ptr<QVFileTranscriptData>>;
