/*
 * Writes a transcript body file page by page: Open creates it, each WritePage classifies and
 * stores one page, and Close appends the page table. Offsets and printed numbers gather in the
 * base writer and reach the file only in Close. Pages must come in reading order, because the kind
 * of a page's last line feeds the first line of the next.
 */
#include "transcripts/file/CTXWriteFile.h"

#include "platform/devkitcx/CCXLogger.h"

#include <cstdio>
#include <vector>

namespace {
void PutLe32(std::vector<unsigned char>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}
} // namespace

CTXWriteFile::~CTXWriteFile()
{
    // The result is dropped here, so a caller that must know whether the table was written calls
    // Close itself.
    if (IsOpen())
        Close();
}

bool CTXWriteFile::Open(const char* path)
{
    m_runningKind = 0;
    if (!path || !Create(path)) {
        // The base class's Close is named explicitly, so that no page table is appended after a
        // failed creation.
        CPageFileWriter::Close();
        CXLogPPErrorF("Unable to create transcript body file: \"%s\"\tTXRAW CTXWriteFile::Open", path ? path : "");
        return false;
    }
    return true;
}

void CTXWriteFile::ClassifyLines(QVFC::CTranscriptPage& page)
{
    for (QVFC::CNumberedLine* line = page.GetFirstLine(); line; line = line->GetNext()) {
        // The result is both this line's kind and the input for the next line, across page ends
        // too.
        m_runningKind = line->Classify(m_runningKind);
        line->SetKind(m_runningKind);
    }
}

bool CTXWriteFile::WritePage(QVFC::CTranscriptPage& page, int pageNumber)
{
    if (!IsOpen())
        return false;
    ClassifyLines(page);
    uint32_t size = 0;
    unsigned char* body = page.Pack(&size);
    if (!body) {
        CXLogPPErrorF("Page %d cannot be stored\tTXRAW CTXWriteFile::WritePage", page.GetPageNumber());
        return false;
    }
    const int32_t number = pageNumber < 0 ? page.GetPageNumber() : pageNumber;
    const bool added = AddPage(static_cast<uint32_t>(number), body, size);
    QVFC::CTranscriptPage::FreePacked(body);
    return added;
}

bool CTXWriteFile::Close()
{
    FILE* file = GetFile();
    if (!file)
        return false;
    const std::vector<uint32_t>& offsets = Offsets();
    const std::vector<uint32_t>& numbers = Keys();
    std::vector<unsigned char> table;
    // One count word plus two words per page: 3 pages make 4 + 8 * 3 = 28 bytes.
    table.reserve(4 + 8 * offsets.size());
    PutLe32(table, static_cast<uint32_t>(offsets.size()));
    for (uint32_t offset : offsets)
        PutLe32(table, offset);
    for (uint32_t number : numbers)
        PutLe32(table, number);
    bool ok = std::fseek(file, 0, SEEK_END) == 0;
    const long tableOffset = ok ? std::ftell(file) : -1;
    ok = ok && tableOffset > 0 && tableOffset <= static_cast<long>(UINT32_MAX)
         && std::fwrite(table.data(), 1, table.size(), file) == table.size();
    // The offset goes into the first header word only after the whole table is written, so a
    // failed table write never leaves an offset to it.
    if (ok) {
        std::vector<unsigned char> word;
        PutLe32(word, static_cast<uint32_t>(tableOffset));
        ok = std::fseek(file, 0, SEEK_SET) == 0 && std::fwrite(word.data(), 1, word.size(), file) == word.size();
    }
    // The call stands before "&& ok" so that flushing and closing happen even after an earlier
    // failure.
    ok = std::fflush(file) == 0 && ok;
    ok = CloseChecked() && ok;
    if (!ok)
        CXLogPPError("Failed to write the page table of the transcript body file\tTXRAW CTXWriteFile::Close");
    return ok;
}
