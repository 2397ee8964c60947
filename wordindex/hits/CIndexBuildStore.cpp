/*
 * Gathers the word texts, raw hits and speech, page and viewer page rows of a build in memory and
 * writes them to the index folder's files. Load comes first and takes over the texts, ids and row
 * counts the folder already holds; a document then runs from BeginDocument through WordId to
 * EndDocument. Raw hits and rows pile up as encoded bytes, counted in m_nBuffered, until FlushRows
 * appends them to their files and drops them. Finish writes what is left except the raw hits,
 * which TakeRawHits hands out one file at a time. The sorters work only on the rows passed to
 * them.
 */
#include "wordindex/hits/CIndexBuildStore.h"

#include "platform/win/WriteAll.h"
#include "wordindex/files/WordIndexFiles.h"
#include "wordindex/hits/WildCardWordFilters.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace WIF = WordIndexFiles;

namespace {

// A missing file is a success with empty bytes, so a new folder loads like an empty index.
bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& error)
{
    bytes.clear();
    std::error_code ec;
    if (!std::filesystem::exists(path, ec))
        return true;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) {
        error = path + ": read failed";
        return false;
    }
    return true;
}

// The division drops an incomplete row at the end; a file whose size cannot be had, such as a
// missing one, counts as 0 rows.
uint32_t RowCountOf(const std::string& path, uint32_t rowSize)
{
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    return ec ? 0 : static_cast<uint32_t>(size / rowSize);
}

// Low byte first whatever the machine's byte order: 0x01020304 goes out as 04 03 02 01.
void PutU32(std::string& out, uint32_t v)
{
    const char bytes[4] = {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                           static_cast<char>(v >> 24)};
    out.append(bytes, 4);
}

void PutU16(std::string& out, uint16_t v)
{
    const char bytes[2] = {static_cast<char>(v), static_cast<char>(v >> 8)};
    out.append(bytes, 2);
}

// The result is a view into texts. An offset at or past the end gives an empty text, and a last
// text without its terminator runs to the end.
std::string_view TextOf(std::string_view texts, uint32_t offset)
{
    if (offset >= texts.size())
        return {};
    const size_t end = texts.find('\0', offset);
    return texts.substr(offset, end == std::string_view::npos ? std::string_view::npos : end - offset);
}

} // namespace

bool AppendFileBytes(const std::string& path, std::string_view bytes, bool truncate, std::string& error)
{
    // Never through a link left at the name or at its folder: its target lies outside the index.
    if (WordIndexFiles::FolderIsLink(path)) {
        error = path + ": its folder is a symbolic link, not written through";
        return false;
    }
    // O_NOFOLLOW refuses only a link at the last part of the path, with ELOOP, which is why the
    // folder is checked separately above.
    const int fd =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | (truncate ? O_TRUNC : O_APPEND), 0644);
    if (fd < 0) {
        error = path + ": " + (errno == ELOOP ? std::string("a symbolic link, not written through") : std::strerror(errno));
        return false;
    }
    bool ok = WriteAll(fd, bytes.data(), bytes.size());
    if (!ok)
        error = path + ": " + std::strerror(errno);
    // Close can still report a failed write, so it counts as a failure too; an earlier write error
    // keeps its own message.
    if (::close(fd) != 0 && ok) {
        error = path + ": " + std::strerror(errno);
        ok = false;
    }
    return ok;
}

// The word as the vocabulary knows it: with A-Z folded when the order is case-blind. Two words
// are equal in the word order exactly when their keys are (the code page's letters map to
// distinct code points). Valid until the next call.
std::string_view CIndexBuildStore::KeyOf(const std::string& word)
{
    // Here the view points into the caller's word, otherwise into m_key, so both the word and
    // m_key must stay unchanged while the key is in use.
    if (!m_bCaseBlind)
        return word;
    m_key = word;
    for (char& c : m_key)
        c = WordExtraction::LowerAscii(c);
    return m_key;
}

