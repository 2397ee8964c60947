#pragma once
// Sources and sinks of the HTTP transfer: small streams over a disk file or a text in memory.
#include "platform/win/WinHandle.h"

#include <cstdint>
#include <string>

class CWebFile {
public:
    virtual ~CWebFile() = default;
    virtual int Read(void* buffer, int size) = 0;
    virtual int Write(const void* data, int size) = 0;
    virtual int32_t GetLength() = 0;
    virtual void Reset() = 0;
    virtual bool Open(const char* name) = 0;
    virtual void Close() = 0;
    // Null for a stream without a file.
    virtual const char* GetFileName() = 0;
};

// Reads a disk file.
class CWebFileReadStd : public CWebFile {
public:
    int Read(void* buffer, int size) override;
    int Write(const void*, int) override { return 0; }
    int32_t GetLength() override;
    void Reset() override;
    bool Open(const char* name) override;
    void Close() override;
    const char* GetFileName() override { return m_name.c_str(); }

private:
    WinStdioFile m_file;
    std::string m_name;
};

// Writes a disk file, created anew by Open; reading goes back to its start.
class CWebFileWriteStd : public CWebFile {
public:
    int Read(void* buffer, int size) override;
    int Write(const void* data, int size) override;
    int32_t GetLength() override { return static_cast<int32_t>(m_written); }
    void Reset() override;
    bool Open(const char* name) override;
    void Close() override;
    const char* GetFileName() override { return m_name.c_str(); }

protected:
    WinStdioFile m_file;
    uint32_t m_written = 0;
    std::string m_name;
};

// Takes a 4-byte big-endian length N, then N bytes for its file, then a trailing text that it
// keeps in memory; reading and the length give that text.
class CWebFileWriteEx : public CWebFileWriteStd {
public:
    int Read(void* buffer, int size) override;
    int Write(const void* data, int size) override;
    int32_t GetLength() override { return static_cast<int32_t>(m_trailing.size()); }
    const std::string& Trailing() const { return m_trailing; }

private:
    uint32_t m_header = 0;
    int m_shift = 24;
    std::string m_trailing;
    size_t m_readPos = 0;
    int m_state = 0;
};

// A text in memory, binary-safe.
class CWebMemFile : public CWebFile {
public:
    explicit CWebMemFile(const char* text = nullptr);
    int Read(void* buffer, int size) override;
    int Write(const void* data, int size) override;
    int32_t GetLength() override { return static_cast<int32_t>(m_content.size()); }
    void Reset() override;
    bool Open(const char*) override { return false; }
    void Close() override {}
    const char* GetFileName() override { return nullptr; }
    std::string GetText() const { return m_content; }

private:
    std::string m_content;
    uint32_t m_readPos = 0;
};
