#include "wordindex/hits/WordWheelWriters.h"

#include "platform/devkitcx/CCXLogger.h"
#include "platform/win/WinError.h"
#include "platform/win/WriteAll.h"
#include "wordindex/files/WordIndexFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

bool IsNoiseWord(const NoiseWordMap* noiseWords, const std::string& word)
{
    return noiseWords && noiseWords->count(word) != 0;
}

CWordWheelWriterBase::CWordWheelWriterBase(uint32_t localId, uint32_t docType) : m_nLocalId(localId)
{
    switch (docType) {
    case 3:
        m_nPseudoPage = 0xFFFF0000;
        break;
    case 4:
        m_nPseudoPage = 0xFFFE0000;
        break;
    case 5:
        m_nPseudoPage = 0xFFFD0000;
        break;
    default:
        return;
    }
    m_bReplacePlace = true;
}

void CWordWheelWriterBase::AddLocator(uint32_t wordId, const CWordLocator& locator)
{
    AddRow(SWordWheelRowEx{wordId, m_nLocalId, locator.position, m_bReplacePlace ? m_nPseudoPage : locator.place, 0,
                           locator.page});
}

void CWordWheelWriterBase::WriteWords(const WordMap& words, const NoiseWordMap* noiseWords)
{
    uint32_t n = 0;
    for (const auto& [word, locators] : words) {
        if (IsNoiseWord(noiseWords, word))
            continue;
        AddWordText(word);
        ++n;
        for (const CWordLocator& locator : locators)
            AddLocator(n, locator);
    }
}

bool CWordWheelWriterBase::ReadsBefore(const SWordWheelRowEx& a, const SWordWheelRowEx& b)
{
    const uint32_t top = a.place >> 16;
    if (a.page == 0 || top == 0xFFFF || top == 0xFFFE || top == 0xFFFD)
        return a.position < b.position;
    if (a.page != b.page)
        return a.page < b.page;
    const uint16_t ay1 = static_cast<uint16_t>(a.position >> 16), by1 = static_cast<uint16_t>(b.position >> 16);
    const uint16_t ay2 = static_cast<uint16_t>(a.place >> 16), by2 = static_cast<uint16_t>(b.place >> 16);
    const uint16_t d = ay1 > by1 ? static_cast<uint16_t>(ay1 - by1) : static_cast<uint16_t>(by1 - ay1);
    const uint16_t ha = static_cast<uint16_t>(static_cast<uint16_t>(ay2 - ay1) >> 1);
    const uint16_t hb = static_cast<uint16_t>(static_cast<uint16_t>(by2 - by1) >> 1);
    const bool aOnBLine = d < ha;
    const bool bOnALine = d < hb;
    if (aOnBLine != bOnALine && CXLogEnabled(CXLOG_INFO))
        CXLogPP(CXLOG_INFO, ("FirstWord :" + std::to_string(a.wordId) + " second word id :" + std::to_string(b.wordId) +
                             " on page: " + std::to_string(a.page))
                                .c_str());
    if (aOnBLine && bOnALine)
        return static_cast<uint16_t>(a.position) < static_cast<uint16_t>(b.position);
    return ay1 < by1;
}

namespace {

// Ranks the rows by position, equal positions in row order: the order of sorting the keys
// position << 32 | row. The rows come word by word, each word's in reading order, so a general
// sort does much work for little: the keys are put in buckets by position (about one bucket a
// row, in row order) and each bucket sorted alone.
// low and high are the least and the greatest position.
void NumberByPosition(SWordWheelRowEx* rows, size_t count, uint32_t low, uint32_t high, std::vector<uint64_t>& keys)
{
    if (count == 0)
        return;
    const uint64_t range = uint64_t(high) - low;
    unsigned shift = 0;
    while ((range >> shift) >= count)
        ++shift;
    const size_t buckets = static_cast<size_t>(range >> shift) + 1;
    // The keys, then each bucket's end once filled (its start while filling); every key is
    // written before it is read, so only the ends start at nought.
    keys.resize(count + buckets + 1);
    uint64_t* const ends = keys.data() + count;
    std::fill(ends, ends + buckets + 1, 0);
    for (size_t i = 0; i < count; ++i)
        ++ends[(uint64_t(rows[i].position - low) >> shift) + 1];
    for (size_t b = 1; b <= buckets; ++b)
        ends[b] += ends[b - 1];
    for (size_t i = 0; i < count; ++i)
        keys[ends[uint64_t(rows[i].position - low) >> shift]++] = uint64_t(rows[i].position) << 32 | i;
    // Each bucket sorted, then its rows given their ranks while its keys are at hand.
    uint64_t* begin = keys.data();
    uint32_t rank = 0;
    for (size_t b = 0; b < buckets; ++b) {
        uint64_t* const end = keys.data() + ends[b];
        if (end - begin > 16) {
            std::sort(begin, end);
        } else {
            for (uint64_t* at = begin + 1; at < end; ++at) {
                const uint64_t key = *at;
                uint64_t* to = at;
                for (; to > begin && *(to - 1) > key; --to)
                    *to = *(to - 1);
                *to = key;
            }
        }
        for (; begin < end; ++begin)
            rows[*begin & 0xFFFFFFFFu].runningNumber = rank++;
    }
}

} // namespace

