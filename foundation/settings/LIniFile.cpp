#include "foundation/settings/LIniFile.h"

#include "foundation/text/LException.h"
#include "platform/win/ContentFileMode.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace QVFC {

namespace {
bool IsBlank(char c)
{
    auto u = static_cast<unsigned char>(c);
    return u < 128 && std::isspace(u);
}

std::string Trim(const std::string& s)
{
    size_t b = 0, e = s.size();
    while (b < e && IsBlank(s[b]))
        ++b;
    while (e > b && IsBlank(s[e - 1]))
        --e;
    return s.substr(b, e - b);
}

const char* const kHeader[] = {
    "# Quorvane INI File Generator, v1.0",
    "# Written by the settings classes; sections keep the order in which they were",
    "# read or created, entries are sorted by name.",
    "#",
    "# This file may be edited by hand and must use the normal INI file",
    "# structure, whereby a section is started by using a string surrounded",
    "# by the '[' & ']' characters, and the section entries are 'name = value'",
    "# pairs.",
    "#",
    "# Comments are recognised by either the '#' or ';' at the beginning",
    "# of a line.",
    "#",
    "# NOTE: If the INI file is automatically regenerated,",
    "#       all comments are LOST!",
    "#",
};
} // namespace

LString LIniSection::GetValue(const char* name, const char* def) const
{
    if (name) {
        auto it = m_entries.find(LString(name));
        if (it != m_entries.end())
            return it->second;
    }
    return LString(def ? def : "");
}

void LIniSection::Changed()
{
    m_modified = true;
    if (m_owner)
        m_owner->WriteThrough();
}

bool LIniSection::SetValue(const char* name, const char* value)
{
    if (!name)
        return false;
    m_entries[LString(name)] = LString(value ? value : "");
    Changed();
    return true;
}

bool LIniSection::SetInt(const char* name, int value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    return SetValue(name, text);
}

bool LIniSection::RemoveKey(const char* name)
{
    if (!name)
        return false;
    if (m_entries.erase(LString(name)) > 0)
        Changed();
    return true;
}

LIniFile::LIniFile(const char* path, bool writeThrough)
{
    Open(path, writeThrough);
}

LIniFile::LIniFile(const LIniFile& other)
{
    for (const auto& s : other.m_sections) {
        auto copy = std::make_unique<LIniSection>(this, s->m_name);
        copy->m_entries = s->m_entries;
        m_sections.push_back(std::move(copy));
    }
}

LIniFile::~LIniFile()
{
    try {
        m_sections.clear();
    } catch (...) {
    }
}

void LIniFile::Open(const char* path, bool writeThrough)
{
    m_file.SetPath(path);
    m_writeThrough = writeThrough;
    Refresh();
}

bool LIniFile::LoadFromText(const char* text)
{
    m_memoryOnly = true;
    ParseText(text ? text : "");
    return true;
}

bool LIniFile::StampOf(const LString& path, Stamp& stamp)
{
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0)
        return false;
    stamp.mtimeNs = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    stamp.size = st.st_size;
    stamp.inode = st.st_ino;
    return true;
}

// The file's last-write time is compared to the nanosecond (with its size and inode), so a
// change within the same second as the last read is seen too. A file without sections that
// was read or written is up to date as well: otherwise removing the last section with
// write-through would read the section back from the file before writing.
bool LIniFile::Refresh()
{
    if (m_memoryOnly)
        return true;
    LString path = m_file.GetPath();
    Stamp now;
    if (StampOf(path, now)) {
        if (m_stored.GetTime() != 0 && now == m_stamp)
            return true;
        std::ifstream in(path.c_str(), std::ios::binary);
        if (!in)
            throw LFileException("Unable to open '" + path + "' for reading!");
        std::stringstream text;
        text << in.rdbuf();
        m_sections.clear();
        m_current = nullptr;
        m_modified = false;
        m_stamp = now;
        m_stored = LDate(now.mtimeNs / 1000000000);
        bool writeThrough = m_writeThrough;
        m_writeThrough = false;
        ParseText(text.str());
        m_writeThrough = writeThrough;
    } else if (!path.empty()) {
        if (FILE* create = ContentFile::OpenStream(path, "ab"))
            std::fclose(create);
        if (StampOf(path, now)) {
            m_stamp = now;
            m_stored = LDate(now.mtimeNs / 1000000000);
        }
    }
    return true;
}

// Lines end at a line feed or a carriage return and may be of any length.
void LIniFile::ParseText(const std::string& text)
{
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos)
            end = text.size();
        ParseLine(text.substr(start, end - start));
        start = end + 1;
    }
}

