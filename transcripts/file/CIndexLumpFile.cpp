#include "transcripts/file/CIndexLumpFile.h"

#include "fileutil/files/XFileSys.h"
#include "transcripts/file/TxFileFunctions.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {
int32_t Le32(const unsigned char* p)
{
    return static_cast<int32_t>(p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24));
}
} // namespace

CIndexLumpFile::~CIndexLumpFile() { Close(); }

int CIndexLumpFile::OpenHandle()
{
    if (!m_file.IsOpen() && !m_name.empty())
        m_file.Open(m_name.c_str(), XFile::modeRead | XFile::shareDenyWrite);
    return m_file.IsOpen() ? m_file.GetHandle() : -1;
}

void CIndexLumpFile::CloseHandle()
{
    if (m_file.IsOpen())
        m_file.Close();
}

void CIndexLumpFile::Close()
{
    CloseHandle();
    m_pageNumbers.clear();
    m_pageOffsets.clear();
    m_pageCount = 0;
    m_name.clear();
}

int CIndexLumpFile::ReadAt(int64_t offset, void* destination, int count)
{
    if (OpenHandle() < 0 || offset < 0 || count < 0)
        return 0;
    if (m_file.Seek(offset, XFile::begin) != offset)
        return 0;
    return m_file.Read(destination, static_cast<unsigned>(count));
}

bool CIndexLumpFile::Open(const char* path, int* pageCount, const char* /*password*/)
{
    Close();
    if (pageCount)
        *pageCount = 0;
    m_name = path ? path : "";
    if (OpenHandle() < 0) {
        m_name.clear();
        return false;
    }
    auto fail = [this] {
        Close();
        return false;
    };
    m_length = m_file.GetLength();
    unsigned char word[4];
    if (m_length < 12 || ReadAt(m_length - 12, word, 4) != 4 || static_cast<uint32_t>(Le32(word)) == kTxEncipheredMarker)
        return fail();
    m_base = 0;
    if (m_forcedEnvelope || XFileSys::EndsWithNoCase(m_name.c_str(), ".exe")) {
        if (m_name.size() <= 4)
            m_base = 0;
        else {
            if (ReadAt(m_length - 4, word, 4) != 4)
                return fail();
            m_base = Le32(word);
        }
    }
    // BASE, PTO and the table must lie inside the file.
    if (m_base < 0 || m_base + 8 > m_length)
        return fail();
    unsigned char head[8];
    if (ReadAt(m_base, head, 8) != 8)
        return fail();
    m_pageTableOffset = Le32(head);
    if (m_pageTableOffset < 0 || m_pageTableOffset > m_length || m_base + m_pageTableOffset + 4 > m_length)
        return fail();
    const int32_t aux = Le32(head + 4);
    if (aux < 0 || m_base + aux > m_length)
        return fail();
    m_auxOffset = aux ? m_base + aux : 0;
    if (ReadAt(m_base + m_pageTableOffset, word, 4) != 4)
        return fail();
    const int32_t n = Le32(word);
    const int64_t after = m_length - (m_base + m_pageTableOffset + 4);
    if (n < 0 || static_cast<int64_t>(n) * 8 > after)
        return fail();
    std::vector<unsigned char> table(static_cast<size_t>(n) * 8);
    if (n > 0 && ReadAt(m_base + m_pageTableOffset + 4, table.data(), n * 8) != n * 8)
        return fail();
    m_pageOffsets.resize(static_cast<size_t>(n));
    m_pageNumbers.resize(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        m_pageOffsets[static_cast<size_t>(i)] = static_cast<uint32_t>(Le32(&table[4 * static_cast<size_t>(i)]));
        m_pageNumbers[static_cast<size_t>(i)] = Le32(&table[4 * (static_cast<size_t>(n) + static_cast<size_t>(i))]);
    }
    m_pageCount = n;
    if (pageCount)
        *pageCount = n;
    return true;
}

int CIndexLumpFile::ReadPageBytes(unsigned char* buffer, int wanted, void* user)
{
    auto* self = static_cast<CIndexLumpFile*>(user);
    const int got = self->ReadAt(self->m_readPos, buffer, wanted);
    self->m_readPos += wanted;
    return got;
}

int CIndexLumpFile::WritePageBytes(const unsigned char* buffer, int count, void* user)
{
    auto* self = static_cast<CIndexLumpFile*>(user);
    const int n = static_cast<int>(std::min<int64_t>(count, self->m_writeEnd - self->m_writePtr));
    std::memcpy(self->m_writePtr, buffer, static_cast<size_t>(n));
    self->m_writePtr += n;
    return n;
}

bool CIndexLumpFile::ReadPage(int pageIndex, unsigned char** buffer, int32_t* pageNumber, uint32_t* size, bool* damaged)
{
    *buffer = nullptr;
    *size = 0;
    if (damaged)
        *damaged = false;
    if (pageIndex < 0 || pageIndex >= m_pageCount)
        return true;
    const uint32_t offset = m_pageOffsets[static_cast<size_t>(pageIndex)];
    if (pageNumber)
        *pageNumber = m_pageNumbers[static_cast<size_t>(pageIndex)];
    if (offset == 0)
        return true;
    const int64_t at = m_base + static_cast<int64_t>(offset);
    unsigned char word[4];
    if (at + 4 > m_length || ReadAt(at, word, 4) != 4)
        return false;
    const int32_t b = Le32(word);
    if (b < 0 || static_cast<uint32_t>(b) > kMaxPageBody)
        return false;
    auto* body = static_cast<unsigned char*>(std::malloc(b ? static_cast<size_t>(b) : 1));
    if (!body)
        return false;
    m_readPos = at + 4;
    m_writePtr = body;
    m_writeEnd = body + b;
    Decode(static_cast<uint32_t>(b), &ReadPageBytes, &WritePageBytes, this);
    m_writePtr = m_writeEnd = nullptr;
    if (damaged)
        *damaged = Damage() != damageNone;
    *buffer = body;
    *size = static_cast<uint32_t>(b);
    return true;
}

void CIndexLumpFile::FreePageBuffer(unsigned char* buffer) { std::free(buffer); }
