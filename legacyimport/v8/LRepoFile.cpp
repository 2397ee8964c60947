/*
 * Reads a version 8 repository file into users, groups and cases and hands out copies of them. A
 * getter takes the lock and calls Load, which rereads only when the time or size of the file has
 * changed; it tries the 8.2 reader first and then, with the records emptied, the 8.1 reader. Both
 * readers pull enciphered 200-byte lines through ReadBlocks and ParseLine and write straight into
 * the owner's maps and error list. A Case line leads on to the plain case file, and under 8.2 also
 * to the companion file, before the case is stored.
 */
#include "legacyimport/v8/LRepoFile.h"

#include "foundation/files/LFileContents.h"
#include "foundation/files/LFileInfo.h"
#include "foundation/settings/LInstallSettings.h"
#include "foundation/threads/LScopedLock.h"
#include "legacyimport/v8/V8File.h"
#include "platform/win/WinError.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace QVFC {

namespace {

using Elements = std::vector<std::string>;

// Our own default; the key a version 8 installation enciphered its files with is set as an
// installation secret.
const unsigned char kDefaultKey[5] = {0x5a, 0x31, 0xc7, 0x0e, 0x94};

bool TagIs(const Elements& e, const char* tag) { return !e.empty() && strcasecmp(e[0].c_str(), tag) == 0; }

// Leading digits count and the rest is ignored: "12abc" gives 12, an empty text 0. "3000000000"
// gives 2147483647 whether long has 32 bits (strtol stops at its limit) or 64 (the test below cuts
// it).
int Number(const std::string& text)
{
    // atoi's reading, with values beyond int clamped rather than undefined.
    errno = 0;
    long value = std::strtol(text.c_str(), nullptr, 10);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

LIdent Ident(const std::string& text)
{
    LIdent id;
    id.SetFromHex(text.c_str());
    return id;
}

LString Text(const std::string& bytes) { return V8TextToUtf8(bytes); }

// The format must hold exactly one %s and nothing else that takes an argument, since value is all
// that is passed on.
LString Message(const char* format, const LString& value)
{
    LString text;
    text.Format(format, value.c_str());
    return text;
}

const char kCannotOpen[] = "Case file '%s' does not exist or cannot be opened for reading";

} // namespace

LString V8RepositoryKey()
{
    // The key array has no closing NUL, so its length has to be given.
    LString def(reinterpret_cast<const char*>(kDefaultKey), 5);
    LString key = ReadInstallSecret("V8RepositoryKey", def, 5);
    return key.size() == 5 ? key : def;
}

// A null path becomes an empty one. The key is fetched once, here, so a secret set later reaches
// only objects made after it. The handler is kept as a plain pointer and not deleted here; it may
// be null, but otherwise has to outlive every reading.
LRepoFile::LRepoFile(const char* path, LProgressHandler* handler) : m_path(path ? path : ""), m_handler(handler)
{
    LString key = V8RepositoryKey();
    m_cipher.SetKey(key.data(), static_cast<int>(key.size()));
}

LRepoFile::~LRepoFile()
{
    Clear();
}

// The readers only add to these containers, and the maps accept equal keys, so without this a
// second reading would double every record.
void LRepoFile::Clear()
{
    m_users.clear();
    m_groups.clear();
    m_cases.clear();
    m_errors.clear();
}

LRepoFile::UserMap LRepoFile::GetUsers()
{
    LScopedLock lock(m_lock);
    Load();
    // The copy is made while the lock is still held, so another thread's reading cannot change the
    // map halfway through it.
    return m_users;
}

LRepoFile::CaseMap LRepoFile::GetCases()
{
    LScopedLock lock(m_lock);
    Load();
    return m_cases;
}

LRepoFile::GroupMap LRepoFile::GetGroups()
{
    LScopedLock lock(m_lock);
    Load();
    return m_groups;
}

// A missing file is no error here: the records of the last reading stay. The getters already hold
// m_lock when they call this and it is taken again below, so the mutex must let one thread lock it
// twice.
void LRepoFile::Load()
{
    LFileInfo info(V8OsPath(m_path.c_str()));
    if (!info.Exists())
        return;
    // Both stamps are taken before the file is opened. If it changes during the reading, the
    // stored stamps are the older ones and the next call reads again.
    LDate modified = info.GetModifiedTime();
    uint32_t size = info.GetSize();
    if (m_read && modified == m_modified && size == m_size)
        return;

    LScopedLock lock(m_lock);
    // Builds the folder that bare case names are joined to, keeping the kind of slash the path
    // uses. Folder "D:/repo/" gives "D:/repo/"; a folder without a closing slash gets a backslash.
    // If the file's base name is "sc" in any letter case, "sc.res" is added, giving
    // "D:/repo/sc.res".
    LString folder = GetFileFolder(m_path.c_str());
    char separator = '\\';
    if (!folder.empty() && (folder.back() == '/' || folder.back() == '\\')) {
        separator = folder.back();
        folder.pop_back();
    }
    m_prefix = folder;
    m_prefix += separator;
    LString base = GetFileNamePart(m_path.c_str());
    size_t dot = base.rfind('.');
    if (dot != std::string::npos)
        base.resize(dot);
    if (strcasecmp(base.c_str(), "sc") == 0)
        m_prefix += "sc.res";

    LRepoFile82 reader82(*this, m_handler, size);
    LRepoFile81 reader81(*this, m_handler, size);
    Clear();
    // A reader that refuses the file may already have stored header fields and messages. The
    // second Clear drops the messages, so an 8.1 file does not keep the 8.2 reader's complaint
    // about its version.
    if (!reader82.Read(m_path.c_str())) {
        Clear();
        if (!reader81.Read(m_path.c_str()))
            throw V8Exception(Message("unable to open '%s' for reading", m_path));
    }
    // Reached only when a reader accepted the file. After a throw the stamps are unchanged, so the
    // next call tries the file again.
    m_read = true;
    m_size = size;
    m_modified = modified;
}

// The block must hold kBlockSize bytes, which is 25 of Blowfish's 8-byte units, and is overwritten
// with its plain text. Without a '%' the whole 200 bytes count as the line.
size_t LRepoFile::DecipherBlock(char* block) const
{
    m_cipher.Decrypt(block, kBlockSize);
    size_t length = 0;
    // The line is the text up to the first '%'; a NUL before it is one of its characters.
    while (length < kBlockSize && block[length] != '%')
        ++length;
    return length;
}

// Accepts exactly "0" or "1" once white space is trimmed: " 1 " is true, while "01" and an empty
// text are refused. On refusal flag keeps its former value.
bool LRepoFile::ParseFlag(std::string_view text, bool& flag)
{
    const char* space = " \t\r\n\v\f";
    size_t first = text.find_first_not_of(space);
    if (first == std::string_view::npos)
        return false;
    text = text.substr(first, text.find_last_not_of(space) - first + 1);
    if (text == "0" || text == "1") {
        flag = text == "1";
        return true;
    }
    return false;
}

// Splits a line of the form tag(parameters); so that Case(12,"a ""b"" c"); gives the elements
// Case, 12 and a "b" c. A line without that frame is refused silently, which lets ReadCaseFile
// pass free comment text through here; an empty tag or a wrong quote also leaves a message. After
// false, elements may hold part of the line and must not be used.
bool LRepoFile::ParseLine(char* text, size_t length, Elements& elements, bool decipher, const char* pathForMessages)
{
    elements.clear();
    if (decipher)
        length = DecipherBlock(text);
    std::string_view line(text, length);
    // Taking the first '(' and the last ')' lets values contain parentheses, as in Name("a (b)");
    // and whatever follows the ';' is ignored.
    size_t open = line.find('(');
    size_t close = line.rfind(')');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open || close + 1 >= line.size() ||
        line[close + 1] != ';')
        return false;