// Walks linearly from the hash's slot to the first empty one. The walk ends because AddKey keeps
// at least half the slots empty, and no slot is ever emptied singly, so a gap proves the key
// absent.
const CIndexBuildStore::SVocabularySlot* CIndexBuildStore::FindKey(std::string_view key, size_t hash) const
{
    if (m_vocabulary.empty())
        return nullptr;
    const size_t mask = m_vocabulary.size() - 1;
    for (size_t at = hash & mask;; at = (at + 1) & mask) {
        const SVocabularySlot& slot = m_vocabulary[at];
        if (slot.length == kNoKey)
            return nullptr;
        if (slot.hash == hash && slot.length == key.size() &&
            WordExtraction::SameWord(std::string_view(m_keys.data() + slot.offset, slot.length), key))
            return &slot;
    }
}

void CIndexBuildStore::AddKey(std::string_view key, uint32_t id)
{
    const size_t hash = WordExtraction::HashWord(key);
    if (FindKey(key, hash))
        return;
    // Grows before the table would pass half full: the first key makes 4096 slots, the 2049th
    // makes 8192. The size must stay a power of two, since the mask stands in for a modulo.
    if (2 * (m_nKeys + 1) > m_vocabulary.size()) {
        std::vector<SVocabularySlot> slots(std::max<size_t>(4096, 2 * m_vocabulary.size()));
        const size_t mask = slots.size() - 1;
        for (const SVocabularySlot& slot : m_vocabulary) {
            if (slot.length == kNoKey)
                continue;
            // Every slot's place depends on the mask, so all are placed anew; the stored hash
            // saves reading the key bytes again.
            size_t at = slot.hash & mask;
            while (slots[at].length != kNoKey)
                at = (at + 1) & mask;
            slots[at] = slot;
        }
        m_vocabulary.swap(slots);
    }
    const size_t mask = m_vocabulary.size() - 1;
    size_t at = hash & mask;
    while (m_vocabulary[at].length != kNoKey)
        at = (at + 1) & mask;
    // The slot keeps an offset rather than a pointer, because appending to m_keys may move its
    // bytes.
    m_vocabulary[at] = SVocabularySlot{hash, id, static_cast<uint32_t>(key.size()), m_keys.size()};
    m_keys.append(key);
    ++m_nKeys;
}

CIndexBuildStore::CIndexBuildStore(std::string folder, uint32_t wordsPerRawFile, bool caseBlind)
    : m_strFolder(std::move(folder)), m_nWordsPerRawFile(WIF::EffectiveWordsPerFile(wordsPerRawFile)),
      m_bCaseBlind(caseBlind)
{
}

bool CIndexBuildStore::Load(std::string& error)
{
    std::string lookText;
    if (!ReadWholeFile(WIF::FilePath(m_strFolder, WIF::kText), m_texts, error) ||
        !ReadWholeFile(WIF::FilePath(m_strFolder, WIF::kLookText), lookText, error))
        return false;
    // Marks where the texts already on disk end; Finish appends only what lies beyond.
    m_nLoadedTextSize = m_texts.size();
    const size_t n = lookText.size() / SLookTextRow::kSize;
    m_rows.resize(n);
    for (size_t i = 0; i < n; ++i) {
        // The id comes from the row and not from its place: the lookup is stored in text order, so
        // row 0 may well hold id 57.
        m_rows[i] = TRowCodec<SLookTextRow>::Decode(reinterpret_cast<const uint8_t*>(lookText.data()) +
                                                    i * SLookTextRow::kSize);
        // The first of equal texts is the one a binary search of a sorted lookup meets first in
        // most cases; equal texts only arise from an index built with the other word order.
        AddKey(KeyOf(std::string(TextOf(m_texts, m_rows[i].textOffset))), m_rows[i].wordId);
    }
    m_nSpeechRows = RowCountOf(WIF::FilePath(m_strFolder, WIF::kPara), SSpeechIndexRow::kSize);
    m_nPageRows = RowCountOf(WIF::FilePath(m_strFolder, WIF::kPage), SPageIndexRow::kSize);
    m_nVTPageRows = RowCountOf(WIF::FilePath(m_strFolder, WIF::kVTPage), SVTPageIndexRow::kSize);
    return true;
}

// Ids continue from the row count: with 10 rows held, the document's first new word gets id 11.
// This relies on the loaded ids running from 1 without gaps.
void CIndexBuildStore::BeginDocument()
{
    m_docWords.clear();
    m_nDocFirstId = static_cast<uint32_t>(m_rows.size()) + 1;
    m_nDocNextOffset = static_cast<uint32_t>(m_texts.size());
}

