/*
 * Sets up a build in a temporary folder whose input is plain text and whose expected result comes
 * from the same parsers. CBuildCase writes content files, adds the matching rows to its in-memory
 * tables and hands both to a CSearchClient, which gets the text readers in Open. ModelInput then
 * runs fresh readers over the rows and collects what they find, so the expected data and the build
 * share one parse. It selects rows by their status at the time of the call, so take it before
 * anything changes the statuses.
 */
#pragma once
// A case's word index to build in a test: the main folder, the in-memory word-index tables, the
// content folders with transcripts and native documents written as plain text, indexers that
// read them, and the reference model's input taken from the same indexers.
#include "platform/win/tests/support/TestFolder.h"
#include "wordindex/client/CSearchClient.h"
#include "wordindex/indexing/CBuildProgress.h"
#include "wordindex/indexing/CFileIndexer.h"
#include "wordindex/tests/support/CMemoryWordIndexDelegate.h"
#include "wordindex/tests/support/IndexFileBuilder.h"
#include "wordindex/tests/support/ReferenceIndexModel.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace witest {

// A transcript as a text file: one line "page line speaker text" a line.
class CTextTranscriptIndexer : public CFileIndexer {
protected:
    bool Open(const std::string& path) override
    {
        std::ifstream in(path);
        if (!in)
            return false;
        m_lines.clear();
        m_nNext = 0;
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream s(line);
            SLine l;
            unsigned page = 0, number = 0, speaker = 0;
            s >> page >> number >> speaker;
            // Takes the rest of the line with the blank that follows the speaker number.
            std::getline(s, l.text);
            l.page = static_cast<uint16_t>(page);
            l.line = static_cast<uint8_t>(number);
            l.speaker = static_cast<uint8_t>(speaker);
            m_lines.push_back(l);
        }
        return true;
    }
    // The page of the last line, not a count of pages, so a transcript must be written in
    // ascending page order.
    uint32_t GetPageCount() override { return m_lines.empty() ? 0 : m_lines.back().page; }
    bool ReadLine(const char*& text, bool& newSpeech, uint8_t& speaker, uint16_t& page, uint8_t& line,
                  uint16_t& printedPage, uint8_t& printedLine) override
    {
        // The end is told by a null text while the result stays true. The other outputs are left
        // as they were.
        if (m_nNext >= m_lines.size()) {
            text = nullptr;
            return true;
        }
        const SLine& l = m_lines[m_nNext++];
        // Points into m_lines, so it holds only until the next Open clears them.
        text = l.text.c_str();
        newSpeech = false;
        speaker = l.speaker;
        page = l.page;
        line = l.line;
        printedPage = l.page;
        printedLine = l.line;
        return true;
    }

private:
    struct SLine {
        uint16_t page = 0;
        uint8_t line = 0, speaker = 0;
        std::string text;
    };
    std::vector<SLine> m_lines;
    size_t m_nNext = 0;
};

// A native document as a text file: one line "page line offset token" a line.
class CTextContentReader : public KestrinCaseUpgrade::ICaseContentIndexer {
public:
    // Ignores both flags. Tokens are appended and the read position is not reset, so use one
    // reader for one file, which the factory below makes easy.
    bool Open(const std::string& path, bool, bool) override
    {
        std::ifstream in(path);
        if (!in)
            return false;
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream s(line);
            unsigned page = 0, number = 0, offset = 0;
            std::string token;
            s >> page >> number >> offset >> token;
            m_tokens.push_back({static_cast<uint16_t>(page), static_cast<uint8_t>(number), offset, token});
        }
        return true;
    }
    bool GetNextWord(std::string& text, uint16_t& page, uint32_t& offset, uint8_t& line) override
    {
        // Here the end is told by false, unlike the null text of the transcript reader.
        if (m_nNext >= m_tokens.size())
            return false;
        const SToken& t = m_tokens[m_nNext++];
        text = t.text;
        page = t.page;
        offset = t.offset;
        line = t.line;
        return true;
    }
    uint16_t GetNumPages() override { return m_tokens.empty() ? 0 : m_tokens.back().page; }

private:
    struct SToken {
        uint16_t page;
        uint8_t line;
        uint32_t offset;
        std::string text;
    };
    std::vector<SToken> m_tokens;
    size_t m_nNext = 0;
};

// Each call of the returned function makes a new reader with no tokens and its position at 0.
inline KestrinCaseUpgrade::ContentIndexerFactory TextContentFactory()
{
    return [] { return std::make_unique<CTextContentReader>(); };
}

// Sinks the progress and cancels at the chosen step.
class CRecordingProgress : public CBuildProgress {
public:
    // With cancelAt 3 the third step and those after it set the flag. With cancelAt 0 it is never
    // touched, and it is never set back to false.
    void Step(int, int, bool& cancelled) override
    {
        ++steps;
        if (cancelAt && steps >= cancelAt)
            cancelled = true;
    }
    void SetStatus(const std::string& text) override { statuses.push_back(text); }
    // stopped stays 0 until this call, so a test can tell "not stopped" from a normal end (1) and
    // a cancelled one (2).
    void Stop(bool cancelled) override { stopped = cancelled ? 2 : 1; }
    int steps = 0, cancelAt = 0, stopped = 0;
    std::vector<std::string> statuses;
};