    const char* space = " \t\r\n\v\f";
    std::string_view tag = line.substr(0, open);
    size_t first = tag.find_first_not_of(space);
    if (first == std::string_view::npos) {
        AddError(Message("Malformed line (empty tag) in '%s'", pathForMessages));
        return false;
    }
    elements.emplace_back(tag.substr(first, tag.find_last_not_of(space) - first + 1));

    // Between is the state before a value has begun, and the two states after a quote wait for the
    // next character to tell a doubled quote from a single one.
    enum { Between, InQuotes, AfterQuote, Unquoted, UnquotedQuote } state = Between;
    std::string value;
    for (char c : line.substr(open + 1, close - open - 1)) {
        switch (state) {
        case Between:
            if (c == ' ')
                break;
            if (c == '"') {
                state = InQuotes;
            } else if (c == ',') {
                // A comma with no value before it stands for an empty element: (,5) gives "" and
                // "5". Nothing is added for an empty end, so End() yields the tag alone, which is
                // the count of 1 the callers test for.
                elements.emplace_back();
            } else {
                value.assign(1, c);
                state = Unquoted;
            }
            break;
        case InQuotes:
            if (c == '"')
                state = AfterQuote;
            else
                value += c;
            break;
        // A second quote means one literal quote and the value goes on; a comma ends the value.
        // Anything else is an error, even a space before the comma.
        case AfterQuote:
            if (c == '"') {
                value += '"';
                state = InQuotes;
            } else if (c == ',') {
                elements.push_back(std::move(value));
                value.clear();
                state = Between;
            } else {
                AddError(Message("Malformed line (missing quote) in '%s'", pathForMessages));
                return false;
            }
            break;
        // Spaces inside or after an unquoted value are kept, so "1 ," yields "1 "; ParseFlag and
        // Number cope with that. A quote in such a value must be doubled: a""b gives a"b.
        case Unquoted:
            if (c == ',') {
                elements.push_back(std::move(value));
                value.clear();
                state = Between;
            } else if (c == '"') {
                state = UnquotedQuote;
            } else {
                value += c;
            }
            break;
        case UnquotedQuote:
            if (c != '"') {
                AddError(Message("Malformed line (missing quote) in '%s'", pathForMessages));
                return false;
            }
            value += '"';
            state = Unquoted;
            break;
        }
    }
    // The parameters ended inside a quoted value or after a lone quote in an unquoted one.
    if (state == InQuotes || state == UnquotedQuote) {
        AddError(Message("Malformed line (missing quote) in '%s'", pathForMessages));
        return false;
    }
    if (state == AfterQuote || state == Unquoted)
        elements.push_back(std::move(value));
    return true;
}