// A new word joins the vocabulary only at EndDocument, so asking for it twice in one document
// yields two ids and two texts; the caller asks once per distinct word. With 100 bytes of texts, a
// new "cat" gets offset 100 and the next new word 104, the terminator included.
uint32_t CIndexBuildStore::WordId(const std::string& word, bool& isNew)
{
    isNew = false;
    const std::string_view key = KeyOf(word);
    if (const SVocabularySlot* known = FindKey(key, WordExtraction::HashWord(key)))
        return known->id;
    isNew = true;
    const uint32_t id = m_nDocFirstId + static_cast<uint32_t>(m_docWords.size());
    m_rows.push_back(SLookTextRow{id, m_nDocNextOffset});
    m_texts.append(word);
    m_texts.push_back('\0');
    m_nDocNextOffset = static_cast<uint32_t>(m_texts.size());
    m_docWords.emplace_back(word, id);
    return id;
}

// If the order is case-blind and "The" and "the" were both new, both keep their rows and ids, but
// AddKey takes only the first, which later documents then find.
void CIndexBuildStore::EndDocument()
{
    for (auto& [word, id] : m_docWords)
        AddKey(KeyOf(word), id);
    m_docWords.clear();
}

namespace {
std::string LowerAsciiWord(std::string word)
{
    for (char& c : word)
        c = WordExtraction::LowerAscii(c);
    return word;
}
} // namespace

bool CIndexBuildStore::IsNoise(const NoiseWordMap& noiseWords, const std::string& word)
{
    // The lowered set is rebuilt only when a map at another address comes in, so the contents of a
    // map in use must not change during the build.
    if (m_pNoiseSource != &noiseWords) {
        m_noise.clear();
        for (const auto& [noise, flag] : noiseWords)
            m_noise.insert(LowerAsciiWord(noise));
        m_pNoiseSource = &noiseWords;
    }
    return !m_noise.empty() && m_noise.count(LowerAsciiWord(word)) != 0;
}

void CIndexBuildStore::AddRawHit(const SWordIndexRawRow& row)
{
    TRowCodec<SWordIndexRawRow>::Encode(row, ExtendRawHits(row.wordId, 1));
}

// The returned pointer goes stale once the same string grows again, as the resize may move it. The
// new bytes are zero until the caller encodes rows there, and they count as buffered at once.
uint8_t* CIndexBuildStore::ExtendRawHits(uint32_t wordId, size_t rows)
{
    const uint32_t number = WIF::RawFileNumber(wordId, m_nWordsPerRawFile);
    if (number >= m_rawHitsByNumber.size())
        m_rawHitsByNumber.resize(size_t(number) + 1, nullptr);
    // Caching the address is sound because a std::map's values stay put until their entry is
    // erased.
    std::string*& held = m_rawHitsByNumber[number];
    if (!held)
        held = &m_rawHits[number];
    std::string& bytes = *held;
    const size_t at = bytes.size();
    bytes.resize(at + rows * SWordIndexRawRow::kSize);
    m_nBuffered += rows * SWordIndexRawRow::kSize;
    return reinterpret_cast<uint8_t*>(bytes.data()) + at;
}

SLookPageRow CIndexBuildStore::AddSpeech(const std::vector<CSpeechLocator>& entries)
{
    // Row numbers count on from the rows already in the file: with 100 rows there, 3 entries give
    // (100, 102). Without entries last is first - 1, which wraps to 4294967295 when first is 0.
    const SLookPageRow range{m_nSpeechRows, m_nSpeechRows + static_cast<uint32_t>(entries.size()) - 1};
    for (const CSpeechLocator& e : entries) {
        PutU32(m_speech, e.begin);
        PutU32(m_speech, e.end);
        PutU16(m_speech, e.speaker);
    }
    m_nSpeechRows += static_cast<uint32_t>(entries.size());
    // Counted by kSize, while FlushRows subtracts the string's real size; the fields put above
    // must add up to kSize or the total drifts.
    m_nBuffered += entries.size() * SSpeechIndexRow::kSize;
    return range;
}

