#pragma once
// What an index folder must hold after a build, worked out with plain sorted containers from
// what the indexers handed over: the word texts and their ids, every word's hits in the order
// the merge and the sort give them, the page, viewer page and speech rows with each document's
// range, and the document rows. It writes the files with the byte builder of these tests, so a
// build is checked against the stored format step by step without the engine's own writers.
#include "wordindex/indexing/WordLocators.h"
#include "wordindex/tests/support/IndexFileBuilder.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace witest {

struct SRefDocument {
    uint32_t docId = 0, localId = 0, type = 0;
    // False for a row the build skips (no text, a kind it does not index): only its document
    // row is set.
    bool stored = true;
    std::vector<std::pair<std::string, std::vector<CWordLocator>>> words; // in the word map's order
    std::vector<CSpeechLocator> speech;
    std::vector<uint32_t> pages;
    std::vector<CVTPageLineInfo> vtPages;
};

class CReferenceIndex {
public:
    struct SHit {
        uint32_t docId, position, place;
        uint16_t page;
    };

    // One build: the documents of the build in the order it reads them, the removed documents,
    // the highest document id, and the sort value of each document (none: no sort table).
    void Build(const std::vector<SRefDocument>& documents, const std::set<uint32_t>& removed, bool rebuild,
               uint32_t maxDocId, const std::map<uint32_t, uint32_t>* sortValues, const std::set<std::string>& noise)
    {
        if (rebuild)
            *this = CReferenceIndex();
        m_nMaxDocId = maxDocId;
        std::map<uint32_t, std::vector<std::pair<uint64_t, SHit>>> raw; // word id → (arrival, hit)
        uint64_t arrival = 0;
        for (const SRefDocument& d : documents) {
            m_docs[d.docId] = {d.localId, d.type};
            if (!d.stored)
                continue;
            const std::map<std::string, uint32_t> known = m_ids; // as the document begins
            const uint32_t firstNew = static_cast<uint32_t>(m_look.size()) + 1;
            uint32_t newWords = 0;
            for (const auto& [word, locators] : d.words) {
                uint32_t id;
                if (auto it = known.find(word); it != known.end()) {
                    id = it->second;
                } else {
                    id = firstNew + newWords++;
                    m_look.push_back({id, static_cast<uint32_t>(m_text.size())});
                    m_text += word;
                    m_text.push_back('\0');
                    m_ids.emplace(word, id);
                }
                (void)noise;
                for (const CWordLocator& l : locators) {
                    uint32_t place = l.place;
                    if (d.type == 3)
                        place = (place & 0xFFFF) | 0xFFFF0000u;
                    else if (d.type == 4)
                        place = (place & 0xFFFF) | 0xFFFE0000u;
                    else if (d.type == 5)
                        place = (place & 0xFFFF) | 0xFFFD0000u;
                    raw[id].push_back({arrival++, SHit{d.docId, l.position, place, l.page}});
                }
            }
            m_para[d.docId] = Range(m_speech.size(), d.speech.size());
            for (const CSpeechLocator& s : d.speech)
                m_speech.push_back(s);
            m_pageRange[d.docId] = Range(m_pages.size(), d.pages.size());
            m_pages.insert(m_pages.end(), d.pages.begin(), d.pages.end());
            m_vtRange[d.docId] = Range(m_vtPages.size(), d.vtPages.size());
            m_vtPages.insert(m_vtPages.end(), d.vtPages.begin(), d.vtPages.end());
        }
        SortLook();
        // The merge: old rows of the word without removed documents, then its new rows in
        // document, page, position order (arrival order among equals).
        const bool removing = !removed.empty();
        std::vector<uint32_t> emptied;
        for (uint32_t id = 1; id <= m_look.size(); ++id) {
            std::vector<SHit> rows;
            for (const SHit& h : m_hits[id])
                if (!removed.count(h.docId))
                    rows.push_back(h);
            auto fresh = raw[id];
            std::sort(fresh.begin(), fresh.end(), [](const auto& a, const auto& b) {
                if (a.second.docId != b.second.docId)
                    return a.second.docId < b.second.docId;
                if (a.second.page != b.second.page)
                    return a.second.page < b.second.page;
                if (a.second.position != b.second.position)
                    return a.second.position < b.second.position;
                return a.first < b.first;
            });
            for (const auto& f : fresh)
                rows.push_back(f.second);
            if (sortValues) {
                auto value = [&](uint32_t docId) {
                    auto it = sortValues->find(docId);
                    return it == sortValues->end() ? 0u : it->second;
                };
                std::stable_sort(rows.begin(), rows.end(), [&](const SHit& a, const SHit& b) {
                    if (value(a.docId) != value(b.docId))
                        return value(a.docId) < value(b.docId);
                    if (a.page != b.page)
                        return a.page < b.page;
                    return a.position < b.position;
                });
            }
            m_hits[id] = rows;
            if (removing && rows.empty())
                emptied.push_back(id);
        }
        for (uint32_t id : emptied)
            for (const auto& [wid, offset] : m_look)
                if (wid == id) {
                    m_ids.erase(TextOf(offset));
                    for (size_t o = offset; o < m_text.size() && m_text[o] != '\0'; ++o)
                        m_text[o] = '#';
                    break;
                }
        if (!emptied.empty())
            SortLook();
    }