// Needs the tag and two parameters. The record is emptied because the 8.1 reader uses one SV8Case
// for all its cases. m_name stays empty until the case file supplies it, and that reader takes an
// empty name to mean there is no case to store. With a wrong count c is left untouched.
bool LRepoFile::StartCase(const Elements& e, SV8Case& c)
{
    if (e.size() != 3) {
        AddError("Malformed 'Case' line (wrong number of parameters) in .qvr file");
        return false;
    }
    c.m_users.clear();
    c.m_offline.clear();
    c.m_groups.clear();
    c.m_comment.clear();
    c.m_date.clear();
    c.m_name.clear();
    c.m_version.clear();
    c.m_number = Number(e[1]);
    c.m_path = Text(e[2]);
    // A bare name lies in the repository's case folder; paths are not cut at any length.
    if (strcasecmp(GetFileNamePart(c.m_path.c_str()).c_str(), c.m_path.c_str()) == 0)
        c.m_path = JoinV8Path(m_prefix, c.m_path.c_str());
    return true;
}

// Comment text is appended to c, so the caller has to empty c.m_comment first, as StartCase does.
// Lines with an unknown tag or another number of elements are skipped; only a missing name makes
// the file fail once it is open.
bool LRepoFile::ReadCaseFile(SV8Case& c)
{
    LRawFile file = OpenV8File(c.m_path.c_str(), 0, 0);
    if (!file.IsOpen()) {
        AddError(Message(kCannotOpen, c.m_path));
        return false;
    }
    LFileContents contents(file);
    file.Close();
    const char* data = contents.GetData();
    const uint32_t total = contents.GetLength();
    uint32_t at = 0;
    bool comment = false, firstComment = true;
    Elements e;
    while (at < total) {
        // Lines as a text-mode reader of 256 characters gives them: up to 255 characters or
        // through the line feed, CR LF read as LF, the line cut at its first CR or LF.
        std::string line;
        // A line of 300 characters arrives as two pieces of 255 and 45, each parsed on its own;
        // within a comment they are joined by a line break. The CR of a CR LF pair does not count
        // towards the 255.
        while (at < total && line.size() < 255) {
            char ch = data[at++];
            if (ch == '\r' && at < total && data[at] == '\n')
                continue;
            line += ch;
            if (ch == '\n')
                break;
        }
        size_t cut = line.find_first_of("\r\n");
        if (cut != std::string::npos)
            line.resize(cut);
        // Without deciphering ParseLine leaves the buffer as it is, so line can still serve as
        // comment text below.
        bool parsed = ParseLine(line.data(), line.size(), e, false, c.m_path.c_str());
        if (comment) {
            // Inside a comment only CommentEnd() has a meaning. A line such as Name("x"); is kept
            // there as text and does not rename the case.
            if (parsed && e.size() == 1 && TagIs(e, "CommentEnd")) {
                comment = false;
            } else {
                // The break goes before each line but the first, so the comment does not end in
                // one. The flag holds for the whole file, so a second comment section continues
                // the first on a new line.
                if (!firstComment)
                    c.m_comment += "\r\n";
                firstComment = false;
                c.m_comment += Text(line);
            }
            continue;
        }
        if (!parsed)
            continue;
        if (e.size() == 2 && TagIs(e, "Name"))
            c.m_name = Text(e[1]);
        else if (e.size() == 2 && TagIs(e, "Date"))
            c.m_date = Text(e[1]);
        else if (e.size() == 1 && TagIs(e, "CommentStart"))
            comment = true;
        else if (e.size() == 1 && TagIs(e, "CommentEnd"))
            comment = false;
        else if (e.size() == 1 && TagIs(e, "End"))
            break;
    }
    if (c.m_name.empty()) {
        AddError(Message("Case file '%s' does not specify the case name", c.m_path));
        return false;
    }
    return true;
}

