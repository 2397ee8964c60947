#pragma once
// The files the transcript fuzz targets hand their input through: one folder of the run,
// made once, and a whole write of the input.
#include <cstdint>
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace txfuzz {

// A new folder named after the pattern ("/tmp/<name>-fuzz-XXXXXX"); /tmp when none can be made.
inline std::string MakeFolder(const char* pattern)
{
    std::string p(pattern);
    const char* made = mkdtemp(p.data());
    return made ? std::string(made) : std::string("/tmp");
}

inline void Write(const std::string& path, const uint8_t* data, size_t size)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
}

} // namespace txfuzz

#include "platform/msxml/XmlFolders.h"
#include "platform/resources/Resources.h"

namespace txfuzz {

// A program folder of the run whose XML and OCR folders hold the DTDs compiled into the
// program, so that the XML documents' loads find them there.
inline void UseDtdProgramFolder()
{
    static const bool done = [] {
        const std::string folder = MakeFolder("/tmp/dtd-program-fuzz-XXXXXX");
        const std::string xml = folder + "/XML", ocr = folder + "/OCR";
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
            Write(xml + file, block.data, block.size);
            if (std::string(name) == "ocr2002_11_07")
                Write(ocr + file, block.data, block.size);
        }
        XmlFolders::SetProgramFolder(folder);
        return true;
    }();
    (void)done;
}

} // namespace txfuzz
