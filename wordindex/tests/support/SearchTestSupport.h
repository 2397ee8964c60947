/*
 * Gives search tests an index on disk and in-memory replacements for the documents table and the
 * progress bar. A test fills CSearchIndexBuilder, then calls Write, which derives word ids, row
 * ranges and wheels from the one document map, so that the files agree with each other.
 * CScriptedSearchDelegate hands out empty CListDocSet objects and fills them when a filter or
 * look-up is opened. Public counters and the event list let a test check afterwards which calls
 * were made.
 */
#pragma once
// What the search tests share: a small index written byte by byte from word occurrences
// (build 0 with its word wheels), a scripted delegate over a list of documents, and a progress
// sink that records what it is told and can be cancelled.
#include "platform/win/tests/support/TestFolder.h"
#include "wordindex/client/IModalProgressBar.h"
#include "wordindex/tables/CDefaultSearchClientDBDelegate.h"
#include "wordindex/tests/support/IndexFileBuilder.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace witest {

// A transcript point: page, line and column.
constexpr uint32_t Point(uint32_t page, uint32_t line, uint32_t column = 0) { return page << 16 | line << 8 | column; }
// x takes the low 16 bits and y the high ones: Corner(3, 2) is 0x00020003. An x above 0xFFFF would
// run into y.
constexpr uint32_t Corner(uint32_t x, uint32_t y) { return x | y << 16; }

// Documents are kept sorted by id and Write does not change them, so the same content can be
// written to several folders.
class CSearchIndexBuilder {
public:
    // Write orders a word's hits by position within a document; place and page go to the rows
    // unchanged.
    struct SHit {
        std::string word;
        uint32_t position = 0, place = 0;
        uint16_t page = 0;
    };
    struct SDoc {
        uint32_t localId = 0;
        uint16_t type = 1;
        // The index in this vector becomes the hit's rank in the wheel, so hits must be added in
        // the order they are read.
        std::vector<SHit> hits; // in reading order
        std::vector<uint32_t> lines;
        std::vector<std::tuple<uint32_t, uint32_t, uint16_t>> speeches;
        std::vector<std::pair<uint32_t, uint32_t>> units; // value, key
    };

    // Makes the document or updates its LocalId and type, leaving hits already added in place. The
    // reference stays good while further documents are added, since map nodes do not move.
    SDoc& Doc(uint32_t docId, uint32_t localId, uint16_t type)
    {
        SDoc& doc = m_docs[docId];
        doc.localId = localId;
        doc.type = type;
        return doc;
    }
    // The words of a text on one transcript line, column by column; the line joins the page index.
    void Line(uint32_t docId, uint32_t page, uint32_t line, const std::string& text)
    {
        // A document not yet named through Doc is made here with LocalId 0 and type 1; Doc may
        // still set both later.
        SDoc& doc = m_docs[docId];
        doc.lines.push_back(Point(page, line));
        uint32_t column = 0;
        size_t at = 0;
        while (at < text.size()) {
            // After the last word find gives npos, which min cuts to the text's end; the step past
            // it then ends the loop.
            const size_t end = std::min(text.find(' ', at), text.size());
            // Columns count words, not characters, and repeated spaces use none up: "a  b" puts a
            // in column 0 and b in column 1. The column has 8 bits, so more than 256 words would
            // run into the line number. Every word of the line shares one place.
            if (end > at)
                doc.hits.push_back({text.substr(at, end - at), Point(page, line, column++), Point(page, line), 0});
            at = end + 1;
        }
    }
    // Stores the numbers as given and, unlike Line, adds nothing to the page index.
    void Word(uint32_t docId, const std::string& word, uint32_t position, uint32_t place, uint16_t page)
    {
        m_docs[docId].hits.push_back({word, position, place, page});
    }