// Lines common to both readers; answers true when the line was one of them.
static bool ReadHeaderLine(const Elements& e, LIdent& identifier, LString& name, LString& date)
{
    // A header tag with another count answers false; the readers then find no other use for the
    // line and pass over it.
    if (e.size() != 2)
        return false;
    if (TagIs(e, "Name"))
        name = Text(e[1]);
    else if (TagIs(e, "GUID"))
        identifier = Ident(e[1]);
    else if (TagIs(e, "Date"))
        date = Text(e[1]);
    else
        return false;
    return true;
}

// The count includes the tag: 10 elements in 8.1, 12 in 8.2, where the last two carry flags the
// older form lacks. The callers hand the result to ReadBlocks, so false ends the reading at this
// line, while the records gathered before it stay and Read still answers true.
static bool ReadUser(const Elements& e, size_t count, bool v82, std::vector<LString>& errors, LRepoFile::UserMap& users)
{
    if (e.size() != count) {
        errors.push_back("Malformed 'User' line (wrong number of parameters) in .qvr file");
        return false;
    }
    SV8User user;
    user.m_id = Ident(e[1]);
    user.m_login = Text(e[2]);
    user.m_lastName = Text(e[3]);
    user.m_firstName = Text(e[4]);
    user.m_fifth = Text(e[5]);
    user.m_userType = Number(e[8]);
    // Element 8 is the user type and sits between the flags, hence the jump from 7 to 9. One flag
    // that is neither 0 nor 1 discards the whole user.
    bool ok = LRepoFile::ParseFlag(e[6], user.m_admin) && LRepoFile::ParseFlag(e[7], user.m_caseManager) &&
              LRepoFile::ParseFlag(e[9], user.m_deleted);
    if (v82)
        ok = ok && LRepoFile::ParseFlag(e[10], user.m_permission2) && LRepoFile::ParseFlag(e[11], user.m_active);
    else
        user.m_permission2 = user.m_active = true;
    if (!ok) {
        errors.push_back("Malformed 'User' line in .qvr file");
        return false;
    }
    // Users with the same identifier are all kept, as the map allows equal keys.
    users.emplace(user.m_id, user);
    return true;
}