SLookPageRow CIndexBuildStore::AddPages(const std::vector<uint32_t>& entries)
{
    const SLookPageRow range{m_nPageRows, m_nPageRows + static_cast<uint32_t>(entries.size()) - 1};
    for (uint32_t e : entries)
        PutU32(m_pages, e);
    m_nPageRows += static_cast<uint32_t>(entries.size());
    m_nBuffered += entries.size() * SPageIndexRow::kSize;
    return range;
}

SLookPageRow CIndexBuildStore::AddVTPages(const std::vector<CVTPageLineInfo>& entries)
{
    const SLookPageRow range{m_nVTPageRows, m_nVTPageRows + static_cast<uint32_t>(entries.size()) - 1};
    for (const CVTPageLineInfo& e : entries) {
        // The stored row leads with the character offset, the key the search looks up.
        PutU32(m_vtPages, e.offset);
        PutU32(m_vtPages, e.pageLine);
    }
    m_nVTPageRows += static_cast<uint32_t>(entries.size());
    m_nBuffered += entries.size() * SVTPageIndexRow::kSize;
    return range;
}

// An entry leaves memory only after its append succeeded, so a failure keeps that entry and those
// after it, while the earlier ones are already gone from here.
bool CIndexBuildStore::FlushRows(std::string& error)
{
    for (auto it = m_rawHits.begin(); it != m_rawHits.end();) {
        if (!AppendFileBytes(WIF::FilePath(m_strFolder, WIF::RawHitFileName(it->first)), it->second, false, error))
            return false;
        m_nBuffered -= it->second.size();
        it = m_rawHits.erase(it);
        // Cleared in every round, not after the loop: a failure in the next round returns early
        // and would leave pointers to erased entries.
        m_rawHitsByNumber.clear();
    }
    const std::pair<const char*, std::string*> files[] = {
        {WIF::kPara, &m_speech}, {WIF::kPage, &m_pages}, {WIF::kVTPage, &m_vtPages}};
    for (const auto& [name, bytes] : files) {
        if (bytes->empty())
            continue;
        if (!AppendFileBytes(WIF::FilePath(m_strFolder, name), *bytes, false, error))
            return false;
        m_nBuffered -= bytes->size();
        bytes->clear();
    }
    return true;
}

// The keyed views point into texts, which must stay unchanged during the sort.
void CIndexBuildStore::SortTextRows(std::vector<SLookTextRow>& rows, std::string_view texts, bool caseBlind)
{
    // Each row's text is found once rather than at every comparison.
    std::vector<std::pair<std::string_view, SLookTextRow>> keyed;
    keyed.reserve(rows.size());
    for (const SLookTextRow& row : rows)
        keyed.emplace_back(TextOf(texts, row.textOffset), row);
    std::stable_sort(keyed.begin(), keyed.end(), [&](const auto& a, const auto& b) {
        return CompareWordOrder(a.first, b.first, caseBlind) < 0;
    });
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i] = keyed[i].second;
}

