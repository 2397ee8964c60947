#pragma once
// The base of the parsers of an older project's line-tagged text files (case file, Issues,
// Xscripts, transcripts, annotations, CASE.INI, exhibits, Xgroups). It opens the file, hands
// out one line at a time without its line end, runs the parse loop over the subclass's
// ParseLine and turns the subclass's line codes into the parse result the converter knows.
//
// The files are Windows-1252. A line is cut at 1023 bytes as it is read (the rest of a longer
// line comes back as the next piece), then converted: ReadLine answers UTF-8, GetRawLine the
// bytes as read. A piece that continues a longer line is never a tag line (IsTagLine), so text
// such as "\p=..." deep inside a note cannot open a record.
#include "kestrindb/core/CKestrinDBShell.h"
#include "kestrindb/core/KestrinDBHelpers.h"
#include "legacyimport/qvfiles/CIProgressCXHandler.h"
#include "platform/win/WinHandle.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CKestrinDB;

enum EQVParseError : int {
    eQVParseSuccess = 0,
    eQVParseFailed = 1,
    eFileOpenError = 4,
    eFileDoesNotExistError = 5,
    eVersionCheckError = 6,
    eLineCode2Error = 7,
};

class CAbstractQVFileParser : public CIProgressCXHandler, public CKestrinDBShell {
public:
    // The bytes of a line as read, without the terminator.
    static constexpr size_t kLineBufferSize = 1024;
    static constexpr size_t kMaxLineBytes = kLineBufferSize - 1;

    // database may be null (the case-file parser); it is not owned.
    CAbstractQVFileParser(CKestrinDB* database, IProgressCX* com, IProgressCXMimic* plain);
    // Shares the database for the parser's lifetime.
    CAbstractQVFileParser(std::shared_ptr<CKestrinDB> database, IProgressCX* com, IProgressCXMimic* plain);
    ~CAbstractQVFileParser() override;

    // Closes what is open, then opens the file for reading under an exclusive lock; false when
    // it cannot be opened or another holder has it locked.
    virtual bool Open(const std::string& path);
    // True when a file was open.
    virtual bool Close();
    // The next line as UTF-8, without its line end: every carriage return before the first
    // line feed counts as a line end. None at the end of the file or without a file.
    virtual std::optional<std::string> ReadLine();
    // The subclass's handling of one line: 0 goes on; 2, 3, 4 and 5 end the parse with 7, 6, 5
    // and 4, any other code with 1.
    virtual int ParseLine(const std::string& line) = 0;

    // From the file's start to its end; 0 at the end of the file.
    int Parse();

    // The lines from the file's start that open a record of the kind ("\{=" and the kind
    // letter); the reading position is kept. 0 without a file.
    int CountRecords(char kind);

    // The line's third character is "=" and its fourth the kind letter.
    static bool IsTag(const std::string& line, char kind);
    // IsTag for the line last read, false for a piece that continues a longer line.
    bool IsTagLine(const std::string& line, char kind) const { return !m_bContinuation && IsTag(line, kind); }
    // The text after the first "=" within the first 1024 characters; none without one.
    static std::optional<std::string> GetValue(const std::string& line);
    // A text of exactly 14 characters "YYYYMMDDhhmmss" gives that date (and, when time is
    // given, hour * 256 + minute); any other gives GetToday().
    CDate ParseDate(const std::string& text, int* time = nullptr);
    // The local calendar date, taken once per parser.
    CDate GetToday();
    // Splits at blanks into the list (runs of blanks make no empty entries).
    static void SplitText(const std::string& text, std::vector<std::string>& list);

    // The bytes of the line last read, as read.
    const std::string& GetRawLine() const { return m_strRawLine; }
    // Whether the line last read continues a line longer than 1023 bytes.
    bool IsContinuation() const { return m_bContinuation; }
    bool IsFileOpen() const { return m_file.Valid(); }
    CKestrinDB* GetKestrinDB() const { return m_pKestrinDB; }

    // Where GetToday takes its date from; an empty source restores the system's local date.
    // For tests near midnight.
    static void SetTodaySource(std::function<CDate()> source);

protected:
    // For the subclasses; emptied at destruction.
    std::vector<std::string> m_list;

private:
    // Reads the next piece of at most 1023 bytes into raw; false at the end of the file.
    // continuation tells whether it continues the previous piece's line.
    bool ReadPiece(std::string& raw, bool& continuation);

    std::shared_ptr<CKestrinDB> m_pSharedDB;
    CKestrinDB* m_pKestrinDB = nullptr;
    WinStdioFile m_file;
    std::unique_ptr<char[]> m_pBuffer;
    std::unique_ptr<CDate> m_pToday;
    std::string m_strRawLine;
    bool m_bContinuation = false;
    // The previous piece stopped at 1023 bytes inside a line.
    bool m_bLineOpen = false;
};