// Reads the enciphered 200-byte blocks of a repository or companion file until a block is
// short, the file ends or a line does not parse; each line goes to onLine, which answers false
// to stop.
template <class OnLine>
static void ReadBlocks(LRepoFile& owner, LRawFile& file, const char* path, OnLine onLine)
{
    char block[LRepoFile::kBlockSize];
    Elements e;
    for (;;) {
        int n = file.Read(block, LRepoFile::kBlockSize);
        // A last block of fewer than 200 bytes cannot be deciphered as a line and is dropped.
        if (n != LRepoFile::kBlockSize)
            return;
        if (!owner.ParseLine(block, LRepoFile::kBlockSize, e, true, path))
            return;
        if (!onLine(e))
            return;
    }
}

// Answers false when the file cannot be opened or its Version line names another version, which
// lets Load give up on this reader. The Windows last error tells the two apart:
// ERROR_INVALID_FUNCTION for the first, ERROR_FILE_NOT_FOUND for the second.
bool LRepoFile81::Read(const char* path)
{
    SetLastError(0);
    LRawFile file = OpenV8File(path, 0, 0);
    if (!file.IsOpen()) {
        SetLastError(ERROR_INVALID_FUNCTION);
        m_owner.AddError(Message(kCannotOpen, path));
        return false;
    }
    bool accepted = true;
    // The case being built. Its CaseUser lines follow the Case line in the same file, so it can be
    // stored only when the next Case or the End line shows that it is complete.
    SV8Case current;
    ReadBlocks(m_owner, file, path, [&](const Elements& e) {
        // Progress counts the blocks of the repository file alone: the third line reports 600 of
        // m_size, however long the case files took.
        m_read += LRepoFile::kBlockSize;
        if (m_handler)
            m_handler->OnProgress(LProgressInfo(1, static_cast<int32_t>(m_read), static_cast<int32_t>(m_size), LString()));
        if (ReadHeaderLine(e, m_owner.m_identifier, m_owner.m_name, m_owner.m_date))
            return true;
        if (e.size() == 2 && TagIs(e, "Version")) {
            m_owner.m_version = Text(e[1]);
            if (e[1] != "1.0.0.1") {
                SetLastError(ERROR_FILE_NOT_FOUND);
                accepted = false;
                return false;
            }
            return true;
        }
        if (TagIs(e, "User"))
            return ReadUserLine(e);
        if (TagIs(e, "Case")) {
            if (!current.m_name.empty()) {
                m_owner.m_cases.emplace(current.m_number, current);
                // StartCase leaves the record alone when the count is wrong. Without this the old
                // name would survive such a line and the same case would be stored twice.
                current.m_name.clear();
            }
            // The result can be ignored, because a failed case has an empty name and is passed
            // over when it would be stored.
            ReadCaseLine(e, current);
            return true;
        }
        if (TagIs(e, "CaseUser")) {
            ReadCaseUserLine(e, current);
            return true;
        }
        if (TagIs(e, "End")) {
            if (!current.m_name.empty())
                m_owner.m_cases.emplace(current.m_number, current);
            return false;
        }
        return true;
    });
    return accepted;
}

