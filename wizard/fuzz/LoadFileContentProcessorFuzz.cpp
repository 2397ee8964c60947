// Rows of a load file fed to the content processor: the bytes are split into rows at LF and
// into fields at "|", each field's first byte choosing its target. Checks what the processor
// promises: every record it keeps has files and only UTF-8 texts, a failed document is gone
// once the next begins, and every error line is numbered.
#include "platform/fuzzsupport/FuzzSupport.h"
#include "wizard/loadfile/CLoadFileContentProcessor.h"
#include "wizard/loadfile/CLoadFileConstants.h"

#include "platform/win/Utf8.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// A field's first byte modulo the table's 29 entries picks the name, so "A" (65) gives index 7,
// "Recipient". Adding or moving entries changes what an existing input exercises.
const char* const kTargets[] = {
    "Bates Number", "Bates Start", "Bates End", "Title", "Type", "Author", "To", "Recipient", "CC", "BCC", "Date",
    "File Path and Name", "File Path", "File Name", "[none]", "[NewDoc]", "Custodian", "Data Groups",
    "Date Accessed", "Date Created", "Date Modified", "Date Printed", "Date Received", "Date Sent",
    "Doc-Level Issues", "Doc-Level Notes", "Doc-Level Notes && Authors", "Dossane Document GUID", "Other",
};

using fuzzsupport::Fail;

// Fail is expected to end the run; the text is checked as stored in the record, after the
// processor has handled it.
void CheckUtf8(const std::string& text)
{
    if (!IsValidUtf8(text))
        Fail("a record holds a text that is not UTF-8");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The lambda runs once per process, so the folder and its two fixtures are shared by all
    // inputs. IMAGES/1.TIF gives rows a real file to name.
    static const std::string folder = [] {
        const std::string path = fuzzsupport::ScratchFolder();
        std::filesystem::create_directories(path + "/IMAGES");
        fuzzsupport::WriteFixture(path + "/IMAGES/1.TIF", "i");
        fuzzsupport::WriteFixture(path + "/load.dat", "");
        return path;
    }();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::vector<CDataImportData> records;
    std::vector<std::string> errors;
    CLoadFileContentProcessor processor;
    // The input's length sets the third argument: 1 for an even size, 2 for an odd one, so both
    // values get exercised.
    processor.Begin(folder + "/load.dat", "[NewDoc]", 1 + (size % 2), &records, &errors, false);
    int number = 0;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        if (end == std::string::npos)
            end = bytes.size();
        LoadFileRow row;
        size_t at = start;
        while (at < end) {
            size_t bar = bytes.find('|', at);
            // A bar beyond this row's end belongs to a later row, so the field stops at the row's
            // end instead.
            if (bar == std::string::npos || bar > end)
                bar = end;
            // Two bars in a row leave no byte to choose a target, so nothing is added. A single
            // byte gives a field with an empty value.
            if (bar > at) {
                const auto choice = static_cast<unsigned char>(bytes[at]);
                CLoadFileContentProperty field;
                field.name = kTargets[choice % (sizeof kTargets / sizeof *kTargets)];
                field.value = bytes.substr(at + 1, bar - at - 1);
                // Random bytes would hardly ever spell an existing path. Byte 156 gives index 11
                // and has the high bit set, so it names the fixture; byte 11 gives the same target
                // but keeps its own value.
                if (field.name == std::string("File Path and Name") && (choice & 0x80))
                    field.value = "IMAGES\\1.TIF";
                row.push_back(field);
            }
            // After the last field bar equals end, so this steps past end and stops the loop.
            at = bar + 1;
        }
        processor.ProcessRow(++number, row, {}, "\"", "|", false, 0);
        start = end + 1;
    }
    // No further row follows to end the last document, so it is ended here, before the records are
    // checked.
    processor.EndDocument();
    for (const auto& record : records) {
        if (record.GetFileNames().empty())
            Fail("a record without files was kept");
        for (const auto* text : {&record.GetTitle(), &record.GetAuthor(), &record.GetTo(), &record.GetCC(),
                                 &record.GetBCC(), &record.GetCustodian(), &record.GetType(),
                                 &record.GetBatesStart(), &record.GetBatesEnd()})
            CheckUtf8(*text);
        for (const auto& note : record.GetItemNoteDataList())
            CheckUtf8(note.text), CheckUtf8(note.author);
        for (const auto& issue : record.GetItemIssues())
            CheckUtf8(issue);
    }
    // rfind with position 0 matches only at the start of the line, making this a prefix test.
    for (const auto& line : errors)
        if (line.rfind("Error row ", 0) != 0 && line.rfind("Warning row ", 0) != 0)
            Fail("an error line is not numbered");
    return 0;
}
