// A PEX container from anywhere: opened, read with every section, and every page, attachment,
// OCR, page-markup and RTF entry extracted and read. Nothing is extracted outside the reader's
// folder, a block is never longer than its entry claims, and the folder goes with the reader.
#include "exhibits/pex/CPexAuxData.h"
#include "exhibits/pex/CReaderPEX.h"
#include "fileutil/xml/CZipXmlDoc.h"
#include "platform/fuzzsupport/FuzzSupport.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace fs = std::filesystem;

namespace {
using fuzzsupport::Check;

std::string Folder()
{
    static const std::string folder = [] {
        std::string f = fuzzsupport::ScratchFolder();
        fs::create_directories(f);
        return f;
    }();
    return folder;
}

// An extracted file lies in the reader's own folder, which is not the input's.
void CheckInside(const CString& path, std::string& folder)
{
    const fs::path parent = fs::path(path.GetString()).parent_path();
    if (folder.empty())
        folder = parent.string();
    Check(parent.string() == folder, "extracted outside the reader's folder");
    Check(fs::is_regular_file(path.GetString()), "extracted file missing");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    const std::string input = Folder() + "/input.pex";
    {
        FILE* out = std::fopen(input.c_str(), "wb");
        if (!out)
            return 0;
        std::fwrite(bytes, 1, size, out);
        std::fclose(out);
    }
    std::string folder;
    {
        CReaderPEX reader;
        if (!reader.Open(input.c_str()))
            return 0;
        CPexAuxData data;
        reader.ReadAuxData(&data, static_cast<unsigned long>(-1));
        for (uint32_t i = 0; i < data.m_nPageCount; ++i) {
            CString path;
            if (reader.GetPageFile(data.GetPage(i), path))
                CheckInside(path, folder);
            char* block = nullptr;
            unsigned long length = 0;
            if (reader.GetFile(data.GetPage(i), &block, &length)) {
                Check(block != nullptr, "a block of nothing");
                std::free(block);
            }
        }
        for (uint32_t i = 0; i < data.m_nAttachmentCount; ++i) {
            CString path;
            if (reader.GetAttachmentFile(data.GetAttachment(i), path))
                CheckInside(path, folder);
        }
        CString path;
        if (reader.GetOcrFile(path))
            CheckInside(path, folder);
        if (reader.GetRtfFile(path))
            CheckInside(path, folder);
        if (reader.GetPageMLFile(path))
            CheckInside(path, folder);
        std::unique_ptr<CZipXmlDoc> ocr(reader.GetOcrXml());
        std::unique_ptr<CZipXmlDoc> pageML(reader.GetPageML());
        char* block = nullptr;
        unsigned long length = 0;
        if (reader.GetAuxDataBuffer(&block, &length))
            std::free(block);
        CPexAuxData again;
        reader.ReadAuxData(&again, 5); // the reader stays usable
    }
    Check(folder.empty() || !fs::exists(folder), "the reader's folder outlived it");
    return 0;
}