bool LRepoFile81::ReadUserLine(const Elements& e)
{
    return ReadUser(e, 10, false, m_owner.m_errors, m_owner.m_users);
}

bool LRepoFile81::ReadCaseLine(const Elements& e, SV8Case& c)
{
    return m_owner.StartCase(e, c) && m_owner.ReadCaseFile(c);
}

// Elements beyond the fifth are ignored. In this version element 4 says whether the user holds the
// case offline; in an 8.2 companion file the same place holds m_permission2.
void LRepoFile81::ReadCaseUserLine(const Elements& e, SV8Case& c)
{
    if (e.size() < 5) {
        m_owner.AddError("Malformed 'CaseUser' line (wrong number of parameters) in .qvr file");
        return;
    }
    SV8CaseUser user;
    bool manager = false;
    if (!LRepoFile::ParseFlag(e[2], manager))
        return;
    user.m_user = Ident(e[1]);
    user.m_userType = Number(e[3]);
    if (!LRepoFile::ParseFlag(e[4], user.m_offline)) {
        m_owner.AddError("Malformed 'Case' line in .qvr file");
        return;
    }
    // The manager flag counts only for user type 1: flag 1 with type 1 gives true, flag 1 with
    // type 2 gives false.
    user.m_caseManager = Number(e[3]) == 1 && manager;
    // Also listed on the case, so that m_offline is filled the same way as from the Offline lines
    // of 8.2.
    if (user.m_offline)
        c.m_offline.push_back(user.m_user);
    c.m_users.emplace(user.m_user, user);
}

// Works like the 8.1 reader, with one difference in storing: a case is complete at once, since its
// users come from the companion file, while a group stays open for the GroupUser lines after it.
bool LRepoFile82::Read(const char* path)
{
    SetLastError(0);
    LRawFile file = OpenV8File(path, 0, 0);
    if (!file.IsOpen()) {
        SetLastError(ERROR_INVALID_FUNCTION);
        m_owner.AddError(Message(kCannotOpen, path));
        return false;
    }
    bool accepted = true;
    SV8Group group;
    // Emptying the name marks the group as stored. With the lines Group, Case, End the group is
    // stored at Case, and the flush at End finds nothing to do.
    auto flushGroup = [&] {
        if (!group.m_name.empty()) {
            m_owner.m_groups.emplace(group.m_number, group);
            group.m_name.clear();
        }
    };
    ReadBlocks(m_owner, file, path, [&](const Elements& e) {
        m_read += LRepoFile::kBlockSize;
        if (m_handler)
            m_handler->OnProgress(LProgressInfo(1, static_cast<int32_t>(m_read), static_cast<int32_t>(m_size), LString()));
        if (ReadHeaderLine(e, m_owner.m_identifier, m_owner.m_name, m_owner.m_date))
            return true;
        if (e.size() == 2 && TagIs(e, "Version")) {
            m_owner.m_version = Text(e[1]);
            if (e[1] != "2.0") {
                SetLastError(ERROR_FILE_NOT_FOUND);
                m_owner.AddError(Message("Cannot read version %s .qvr files", Text(e[1])));
                accepted = false;
                return false;
            }
            return true;
        }
        if (TagIs(e, "User"))
            return ReadUserLine(e);
        if (TagIs(e, "Case")) {
            flushGroup();
            SV8Case c;
            // A case enters the map only when its case file and its companion file were both
            // accepted; otherwise the reading goes on with the next line.
            if (ReadCaseLine(e, c))
                m_owner.m_cases.emplace(c.m_number, c);
            return true;
        }
        if (TagIs(e, "Group")) {
            if (e.size() < 3) {
                m_owner.AddError("Malformed 'Group' line (wrong number of parameters) in .qvr file");
                return true;
            }
            // The open group must be stored first, because ReadGroupLine overwrites the same
            // record and empties its members.
            flushGroup();
            ReadGroupLine(e, group);
            return true;
        }
        if (TagIs(e, "GroupUser")) {
            if (e.size() < 2) {
                m_owner.AddError("Malformed 'GroupUser' line (wrong number of parameters) in .qvr file");
                return true;
            }
            ReadGroupUserLine(e, group);
            return true;
        }
        if (TagIs(e, "End")) {
            flushGroup();
            return false;
        }
        return true;
    });
    return accepted;
}