    // The file name → bytes of every file the build folder must hold with content.
    std::map<std::string, std::string> Files() const
    {
        std::map<std::string, std::string> files;
        files["text.idx"] = m_text;
        std::string look;
        for (const auto& [id, offset] : m_look)
            look += LookTextRow(id, offset);
        files["looktext.idx"] = look;
        const uint32_t words = static_cast<uint32_t>(m_look.size());
        std::string lookword = FirstLastRow(0, 0);
        std::map<uint32_t, std::string> wix;
        std::map<uint32_t, uint32_t> counts;
        for (uint32_t id = 1; id <= words; ++id) {
            const uint32_t file = (id >> 8) + 1;
            uint32_t& c = counts[file];
            const auto it = m_hits.find(id);
            const uint32_t first = c;
            std::string& bytes = wix[file];
            if (it != m_hits.end())
                for (const SHit& h : it->second) {
                    bytes += WordIndexRow(h.docId, h.position, h.place, h.page);
                    ++c;
                }
            lookword += FirstLastRow(first, c - 1);
        }
        files["lookword.idx"] = lookword;
        for (const auto& [file, bytes] : wix)
            files[std::to_string(file) + ".wix"] = bytes;
        std::string para, page, vtpage;
        for (const CSpeechLocator& s : m_speech)
            para += SpeechIndexRow(s.begin, s.end, s.speaker);
        for (uint32_t p : m_pages)
            page += PageIndexRow(p);
        for (const CVTPageLineInfo& v : m_vtPages)
            vtpage += VTPageIndexRow(v.offset, v.pageLine);
        files["para.idx"] = para;
        files["page.idx"] = page;
        files["vtpage.idx"] = vtpage;
        std::string lookpara, lookpage, vtlk, lookdoc;
        for (uint32_t d = 0; d <= m_nMaxDocId; ++d) {
            lookpara += RangeRow(m_para, d);
            lookpage += RangeRow(m_pageRange, d);
            vtlk += RangeRow(m_vtRange, d);
            const auto it = m_docs.find(d);
            lookdoc += it == m_docs.end() ? LookDocIdRow(0, 0)
                                          : LookDocIdRow(it->second.first, static_cast<uint16_t>(it->second.second));
        }
        files["lookpara.idx"] = lookpara;
        files["lookpage.idx"] = lookpage;
        files["vtlkpage.idx"] = vtlk;
        files["lookdoc.idx"] = lookdoc;
        return files;
    }

    const std::map<uint32_t, std::vector<SHit>>& Hits() const { return m_hits; }
    uint32_t WordIdOf(const std::string& word) const
    {
        auto it = m_ids.find(word);
        return it == m_ids.end() ? 0 : it->second;
    }

private:
    static std::pair<uint32_t, uint32_t> Range(size_t first, size_t count)
    {
        return {static_cast<uint32_t>(first), static_cast<uint32_t>(first + count - 1)};
    }
    static std::string RangeRow(const std::map<uint32_t, std::pair<uint32_t, uint32_t>>& ranges, uint32_t d)
    {
        const auto it = ranges.find(d);
        return it == ranges.end() ? FirstLastRow(0, 0) : FirstLastRow(it->second.first, it->second.second);
    }
    std::string TextOf(uint32_t offset) const { return std::string(m_text.c_str() + offset); }
    void SortLook()
    {
        std::stable_sort(m_look.begin(), m_look.end(),
                         [&](const auto& a, const auto& b) { return TextOf(a.second) < TextOf(b.second); });
    }

    std::string m_text;
    std::vector<std::pair<uint32_t, uint32_t>> m_look; // (word id, offset) in text order
    std::map<std::string, uint32_t> m_ids;
    std::map<uint32_t, std::vector<SHit>> m_hits;
    std::vector<CSpeechLocator> m_speech;
    std::vector<uint32_t> m_pages;
    std::vector<CVTPageLineInfo> m_vtPages;
    std::map<uint32_t, std::pair<uint32_t, uint32_t>> m_para, m_pageRange, m_vtRange;
    std::map<uint32_t, std::pair<uint32_t, uint32_t>> m_docs;
    uint32_t m_nMaxDocId = 0;
};

} // namespace witest