    // Writes build 0 and its word-wheel folder under the folder; the main folder.
    std::string Write(const std::string& folder) const
    {
        // Both folders are made here with their parents, because WriteIndexFolder makes just the
        // last level and WriteIndexFile none.
        const std::string main = folder + "/words.ftr/";
        std::filesystem::create_directories(main + "0");
        std::filesystem::create_directories(main + "wheel.0");
        // The sorted map fixes the word ids: they run from 0 in byte order of the words.
        std::map<std::string, std::vector<std::pair<uint32_t, SHit>>> byWord;
        uint32_t lastDoc = 0;
        for (const auto& [docId, doc] : m_docs) {
            lastDoc = std::max(lastDoc, docId);
            for (const SHit& hit : doc.hits)
                byWord[hit.word].emplace_back(docId, hit);
        }
        // The hits of words 0-255 lie in "1.wix", of 256-511 in "2.wix", and so on; each word's
        // rows are counted from the start of its file.
        std::string text, lookText, lookWord;
        std::map<std::string, std::string> files;
        uint32_t wordId = 0, row = 0;
        for (auto& [word, hits] : byWord) {
            // Word 256 opens the second file, so its rows count from 0 again.
            if (wordId % 256 == 0)
                row = 0;
            std::string& wix = files[std::to_string(wordId / 256 + 1) + ".wix"];
            // The offset is taken before the word is appended: for "ab" and "c" the offsets are 0
            // and 3, the NUL included.
            lookText += LookTextRow(wordId, static_cast<uint32_t>(text.size()));
            text += word + std::string(1, '\0');
            // Being stable, the sort keeps hits of equal document and position in the order they
            // were added.
            std::stable_sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) {
                return a.first != b.first ? a.first < b.first : a.second.position < b.second.position;
            });
            // The last row is inclusive: three hits from row 2 give 2 and 4. A word is in the map
            // only through a hit, so the subtraction cannot go below the first row.
            lookWord += FirstLastRow(row, row + static_cast<uint32_t>(hits.size()) - 1);
            for (const auto& [docId, hit] : hits)
                wix += WordIndexRow(docId, hit.position, hit.place, hit.page);
            row += static_cast<uint32_t>(hits.size());
            ++wordId;
        }
        std::string lookDoc, page, lookPage, para, lookPara, vt, lookVt;
        uint32_t pageRows = 0, paraRows = 0, vtRows = 0;
        // Ids without a document get rows too, so that a row's place in each look-up file equals
        // its document id.
        for (uint32_t docId = 0; docId <= lastDoc; ++docId) {
            auto it = m_docs.find(docId);
            const SDoc empty;
            const SDoc& doc = it == m_docs.end() ? empty : it->second;
            lookDoc += LookDocIdRow(doc.localId, doc.type);
            for (uint32_t line : doc.lines)
                page += PageIndexRow(line);
            // A document without lines gets a last row one below the first, such as 5 and 4; at
            // row 0 the unsigned value wraps to 0xFFFFFFFF. The speech and unit ranges below
            // follow the same rule.
            lookPage += FirstLastRow(pageRows, pageRows + static_cast<uint32_t>(doc.lines.size()) - 1);
            pageRows += static_cast<uint32_t>(doc.lines.size());
            for (const auto& [begin, end, flags] : doc.speeches)
                para += SpeechIndexRow(begin, end, flags);
            lookPara += FirstLastRow(paraRows, paraRows + static_cast<uint32_t>(doc.speeches.size()) - 1);
            paraRows += static_cast<uint32_t>(doc.speeches.size());
            for (const auto& [value, key] : doc.units)
                vt += VTPageIndexRow(value, key);
            lookVt += FirstLastRow(vtRows, vtRows + static_cast<uint32_t>(doc.units.size()) - 1);
            vtRows += static_cast<uint32_t>(doc.units.size());
        }
        files.insert({{"text.idx", text},
                      {"looktext.idx", lookText},
                      {"lookword.idx", lookWord},
                      {"lookdoc.idx", lookDoc},
                      {"page.idx", page},
                      {"lookpage.idx", lookPage},
                      {"para.idx", para},
                      {"lookpara.idx", lookPara},
                      {"vtpage.idx", vt},
                      {"vtlkpage.idx", lookVt}});
        // WriteIndexFolder adds login.mtx, build.mtx and lookvtim.idx as empty files.
        WriteIndexFolder(main + "0/", files);
        for (const auto& [docId, doc] : m_docs) {
            // The wheel: the document's words in word order, each occurrence with its rank in
            // reading order.
            std::vector<std::pair<uint32_t, const SHit*>> ranked;
            // The rank is taken before sorting, as the sort loses the reading order.
            for (size_t i = 0; i < doc.hits.size(); ++i)
                ranked.emplace_back(static_cast<uint32_t>(i), &doc.hits[i]);
            std::stable_sort(ranked.begin(), ranked.end(),
                             [](const auto& a, const auto& b) { return a.second->word < b.second->word; });
            std::string wheel, names;
            std::map<std::string, uint32_t> numbers;
            for (const auto& [rank, hit] : ranked) {
                // Word numbers are local to the document and start at 0, apart from the index's
                // word ids. Reading "b a b" numbers a as 0 and b as 1, and the rows carry ranks 1,
                // 0, 2.
                auto [number, added] = numbers.emplace(hit->word, static_cast<uint32_t>(numbers.size()));
                if (added)
                    names += hit->word + std::string(1, '\0');
                wheel += WordWheelRowEx(number->second, doc.localId, hit->position, hit->place, rank, hit->page);
            }
            // A document without hits still gets both files, empty.
            WriteIndexFile(main + "wheel.0/" + std::to_string(docId) + ".idz", wheel);
            WriteIndexFile(main + "wheel.0/" + std::to_string(docId) + ".wrd", names);
        }
        return main;
    }

    // Public because speeches and units have no adding method; tests fill them here or through the
    // reference Doc returns.
    std::map<uint32_t, SDoc> m_docs;
};