bool LRepoFile82::ReadUserLine(const Elements& e)
{
    return ReadUser(e, 12, true, m_owner.m_errors, m_owner.m_users);
}

bool LRepoFile82::ReadCaseLine(const Elements& e, SV8Case& c)
{
    return m_owner.StartCase(e, c) && m_owner.ReadCaseFile(c) && ReadCompanion(c);
}

// Adds users, groups and offline holders to c from the file of the same name with the extension
// "qvc". False, and with it the loss of the case, comes from a file that cannot be opened or a
// differing version.
bool LRepoFile82::ReadCompanion(SV8Case& c)
{
    LString path = ReplaceV8Extension(c.m_path, "qvc");
    LRawFile file = OpenV8File(path.c_str(), 0, 0);
    if (!file.IsOpen()) {
        m_owner.AddError(Message(kCannotOpen, path));
        return false;
    }
    bool accepted = true;
    ReadBlocks(m_owner, file, path.c_str(), [&](const Elements& e) {
        if (e.size() == 2 && TagIs(e, "Version")) {
            c.m_version = Text(e[1]);
            // Compared with the version from the repository file, so that file's Version line has
            // to come before its Case lines.
            if (c.m_version != m_owner.m_version) {
                SetLastError(ERROR_FILE_NOT_FOUND);
                m_owner.AddError(Message("Case file '%s' is wrong version", path));
                accepted = false;
                return false;
            }
            return true;
        }
        if (e.size() == 5 && TagIs(e, "CaseUser"))
            return ReadCaseUserLine(e, c);
        if (e.size() == 3 && TagIs(e, "CaseGroup"))
            ReadCaseGroupLine(e, c);
        else if (e.size() == 2 && TagIs(e, "Offline"))
            ReadOfflineLine(e, c);
        else if (e.size() == 1 && TagIs(e, "End"))
            return false;
        return true;
    });
    return accepted;
}

// Both flags are checked before anything is stored. False ends the reading of the companion file,
// but the case keeps what was read up to there.
bool LRepoFile82::ReadCaseUserLine(const Elements& e, SV8Case& c)
{
    SV8CaseUser user;
    bool manager = false;
    if (!LRepoFile::ParseFlag(e[2], manager) || !LRepoFile::ParseFlag(e[4], user.m_permission2))
        return false;
    user.m_user = Ident(e[1]);
    user.m_userType = Number(e[3]);
    user.m_caseManager = user.m_userType == 1 && manager;
    c.m_users.emplace(user.m_user, user);
    return true;
}

// Only the group number is used; the line must have a third element, but it is not read.
void LRepoFile82::ReadCaseGroupLine(const Elements& e, SV8Case& c)
{
    c.m_groups.push_back(Number(e[1]));
}

void LRepoFile82::ReadOfflineLine(const Elements& e, SV8Case& c)
{
    c.m_offline.push_back(Ident(e[1]));
}

void LRepoFile82::ReadGroupLine(const Elements& e, SV8Group& g)
{
    g.m_number = Number(e[1]);
    g.m_name = Text(e[2]);
    g.m_members.clear();
}

void LRepoFile82::ReadGroupUserLine(const Elements& e, SV8Group& g)
{
    g.m_members.push_back(Ident(e[1]));
}

} // namespace QVFC