// A counting sort by word, then a check of each word's group. For words 7, 5, 7 the group starts
// become 0, 1, 1 with end 3, and order becomes 1, 0, 2.
void CIndexBuildStore::OrderRawRows(const uint8_t* rows, uint32_t count, std::vector<uint32_t>& order)
{
    auto rowAt = [rows](uint32_t r) {
        return TRowCodec<SWordIndexRawRow>::Decode(rows + size_t(r) * SWordIndexRawRow::kSize);
    };
    // Reads just the row's first four bytes, which hold the word id, and spares decoding the whole
    // row.
    auto wordOf = [rows](uint32_t r) { return wirow::GetU32(rows + size_t(r) * SWordIndexRawRow::kSize); };
    auto byPlace = [&](uint32_t a, uint32_t b) {
        const SWordIndexRawRow x = rowAt(a), y = rowAt(b);
        if (x.docId != y.docId)
            return x.docId < y.docId;
        if (x.page != y.page)
            return x.page < y.page;
        return x.position < y.position;
    };
    order.resize(count);
    // Without rows, first and last would keep their starting values and the span would mean
    // nothing.
    if (count == 0)
        return;
    uint32_t first = UINT32_MAX, last = 0;
    for (uint32_t r = 0; r < count; ++r) {
        first = std::min(first, wordOf(r));
        last = std::max(last, wordOf(r));
    }
    // The table below needs an entry per id in the span, so its size is bounded by the row count
    // plus 4096.
    const uint32_t span = last - first;
    // A damaged file may hold ids far apart: those rows take the plain sort.
    if (span > size_t(count) + 4096) {
        for (uint32_t r = 0; r < count; ++r)
            order[r] = r;
        std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
            const uint32_t x = wordOf(a), y = wordOf(b);
            return x != y ? x < y : byPlace(a, b);
        });
        return;
    }
    std::vector<uint32_t> at(size_t(span) + 2, 0);
    for (uint32_t r = 0; r < count; ++r)
        ++at[wordOf(r) - first + 1];
    for (size_t w = 1; w < at.size(); ++w)
        at[w] += at[w - 1];
    // A copy moves on as rows are placed; at itself must keep the group limits for the loop below.
    std::vector<uint32_t> next(at.begin(), at.end() - 1);
    for (uint32_t r = 0; r < count; ++r)
        order[next[wordOf(r) - first]++] = r;
    // Rows were placed in the order they came, so a group already in place order needs no sort,
    // and the stable sort keeps equal rows in that order.
    for (size_t w = 0; w + 1 < at.size(); ++w) {
        const auto begin = order.begin() + at[w], end = order.begin() + at[w + 1];
        if (!std::is_sorted(begin, end, byPlace))
            std::stable_sort(begin, end, byPlace);
    }
}

namespace {
size_t g_flushBytes = 64u << 20;
} // namespace

size_t CIndexBuildStore::FlushBytes() { return g_flushBytes; }
// Zero brings back the 64 MiB default.
void CIndexBuildStore::SetFlushBytes(size_t bytes) { g_flushBytes = bytes ? bytes : (64u << 20); }

// Only one handle is held: asking for a different folder replaces it.
int CIndexBuildStore::FolderHandle(const std::string& folder)
{
    if (!m_folderHandle || folder != m_strHandleFolder) {
        m_folderHandle.Reset(WIF::OpenFolderHandle(folder));
        m_strHandleFolder = folder;
    }
    return m_folderHandle.Get();
}

std::string CIndexBuildStore::TakeRawHits(uint32_t rawFileNumber)
{
    auto it = m_rawHits.find(rawFileNumber);
    if (it == m_rawHits.end())
        return {};
    std::string bytes = std::move(it->second);
    m_nBuffered -= bytes.size();
    m_rawHits.erase(it);
    // The table may still point at the erased entry; ExtendRawHits fills it again from the map.
    m_rawHitsByNumber.clear();
    return bytes;
}

bool CIndexBuildStore::Finish(std::string& error)
{
    // The raw hits stay: the merge takes them from here, which spares their files.
    std::map<uint32_t, std::string> rawHits;
    // With the map empty, FlushRows writes only the other rows. Swapping maps moves no entries, so
    // the pointers in m_rawHitsByNumber still hold once they are back, and the swap back comes
    // before the check so that a failure loses no hits.
    rawHits.swap(m_rawHits);
    const bool flushed = FlushRows(error);
    m_rawHits.swap(rawHits);
    if (!flushed)
        return false;
    // Texts are only ever appended, which keeps the offsets in the loaded rows valid.
    if (!AppendFileBytes(WIF::FilePath(m_strFolder, WIF::kText),
                         std::string_view(m_texts).substr(m_nLoadedTextSize), false, error))
        return false;
    // Moved up so that a further Finish does not append the same texts again.
    m_nLoadedTextSize = m_texts.size();
    std::vector<SLookTextRow> sorted = m_rows;
    SortTextRows(sorted, m_texts, m_bCaseBlind);
    std::string bytes(sorted.size() * SLookTextRow::kSize, '\0');
    for (size_t i = 0; i < sorted.size(); ++i)
        TRowCodec<SLookTextRow>::Encode(sorted[i], reinterpret_cast<uint8_t*>(bytes.data()) + i * SLookTextRow::kSize);
    // Replaces the file, since new words fall between the old ones in the sorted order.
    return AppendFileBytes(WIF::FilePath(m_strFolder, WIF::kLookText), bytes, true, error);
}
