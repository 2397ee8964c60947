#pragma once
// The state behind the call set: the open documents and exports of the process, each known by a
// handle number that is never given out twice, so a stale or foreign number finds nothing.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/docfilter/FileType.h"

namespace docfilter {

// An owned file descriptor.
class UniqueFd {
public:
    explicit UniqueFd(int fd = -1) : m_fd(fd) {}
    ~UniqueFd();
    UniqueFd(UniqueFd&& other) noexcept : m_fd(other.Release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept;
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    int Get() const { return m_fd; }
    int Release();

private:
    int m_fd;
};

struct OpenDocument {
    std::string bytes;
    FileType type;
    std::map<uint32_t, uint32_t> options;
    bool exported = false;  // one export a handle
};

struct OpenExport {
    uint32_t document;
    uint32_t outputType;
    UniqueFd output;
    bool ran = false;
};

// The largest input read into memory.
constexpr size_t kMaxInputBytes = 256u << 20;

class FilterSession {
public:
    static FilterSession& Instance();

    uint32_t Init();
    uint32_t DeInit();
    uint32_t Open(uint32_t* handle, uint32_t specType, const void* spec);
    uint32_t SetOption(uint32_t handle, uint32_t option, const void* value, uint32_t size);
    uint32_t Close(uint32_t handle);
    uint32_t OpenExport(uint32_t handle, uint32_t outputType, uint32_t specType, const void* path,
                        uint32_t* exportHandle);
    uint32_t RunExport(uint32_t exportHandle);
    uint32_t CloseExport(uint32_t exportHandle);

private:
    uint32_t NextHandle();

    std::mutex m_mutex;
    int m_initCount = 0;
    uint32_t m_lastHandle = 0;
    std::map<uint32_t, OpenDocument> m_documents;
    std::map<uint32_t, docfilter::OpenExport> m_exports;
};

// Reads a regular file whole (up to kMaxInputBytes): 0, or VT_ERR_FILEOPEN_FAILED or VT_ERR_ALLOC.
uint32_t ReadInputFile(const char* path, std::string& bytes);

// The export of a document's bytes as the output type asks: 0 and the XML, or a result code.
uint32_t ExportDocument(const OpenDocument& document, uint32_t outputType, std::string& xml);

}  // namespace docfilter