// A cursor over a plain vector. It starts at index 0, so a set filled after creation already
// stands on its first row, and the id and type getters give 0 once it is past the end.
class CListDocSet : public IDocumentsTableSet {
public:
    struct SRow {
        uint32_t docId = 0, localId = 0, type = 0;
    };
    std::vector<SRow> rows;
    uint32_t GetDocId() override { return Valid() ? rows[m_at].docId : 0; }
    uint32_t GetLocalId() override { return Valid() ? rows[m_at].localId : 0; }
    uint32_t GetDocType() override { return Valid() ? rows[m_at].type : 0; }
    uint32_t GetStatus() override { return 2; }
    void GetName(CString& out) override { out = CString(); }
    void SetStatus(uint32_t) override {}
    bool IsValid() override { return Valid(); }
    bool MoveFirst() override
    {
        m_at = 0;
        return Valid();
    }
    bool MoveNext() override
    {
        // Stopping at the size keeps repeated calls past the end from moving the cursor further.
        if (m_at < rows.size())
            ++m_at;
        return Valid();
    }
    bool Close() override { return true; }
    uint32_t GetCount() override { return static_cast<uint32_t>(rows.size()); }
    bool Reserved() override { return true; }

private:
    bool Valid() const { return m_at < rows.size(); }
    size_t m_at = 0;
};

// The tables of a case as a list of documents: the filter answers every document (or those
// chosen) or a failure, the indexed-document look-up the document of the type and LocalId.
class CScriptedSearchDelegate : public CDefaultSearchClientDBDelegate {
public:
    explicit CScriptedSearchDelegate(std::vector<CListDocSet::SRow> documents) : m_documents(std::move(documents)) {}
    // The delegate keeps no pointer to the set, so it never frees it.
    IDocumentsTableSet* CreateDocumentsTableSet() override { return new CListDocSet; }
    ESCResult OpenDocumentFilter(IDocumentsTableSet* set, uint32_t, const uint32_t*, const uint32_t*, uint32_t kinds,
                                 uint32_t, const SDocumentFilterLists*) override
    {
        // Counted before the failure check, so failed filters count as well.
        ++filterCalls;
        lastKinds = kinds;
        if (filterResult != ESCR_OK)
            return filterResult;
        // The cast holds just for sets made by CreateDocumentsTableSet. Rows are appended, so
        // opening a second filter on the same set adds to the first one's rows.
        auto& rows = static_cast<CListDocSet*>(set)->rows;
        for (const auto& row : m_documents)
            if (!filterDocs || std::count(filterDocs->begin(), filterDocs->end(), row.docId))
                rows.push_back(row);
        return ESCR_OK;
    }
    ESCResult OpenIndexedDocument(IDocumentsTableSet* set, uint32_t type, uint32_t id) override
    {
        // No match is still ESCR_OK; the set simply gains no row.
        ++lookups;
        for (const auto& row : m_documents)
            if (row.type == type && row.localId == id)
                static_cast<CListDocSet*>(set)->rows.push_back(row);
        return ESCR_OK;
    }
    uint32_t GetLastDocumentId() override
    {
        // The highest id, whatever the list order, or 0 for an empty list.
        uint32_t last = 0;
        for (const auto& row : m_documents)
            last = std::max(last, row.docId);
        return last;
    }

    // Unset lets every document through, while an empty vector lets none through. The rows keep
    // the order of the document list, not of this one.
    std::optional<std::vector<uint32_t>> filterDocs;
    ESCResult filterResult = ESCR_OK;
    int filterCalls = 0;
    int lookups = 0;
    uint32_t lastKinds = 0;

private:
    std::vector<CListDocSet::SRow> m_documents;
};

// Each call but IsCancelled adds one line to events, in call order. The test sets cancelled
// itself, and neither Begin nor End resets it.
class CTestProgress : public IModalProgressBar {
public:
    void Begin(uint32_t steps, const std::string& title, uint32_t value) override
    {
        // Begin(10, "Find", 0) is recorded as "begin 10 Find 0".
        events.push_back("begin " + std::to_string(steps) + " " + title + " " + std::to_string(value));
    }
    void SetTitle(const std::string& title) override { events.push_back("title " + title); }
    void Step(uint32_t steps) override { events.push_back("step " + std::to_string(steps)); }
    void SetStatus(const std::string& text) override { events.push_back("status " + text); }
    bool IsCancelled() override { return cancelled; }
    void End(bool failed) override { events.push_back(failed ? "end failed" : "end"); }
    bool cancelled = false;
    std::vector<std::string> events;
};

} // namespace witest
