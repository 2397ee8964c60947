/*
 * Turns stored transcript positions into what a report shows and puts finished documents in place.
 * A packed position holds page, line and column in 32 bits; the position routines borrow the page
 * from the transcript source through PageRef and fall back on the numbers they were given when the
 * page is not there. WriteFileStaged is independent of them: it hands a stream to the caller's
 * function and replaces the target only after a complete write.
 */
#include "kestrinconverter/results/ResultWriter.h"

#include "fileutil/text/CWriterExXml.h"
#include "foundation/text/TextHelpers.h"
#include "kestrinconverter/model/KestrinText.h"
#include "kestrinconverter/model/SearchTerms.h"
#include "kestrinconverter/results/CTranscriptSource.h"
#include "platform/ado/sqlite/CaseFold.h"
#include "platform/win/ContentFileMode.h"
#include "platform/win/StepHook.h"
#include "platform/win/Utf8.h"

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace KestrinConv {

namespace {

using QVFC::CNumberedLine;
using QVFC::CTranscriptPage;

constexpr size_t kLineLimit = 255;

uint32_t Pack(uint32_t page, uint32_t line, uint32_t column)
{
    return (page & 0xFFFF) << 16 | (line & 0xFF) << 8 | (column & 0xFF);
}

// A page of the reader, given back when the scope ends.
class PageRef {
public:
    PageRef(CTranscriptSource* reader, uint32_t index)
        : m_reader(reader), m_page(reader ? reader->GetPage(static_cast<int>(index)) : nullptr)
    {
    }
    ~PageRef()
    {
        if (m_page)
            m_reader->ReleasePage(m_page);
    }
    // A copy would give the same page reference back twice.
    PageRef(const PageRef&) = delete;
    PageRef& operator=(const PageRef&) = delete;
    CTranscriptPage* get() const { return m_page; }

private:
    CTranscriptSource* m_reader;
    CTranscriptPage* m_page;
};

// Goes by the record's own line number, whereas TranscriptPositionToLine counts records from 1.
const CNumberedLine* FindLine(const CTranscriptPage& page, uint32_t line)
{
    for (const CNumberedLine* record = page.GetFirstLine(); record; record = record->GetNext())
        if (static_cast<uint32_t>(record->GetLineNumber()) == line)
            return record;
    return nullptr;
}

struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};

} // namespace

bool WriteIndent(CXmlStream& stream, int32_t count)
{
    if (count < 1)
        return false;
    static const std::string blanks(64, ' ');
    for (; count > 64; count -= 64)
        stream.WriteString(blanks.c_str());
    // Points at the last count blanks of the 64: for 100 the loop writes 64 and this the other 36.
    stream.WriteString(blanks.c_str() + (64 - count));
    return true;
}

void TranscriptPositionToLine(CTranscriptSource* reader, uint32_t page, uint32_t line, uint32_t column,
                              int32_t& lineOut, int32_t& columnOut)
{
    lineOut = static_cast<int32_t>(line);
    columnOut = static_cast<int32_t>(column);
    PageRef ref(reader, page);
    if (!ref.get())
        return;
    // k counts the records, R the physical lines up to the point, N the line feeds of the
    // records before the point's.
    int32_t k = 0, R = 0, N = 0, C = 0;
    for (const CNumberedLine* record = ref.get()->GetFirstLine(); record; record = record->GetNext()) {
        ++k;
        ++R;
        const char* text = record->GetText();
        if (!text)
            break;
        if (static_cast<uint32_t>(k) < line) {
            for (size_t i = 0; i < kLineLimit && text[i]; ++i)
                N += text[i] == '\n';
            continue;
        }
        // The stored column counts the characters without the line feeds.
        uint32_t limit = column;
        for (uint32_t i = 0; text[i] && i < limit; ++i) {
            if (text[i] == '\n') {
                ++R;
                ++limit;
                C = -1;
            } else {
                ++C;
            }
        }
        break;
    }
    lineOut = (R > 0 ? R - 1 : 0) + N;
    columnOut = C < 0 ? 0 : C;
}

uint32_t TranscriptHitEnd(CTranscriptSource* reader, uint32_t hit, const std::string& term)
{
    const uint32_t page = hit >> 16, line = (hit >> 8) & 0xFF, column = hit & 0xFF;
    uint32_t length = static_cast<uint32_t>(Utf8Length(term));
    // Trimmed, so that a blank found below lies between two words.
    const std::string copy = QVFC::Trimmed(ado::FoldCase(term));
    PageRef ref(reader, page);
    const CNumberedLine* record = ref.get() ? FindLine(*ref.get(), line) : nullptr;
    if (IsCompoundSearchTerm(term)) {
        // An expression matches words of its own: the hit ends with the word it starts.
        if (record) {
            std::string text = record->GetText();
            text = column < text.size() ? text.substr(column, kLineLimit) : std::string();
            uint32_t count = 0;
            while (count < text.size() && !IsWordEnd(text[count]))
                ++count;
            length = count;
        }
    } else if (size_t blank = copy.rfind(' '); blank != std::string::npos) {
        const std::string last = copy.substr(blank + 1);
        if (!last.empty() && record) {
            const std::string text = QVFC::LowerCase(record->GetText());
            // For "red fox" found at column 0 of "red  fox" the last word starts at 5 and the end
            // is 8, where the term's length would give 7. The test for column 0 keeps the unsigned
            // start from wrapping.
            size_t x = text.find(last, column > 0 ? column - 1 : 0);
            if (x != std::string::npos && column < x + last.size())
                return Pack(page, line, static_cast<uint32_t>(x + last.size()));
        }
    }
    return Pack(page, line, column + length);
}

bool WriteFileStaged(const std::string& path, const std::function<bool(CXmlStream&)>& write)
{
    if (path.empty())
        return false;
    const std::string part = path + ".~part";
    bool written = false;
    {
        // A working file a killed write left goes first; the new one is made, never opened
        // through a link.
        ::unlink(part.c_str());
        const int fd = ContentFile::Open(part, O_WRONLY | O_EXCL | O_NOFOLLOW);
        if (fd < 0)
            return false;
        std::unique_ptr<FILE, FileCloser> file(::fdopen(fd, "wb"));
        if (!file) {
            ::close(fd);
            return false;
        }
        CXmlFileStream stream(file.get());
        written = write(stream) && std::fflush(file.get()) == 0 && !std::ferror(file.get());
        // The close comes first in the test so that it runs after a failed write too, and its own
        // failure counts; release keeps the deleter from closing again.
        written = std::fclose(file.release()) == 0 && written;
    }
    if (written)
        StepHook::Reached("result.staged");
    // Both names lie in one folder, so the rename swaps the file in whole.
    if (!written || std::rename(part.c_str(), path.c_str()) != 0) {
        ::unlink(part.c_str());
        return false;
    }
    return true;
}

} // namespace KestrinConv