class CBuildCase {
public:
    // The trailing slashes matter, since file names are simply appended to these strings. The five
    // kinds share one content folder, so a name used for a transcript and a native document would
    // name the same file. The main folder is not created here; the delegate's Open does it.
    CBuildCase()
    {
        namespace fs = std::filesystem;
        main = dir / "words.ftr/";
        content = dir / "content/";
        fs::create_directories(content);
        noiseFile = dir / "noise-words.txt";
        std::ofstream(noiseFile) << "the\nAnd\nof\n";
        for (uint32_t kind = 1; kind <= 5; ++kind)
            folders.push_back({kind, content});
    }
    // Opens a client on the main folder with the text readers.
    std::unique_ptr<CSearchClient> Open()
    {
        // The client gets a pointer to this object's tables, so keep the case alive as long as the
        // client.
        auto client = std::make_unique<CSearchClient>(&tables, false, nullptr);
        client->SetTranscriptIndexer(std::make_shared<CTextTranscriptIndexer>());
        client->SetContentIndexerFactory(TextContentFactory());
        // Null tells the test that opening failed; the result code itself is dropped.
        if (client->Open(main, true, noiseFile.c_str()) != ESCR_OK)
            return nullptr;
        return client;
    }
    void WriteContent(const std::string& name, const std::string& text) const
    {
        // Opening the stream truncates, so writing a name again replaces its text. The temporary
        // stream closes at the end of the statement, before a reader opens the file.
        std::ofstream(content + name) << text;
    }
    uint32_t AddTranscript(uint32_t localId, const std::string& name, const std::string& text)
    {
        WriteContent(name, text);
        tables.AddDocument(localId, 1, name);
        // The id is that of the last row, so it is the new document's only if AddDocument is not
        // set to fail.
        return tables.docs.back().docId;
    }
    uint32_t AddNative(uint32_t localId, const std::string& name, const std::string& tokens)
    {
        WriteContent(name, tokens);
        tables.AddDocument(localId, 5, name);
        return tables.docs.back().docId;
    }
    ESCResult Build(CSearchClient& client, bool rebuild, TLookupTable<SSortWordIndexRow>* sortTable = nullptr,
                    CBuildProgress* progress = nullptr)
    {
        // Takes the progress when the caller passes none, and lives until BuildIndex returns.
        CRecordingProgress sink;
        return client.BuildIndex(progress ? progress : &sink, static_cast<unsigned>(folders.size()), folders.data(),
                                 noiseFile.c_str(), rebuild ? 1 : 0, sortTable, true);
    }

    // The model's input for the rows a build reads: what the same readers find in them.
    std::vector<SRefDocument> ModelInput(bool rebuild) const
    {
        std::vector<SRefDocument> out;
        for (const SMemDocRow& r : tables.docs) {
            // A normal build reads status 1 only; a rebuild also takes the documents already
            // indexed, status 2.
            if (!(r.status == 1 || (rebuild && r.status == 2)))
                continue;
            SRefDocument d;
            d.docId = r.docId;
            d.localId = r.localId;
            d.type = r.type;
            // A new indexer for each row, so no words or lines carry over from the document
            // before.
            std::shared_ptr<CFileIndexer> indexer;
            ESCResult result = ESCR_OK;
            if (r.type == 1) {
                indexer = std::make_shared<CTextTranscriptIndexer>();
                result = indexer->IndexLines(nullptr, content + r.name);
            } else if (r.type == 5) {
                indexer = std::make_shared<CViewerTechFileIndexer>(TextContentFactory());
                result = indexer->IndexTextRuns(nullptr, content + r.name);
            } else if (r.type == 8 || r.type == 10 || r.type == 12) {
                auto it = tables.texts.find({r.type, r.localId});
                // A missing or empty text leaves the indexer null, and the document then counts as
                // not stored.
                if (it != tables.texts.end() && !it->second.empty()) {
                    indexer = std::make_shared<CSimpleTextIndexer>();
                    result = indexer->IndexLines(nullptr, it->second);
                }
            }
            // A document that could not be read still goes into the result, with stored false and
            // its lists empty, so the model knows of its id.
            d.stored = indexer && result == ESCR_OK;
            if (d.stored) {
                for (const auto& [word, locators] : *indexer->GetWordMap())
                    d.words.emplace_back(word, locators);
                d.speech = *indexer->GetSpeechList();
                d.pages = *indexer->GetLineList();
                d.vtPages = *indexer->GetPageLineList();
            }
            out.push_back(std::move(d));
        }
        return out;
    }
    std::set<uint32_t> Removed() const
    {
        std::set<uint32_t> ids;
        for (const SMemDocRow& r : tables.docs)
            if (r.status == 3)
                ids.insert(r.docId);
        return ids;
    }

    TestFolder dir;
    std::string main, content, noiseFile;
    std::vector<CDocumentDir> folders;
    CMemoryWordIndexDelegate tables;
};

// Every file of the folder with its bytes.
inline std::map<std::string, std::string> FolderFiles(const std::string& folder)
{
    std::map<std::string, std::string> files;
    // Subfolders are not entered. The map orders by name, so the contents of two folders can be
    // compared with ==, whatever order the file system lists them in.
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.is_regular_file())
            files[entry.path().filename().string()] = ReadIndexFile(entry.path().string());
    return files;
}

} // namespace witest