void CWordWheelWriterBase::NumberRows(SWordWheelRowEx* rows, size_t count)
{
    std::vector<uint64_t> keys;
    NumberRows(rows, count, keys);
}

void CWordWheelWriterBase::NumberRows(SWordWheelRowEx* rows, size_t count, std::vector<uint64_t>& keys)
{
    // A text's rows (no word rectangles) read in the order of their positions, equal ones in
    // the order of the rows: sorting position and row number together gives the stable order.
    // One pass tells a text's rows and finds the span of their positions.
    bool text = count <= UINT32_MAX;
    uint32_t low = UINT32_MAX, high = 0;
    for (size_t i = 0; text && i < count; ++i) {
        const uint32_t top = rows[i].place >> 16;
        text = rows[i].page == 0 || top == 0xFFFF || top == 0xFFFE || top == 0xFFFD;
        low = std::min(low, rows[i].position);
        high = std::max(high, rows[i].position);
    }
    if (text) {
        NumberByPosition(rows, count, low, high, keys);
        return;
    }
    std::vector<SWordWheelRowEx*> order(count);
    for (size_t i = 0; i < count; ++i)
        order[i] = rows + i;
    // The reading order of word boxes is not a strict weak order for every set of boxes (two
    // boxes may each be on the other's line or neither): a stable sort of pointers stays inside
    // the list whatever the comparisons answer, where an unstable one may not.
    std::stable_sort(order.begin(), order.end(),
                     [](const SWordWheelRowEx* a, const SWordWheelRowEx* b) { return ReadsBefore(*a, *b); });
    for (size_t i = 0; i < count; ++i)
        order[i]->runningNumber = static_cast<uint32_t>(i);
}

// --- files ---

CWordWheelFileWriter::CWordWheelFileWriter(std::string folder, uint32_t docId, uint32_t localId, uint32_t docType,
                                           int folderHandle, SWordWheelBuffers* buffers)
    : CWordWheelWriterBase(localId, docType), m_strFolder(std::move(folder)), m_nDocId(docId),
      m_nFolderHandle(folderHandle), m_buffers(buffers ? *buffers : m_ownBuffers), m_rows(m_buffers.rows),
      m_hitBytes(m_buffers.hitBytes), m_wordBytes(m_buffers.wordBytes)
{
    m_rows.clear();
    m_hitBytes.clear();
    m_wordBytes.clear();
}

CWordWheelFileWriter::~CWordWheelFileWriter() { Close(); }

bool CWordWheelFileWriter::OpenForWrite()
{
    constexpr int kFlags = O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC;
    auto open = [this](const std::string& name, WinFd& file) {
        if (m_nFolderHandle >= 0) {
            // The handle stands for the folder itself; O_NOFOLLOW refuses a link at the name.
            file.Reset(::openat(m_nFolderHandle, name.c_str(), kFlags | O_NOFOLLOW, 0666));
        } else {
            if (WordIndexFiles::RefusedAsLinkOrInOne(WordIndexFiles::FilePath(m_strFolder, name)))
                return false;
            file.Reset(::open(WordIndexFiles::FilePath(m_strFolder, name).c_str(), kFlags, 0666));
        }
        if (file)
            return true;
        const int error = errno;
        const std::string path = WordIndexFiles::FilePath(m_strFolder, name);
        if (error == ELOOP && WordIndexFiles::RefusedAsLink(path))
            return false;
        if (CXLogEnabled(CXLOG_ERROR))
            CXLogPP(CXLOG_ERROR, ("fopen() failed opening " + path + " " + std::strerror(error)).c_str());
        return false;
    };
    m_hitBytes.clear();
    m_wordBytes.clear();
    return open(WordIndexFiles::WordWheelFileName(m_nDocId), m_hits) &&
           open(WordIndexFiles::WordWheelTextFileName(m_nDocId), m_words);
}

void CWordWheelFileWriter::AddWordText(const std::string& word)
{
    if (m_words)
        m_wordBytes.append(word.c_str(), word.size() + 1);
}

void CWordWheelFileWriter::AddRow(const SWordWheelRowEx& row)
{
    SWordWheelRowEx stored = row;
    stored.runningNumber = 0;
    m_rows.push_back(stored);
}

