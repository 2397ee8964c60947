#pragma once
// Writes a synthetic project of the earlier product generation from the formats' descriptions:
// the project file, and in its ".dir" data folder the Issues, Xscripts, Xgroups and CASE.INI
// files and per transcript its text and video sync files. Texts are given as UTF-8 and written
// in Windows-1252 with CR LF line ends, as the older program wrote them.
#include "platform/win/Windows1252.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace oldproject {

// Tagged lines as the files hold them, joined with CR LF (each line ended).
inline std::string Lines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const auto& line : lines)
        text += Utf8ToWindows1252(line) + "\r\n";
    return text;
}

// Every file below a folder with its bytes: a project before and after a conversion.
inline std::map<std::string, std::string> FilesOf(const std::string& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) {
            std::ifstream in(entry.path(), std::ios::binary);
            files[entry.path().string()] = std::string(std::istreambuf_iterator<char>(in), {});
        }
    return files;
}

struct SIssue {
    int number;
    std::string name;
    std::string color; // "r g b", empty for none
};

struct STranscript {
    int number;
    std::string name;
    std::string date; // the "\d=" value, empty for none
    int firstPage = 0;    // 0: no "\f=" line
    int linesPerPage = 0; // 0: no "\l=" line
    std::vector<std::string> comments;
};

struct SGroup {
    std::string name; // empty: no "\n=" line
    std::string members; // the "\t=" value
};

struct SVideoRecord {
    std::string label;
    std::string source;
    uint32_t firstLine;
    std::vector<uint32_t> values;
    uint32_t closing = 0;
};

// The ".vid" layout: signature, version, line table, records, little-endian throughout.
class CVidBytes {
public:
    CVidBytes& U32(uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            bytes += static_cast<char>((v >> (8 * i)) & 0xFF);
        return *this;
    }
    CVidBytes& Fixed(const std::string& text, size_t size)
    {
        std::string field = text.substr(0, size);
        field.resize(size, '\0');
        bytes += field;
        return *this;
    }
    static std::string Make(const std::vector<uint8_t>& lineTable, const std::vector<SVideoRecord>& records,
                            uint32_t version = 1)
    {
        CVidBytes b;
        b.Fixed("QVVIDSYNC10", 11).U32(version).U32(static_cast<uint32_t>(lineTable.size()));
        for (uint8_t n : lineTable)
            b.bytes += static_cast<char>(n);
        b.U32(static_cast<uint32_t>(records.size()));
        for (const auto& r : records) {
            b.Fixed(r.label, 80).Fixed(r.source, 200).U32(r.firstLine).U32(static_cast<uint32_t>(r.values.size()));
            for (uint32_t v : r.values)
                b.U32(v);
            b.U32(r.closing);
        }
        return b.bytes;
    }
    std::string bytes;
};

class COldProjectBuilder {
public:
    // The project file at <folder>/<name>.qvt and its data folder <folder>/<name>.dir.
    COldProjectBuilder(const std::string& folder, const std::string& name)
        : m_projectFile(folder + "/" + name + ".qvt"), m_dataFolder(folder + "/" + name + ".dir")
    {
        std::filesystem::create_directories(m_dataFolder);
    }

    const std::string& ProjectFile() const { return m_projectFile; }
    const std::string& DataFolder() const { return m_dataFolder; }
    std::string Path(const std::string& name) const { return m_dataFolder + "/" + name; }

    // Bytes as they stand into the data folder; the path.
    std::string Write(const std::string& name, const std::string& bytes) const
    {
        const std::string path = Path(name);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        return path;
    }

    std::string CaseFile(const std::string& name, const std::string& clientMatter, const std::string& date,
                         int version, const std::vector<std::string>& comments = {}) const
    {
        std::vector<std::string> lines = {"\\cn=" + name, "\\cm=" + clientMatter};
        if (!date.empty())
            lines.push_back("\\d=" + date);
        if (!comments.empty()) {
            lines.push_back("\\{=c");
            lines.insert(lines.end(), comments.begin(), comments.end());
            lines.push_back("\\}=c");
        }
        if (version > 0)
            lines.push_back("\\v=" + std::to_string(version));
        std::ofstream(m_projectFile, std::ios::binary | std::ios::trunc) << Lines(lines);
        return m_projectFile;
    }

    std::string Issues(const std::vector<SIssue>& issues) const
    {
        std::vector<std::string> lines;
        for (const auto& i : issues) {
            lines.push_back("\\{=i");
            if (i.number >= 0)
                lines.push_back("\\i=" + std::to_string(i.number));
            lines.push_back("\\t=" + i.name);
            if (!i.color.empty())
                lines.push_back("\\c=" + i.color);
            lines.push_back("\\}=i");
        }
        return Write("Issues", Lines(lines));
    }

    std::string Xscripts(const std::vector<STranscript>& transcripts) const
    {
        std::vector<std::string> lines;
        for (const auto& t : transcripts) {
            lines.push_back("\\{=t");
            lines.push_back("\\i=" + std::to_string(t.number));
            lines.push_back("\\n=" + t.name);
            if (!t.date.empty())
                lines.push_back("\\d=" + t.date);
            if (t.firstPage)
                lines.push_back("\\f=" + std::to_string(t.firstPage));
            if (t.linesPerPage)
                lines.push_back("\\l=" + std::to_string(t.linesPerPage));
            if (!t.comments.empty()) {
                lines.push_back("\\{=c");
                lines.insert(lines.end(), t.comments.begin(), t.comments.end());
                lines.push_back("\\}=c");
            }
            lines.push_back("\\}=t");
        }
        return Write("Xscripts", Lines(lines));
    }

    std::string Xgroups(const std::vector<SGroup>& groups) const
    {
        std::vector<std::string> lines;
        for (const auto& g : groups) {
            lines.push_back("\\{=t");
            if (!g.name.empty())
                lines.push_back("\\n=" + g.name);
            lines.push_back("\\t=" + g.members);
            lines.push_back("\\}=t");
        }
        return Write("Xgroups", Lines(lines));
    }

    // sections: each "[Name]" followed by its "key=value" lines.
    std::string CaseIni(const std::vector<std::string>& lines) const { return Write("CASE.INI", Lines(lines)); }

    // Pages of 25 numbered lines, a form feed after each page: the older program's text layout.
    std::string TranscriptText(int number, int pages, const std::string& words = "and so the witness said") const
    {
        std::string text;
        for (int p = 0; p < pages; ++p) {
            for (int i = 1; i <= 25; ++i)
                text += Utf8ToWindows1252(words + " " + std::to_string(p * 25 + i)) + "\r\n";
            text += "\f";
        }
        return Write(std::to_string(number) + ".txt", text);
    }

    std::string Vid(int number, const std::vector<uint8_t>& lineTable, const std::vector<SVideoRecord>& records,
                    uint32_t version = 1) const
    {
        return Write(std::to_string(number) + ".vid", CVidBytes::Make(lineTable, records, version));
    }

private:
    std::string m_projectFile;
    std::string m_dataFolder;
};

} // namespace oldproject
