#pragma once
// What a case gives its word index to build: the content folders with their kinds, and the
// items to index in the order they are numbered.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class IKestrinDB;

// The word index's sort table as the content list fills it: the word index hands one in (the
// case database does not know its files).
class IWordIndexSortTable {
public:
    virtual ~IWordIndexSortTable() = default;
    virtual std::string GetFilePath() const = 0;
    // Opens the table's file for appending, creating it.
    virtual bool OpenForAppend(const std::string& path) = 0;
    // One entry: its running number, the content kind (1 transcript, 2 document, 3 research)
    // and the content row's id.
    virtual bool Append(uint32_t sortValue, uint32_t localId, uint16_t docType) = 0;
};

namespace WordIndexContent {
enum EContentKind : uint16_t { eTranscripts = 1, eDocuments = 2, eResearch = 3 };
}

// The folders the word index reads, each with its kind: transcripts (with its separator), OCR,
// exhibits, OCR, research, OCR, pleadings (the others without one). Empties the list first.
void GetWordIndexFolders(IKestrinDB& database, std::vector<std::pair<int, std::string>>& folders);

// Appends the transcripts that are not realtime, the image documents with OCR text and the
// research items, each set by its title, numbered 1, 2, 3 ... across all three. False when the
// table cannot be opened (nothing added) or a set cannot be read.
bool AddWordIndexContent(IKestrinDB& database, IWordIndexSortTable& table);