void CWordWheelFileWriter::AddLocators(uint32_t wordId, const WordLocators& locators)
{
    // The rows straight into the list (which keeps its room from document to document),
    // without a virtual call and a copy each.
    for (const CWordLocator& locator : locators)
        m_rows.push_back(SWordWheelRowEx{wordId, m_nLocalId, locator.position,
                                         m_bReplacePlace ? m_nPseudoPage : locator.place, 0, locator.page});
}

void CWordWheelFileWriter::Finish()
{
    NumberRows(m_rows.data(), m_rows.size(), m_buffers.keys);
    if (!m_hits)
        return;
    const size_t at = m_hitBytes.size();
    m_hitBytes.resize(at + m_rows.size() * SWordWheelRowEx::kSize);
    auto* bytes = reinterpret_cast<uint8_t*>(m_hitBytes.data()) + at;
    for (size_t i = 0; i < m_rows.size(); ++i)
        TRowCodec<SWordWheelRowEx>::Encode(m_rows[i], bytes + i * SWordWheelRowEx::kSize);
}

void CWordWheelFileWriter::Close()
{
    if (m_hits) {
        const bool written = WriteAll(m_hits.Get(), m_hitBytes);
        if ((!m_hits.Close() || !written) && CXLogEnabled(CXLOG_ERROR))
            CXLogPP(CXLOG_ERROR,
                    ("fclose() failed to close .IDX file for word index document id " + std::to_string(m_nDocId)).c_str());
        m_hitBytes.clear();
    }
    if (m_words) {
        m_wordBytes.append(2, '\0');
        const bool written = WriteAll(m_words.Get(), m_wordBytes);
        if ((!m_words.Close() || !written) && CXLogEnabled(CXLOG_ERROR))
            CXLogPP(CXLOG_ERROR,
                    ("fclose() failed to close .WRD file for word index document id " + std::to_string(m_nDocId)).c_str());
        m_wordBytes.clear();
    }
}

// --- memory ---

void CWordWheelMemWriter::AppendWords(const WordMap& words, const NoiseWordMap* noiseWords)
{
    uint64_t rows = 0;
    uint64_t textSize = 0;
    for (const auto& [word, locators] : words) {
        if (IsNoiseWord(noiseWords, word))
            continue;
        textSize += word.size() + 1;
        rows += locators.size();
    }
    if (textSize > 0xFFFFFFFFull) {
        if (CXLogEnabled(CXLOG_ERROR))
            CXLogPP(CXLOG_ERROR, "Buffer Size invalid.");
        textSize = 0xFFFFFFFFull;
    }
    // The rows' block is addressed in 32 bits like the files.
    const uint64_t maxRows = std::numeric_limits<uint32_t>::max() / SWordWheelRowEx::kSize;
    m_nRows = static_cast<uint32_t>(std::min(rows, maxRows));
    m_nTextSize = static_cast<uint32_t>(textSize);
    m_rows.reset(new uint8_t[std::max<size_t>(1, size_t(m_nRows) * SWordWheelRowEx::kSize)]);
    m_text.reset(new uint8_t[std::max<size_t>(1, m_nTextSize)]);
    m_nNextRow = 0;
    m_nNextText = 0;
    WriteWords(words, noiseWords);
}

void CWordWheelMemWriter::AddWordText(const std::string& word)
{
    // Never past the block, whatever was counted.
    const size_t n = std::min<size_t>(word.size() + 1, m_nTextSize - m_nNextText);
    std::memcpy(m_text.get() + m_nNextText, word.c_str(), n);
    m_nNextText += static_cast<uint32_t>(n);
}

void CWordWheelMemWriter::AddRow(const SWordWheelRowEx& row)
{
    if (m_nNextRow >= m_nRows)
        return;
    SWordWheelRowEx stored = row;
    stored.runningNumber = 0;
    TRowCodec<SWordWheelRowEx>::Encode(stored, m_rows.get() + size_t(m_nNextRow) * SWordWheelRowEx::kSize);
    ++m_nNextRow;
}

void CWordWheelMemWriter::Finish()
{
    std::vector<SWordWheelRowEx> rows(m_nRows);
    for (uint32_t i = 0; i < m_nRows; ++i)
        rows[i] = TRowCodec<SWordWheelRowEx>::Decode(m_rows.get() + size_t(i) * SWordWheelRowEx::kSize);
    NumberRows(rows.data(), rows.size());
    for (uint32_t i = 0; i < m_nRows; ++i)
        TRowCodec<SWordWheelRowEx>::Encode(rows[i], m_rows.get() + size_t(i) * SWordWheelRowEx::kSize);
}

std::shared_ptr<CMemWordWheelResultSet> CWordWheelMemWriter::GetResultSet() const
{
    return std::make_shared<CMemWordWheelResultSet>(m_rows, m_nRows);
}

std::shared_ptr<CMemWordWheelNamesResultSet> CWordWheelMemWriter::GetNamesResultSet() const
{
    return std::make_shared<CMemWordWheelNamesResultSet>(m_text, m_nTextSize);
}