// Entries read from the text do not mark their section modified: a file that is only read is
// never rewritten.
void LIniFile::ParseLine(const std::string& raw)
{
    size_t i = 0;
    while (i < raw.size() && IsBlank(raw[i]))
        ++i;
    std::string line = raw.substr(i);
    if (line.empty() || line[0] == '#' || line[0] == ';')
        return;
    if (line[0] == '[') {
        size_t b = 1;
        while (b < line.size() && IsBlank(line[b]))
            ++b;
        size_t e = line.find(']', b);
        LString name = line.substr(b, e == std::string::npos ? std::string::npos : e - b);
        m_sections.push_back(std::make_unique<LIniSection>(this, name));
        m_current = m_sections.back().get();
        return;
    }
    if (!m_current)
        return;
    size_t eq = line.find('=');
    LString name = Trim(line.substr(0, eq));
    LString value = eq == std::string::npos ? LString() : LString(Trim(line.substr(eq + 1)));
    m_current->m_entries[name] = value;
}

void LIniFile::WriteThrough()
{
    if (m_writeThrough)
        Save();
}

void LIniFile::Save()
{
    Refresh();
    LString path = m_file.GetPath();
    if (!IsModified() || path.empty())
        return;
    // A case's settings file among others: made with the content mode.
    FILE* out = ContentFile::OpenStream(path, "wb");
    if (!out)
        throw LFileException("Unable to open '" + path + "' for writing!");
    std::string text;
    for (const char* line : kHeader)
        text += std::string(line) + "\n";
    text += "# Filename: " + path + "\n";
    text += "# Generated: " + LDate().ToString() + "\n";
    for (const auto& s : m_sections) {
        text += "\n[" + s->m_name + "]";
        for (const auto& [name, value] : s->m_entries) {
            text += "\n" + name;
            if (!value.empty())
                text += " = " + value;
        }
        text += "\n";
    }
    std::string crlf;
    crlf.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        if (c == '\n')
            crlf += '\r';
        crlf += c;
    }
    const bool written = std::fwrite(crlf.data(), 1, crlf.size(), out) == crlf.size();
    if (std::fclose(out) != 0 || !written)
        throw LFileException("Unable to write '" + path + "'!");
    m_modified = false;
    for (auto& s : m_sections)
        s->m_modified = false;
    Stamp now;
    if (StampOf(path, now)) {
        m_stamp = now;
        m_stored = LDate(now.mtimeNs / 1000000000);
    }
}

void LIniFile::Clear()
{
    m_sections.clear();
    m_current = nullptr;
    m_stored = LDate(int64_t{0});
    m_stamp = Stamp();
}

// Section names are found case-blind and without regard to blanks at their ends: the parser
// keeps the blanks before ']' in the name, "[ Main ]" is still found as "main".
LIniSection* LIniFile::FindNoRefresh(const char* name) const
{
    if (!name)
        return nullptr;
    std::string wanted = Trim(name);
    for (const auto& s : m_sections)
        if (::strcasecmp(Trim(s->m_name).c_str(), wanted.c_str()) == 0)
            return s.get();
    return nullptr;
}

LString LIniFile::GetString(const char* section, const char* name, const char* def)
{
    Refresh();
    LIniSection* s = FindNoRefresh(section);
    if (!s || !name)
        return LString(def ? def : "");
    return s->GetValue(name, def);
}

int LIniFile::GetInt(const char* section, const char* name, int def)
{
    LString value = GetString(section, name, "");
    return value.empty() ? def : std::atoi(value.c_str());
}

LIniSection* LIniFile::FindSection(const char* name)
{
    Refresh();
    return FindNoRefresh(name);
}

std::vector<LIniSection*> LIniFile::GetSections()
{
    Refresh();
    std::vector<LIniSection*> list;
    for (auto& s : m_sections)
        list.push_back(s.get());
    return list;
}

LIniSection* LIniFile::AddSection(const char* name, const LNoCaseStringMap* entries)
{
    if (!name)
        return nullptr;
    Refresh();
    if (LIniSection* existing = FindNoRefresh(name))
        return existing;
    m_sections.push_back(std::make_unique<LIniSection>(this, LString(name)));
    LIniSection* s = m_sections.back().get();
    if (entries)
        s->m_entries = *entries;
    m_modified = true;
    WriteThrough();
    return s;
}

bool LIniFile::RemoveSection(const char* name)
{
    if (!name)
        return m_modified;
    Refresh();
    for (auto it = m_sections.begin(); it != m_sections.end(); ++it)
        if ((*it)->m_name == name) {
            if (m_current == it->get())
                m_current = nullptr;
            m_sections.erase(it);
            m_modified = true;
            WriteThrough();
            break;
        }
    return m_modified;
}

bool LIniFile::IsModified() const
{
    if (m_modified)
        return true;
    for (const auto& s : m_sections)
        if (s->m_modified)
            return true;
    return false;
}

void LIniFile::ToText(LString& out) const
{
    for (const auto& s : m_sections) {
        out += "\r\n[" + s->m_name + "]";
        for (const auto& [name, value] : s->m_entries)
            out += "\r\n" + name + " = " + value;
        out += "\r\n";
    }
    out += "\r\n";
}

} // namespace QVFC
