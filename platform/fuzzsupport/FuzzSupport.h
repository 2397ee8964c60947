#pragma once
// What the fuzz targets share, header-only so that a target of any folder, platform/ too, takes
// it without a library: the check that ends a run with a message naming the target, a scratch
// folder of the process's own, and the files the targets hand their input through.
#include "platform/msxml/XmlFolders.h"
#include "platform/resources/Resources.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace fuzzsupport {

// The target's name in its messages: its source file's ("ptxFuzz"), the program's one translation
// unit, by which scripts/fuzz tells a target's own check from a sanitizer's report.
inline const char* TargetName()
{
    static const std::string name = [] {
        const std::string file = __BASE_FILE__;
        const std::string base = file.substr(file.find_last_of('/') + 1);
        return base.substr(0, base.rfind('.'));
    }();
    return name.c_str();
}

// Ends the run: "<target>: <what>" on stderr, then the detail (the input or what became of it)
// on a line of its own when there is one.
[[noreturn]] inline void Fail(const char* what, const std::string& detail = {})
{
    if (detail.empty())
        std::fprintf(stderr, "%s: %s\n", TargetName(), what);
    else
        std::fprintf(stderr, "%s: %s\n%s\n", TargetName(), what, detail.c_str());
    std::abort();
}

inline void Check(bool ok, const char* what)
{
    if (!ok)
        Fail(what);
}

inline void Check(bool ok, const std::string& what)
{
    if (!ok)
        Fail(what.c_str());
}

inline void Check(bool ok, const char* what, const std::string& detail)
{
    if (!ok)
        Fail(what, detail);
}

// A new folder of the process's own below the temporary folder ("<tmp>/<target><suffix>-XXXXXX"),
// removed with what it holds when the process that made it exits (a forked child leaves it). A
// run that cannot make it fails.
class CProcessFolder {
public:
    explicit CProcessFolder(const char* suffix)
    {
        std::error_code error;
        std::string pattern =
            (std::filesystem::temp_directory_path(error) / TargetName()).string() + suffix + "-XXXXXX";
        Check(!error && ::mkdtemp(pattern.data()) != nullptr, "no scratch folder");
        m_path = pattern;
    }
    ~CProcessFolder()
    {
        std::error_code ignored;
        if (::getpid() == m_owner)
            std::filesystem::remove_all(m_path, ignored);
    }
    CProcessFolder(const CProcessFolder&) = delete;
    CProcessFolder& operator=(const CProcessFolder&) = delete;

    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
    pid_t m_owner = ::getpid();
};

// The target's scratch folder, made on first use.
inline const std::string& ScratchFolder()
{
    static const CProcessFolder folder("");
    return folder.Path();
}

// A folder of that name in the scratch folder, made if missing.
inline std::string ScratchFolder(const std::string& name)
{
    const std::string sub = ScratchFolder() + "/" + name;
    ::mkdir(sub.c_str(), 0700);
    return sub;
}

// The bytes as the whole file at the path, replacing what it held; false when it cannot be
// written.
inline bool WriteFile(const std::string& path, const void* data, size_t size)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool written = std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && written;
}

// A file the target sets up beside its input; a run that cannot write it fails.
inline void WriteFixture(const std::string& path, const std::string& bytes)
{
    Check(WriteFile(path, bytes.data(), bytes.size()), "cannot write the fixture", path);
}

// The input as the whole file of that name in the scratch folder (a relative path there); its
// path. A run that cannot write it fails.
inline std::string InputFile(const std::string& name, const uint8_t* data, size_t size)
{
    const std::string path = ScratchFolder() + "/" + name;
    Check(WriteFile(path, data, size), "cannot write the input", path);
    return path;
}

// A program folder of the run whose XML and OCR folders hold the DTDs compiled into the
// program, so that the XML documents' loads find them there; a folder apart from the scratch
// folder, whose contents the targets check.
inline void UseDtdProgramFolder()
{
    static const CProcessFolder folder("-program");
    static const bool done = [] {
        const std::string program = folder.Path(), xml = program + "/XML", ocr = program + "/OCR";
        ::mkdir(xml.c_str(), 0700);
        ::mkdir(ocr.c_str(), 0700);
        for (const char* name : {"bundle2003_07_25", "bundleindex2003_07_25", "kstr2001_02_12", "sorvet2001_02_12",
                                 "transcriptlinkdata2003_07_25", "txSummaries2010_10_11", "ocr2002_11_07",
                                 "Issue2001_09_12", "result2002_10_23", "transcript2001_09_12",
                                 "exhibitlist2002_08_13", "PublishLog2002_04_17"}) {
            ResourceBlock block;
            if (!FindResourceBlock("DTD", name, block))
                continue;
            const std::string file = std::string("/") + name + ".dtd";
            WriteFile(xml + file, block.data, block.size);
            if (std::string(name) == "ocr2002_11_07")
                WriteFile(ocr + file, block.data, block.size);
        }
        XmlFolders::SetProgramFolder(program);
        return true;
    }();
    (void)done;
}

} // namespace fuzzsupport
