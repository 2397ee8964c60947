#pragma once
// A whole file read into memory at once, handed out line by line or byte by byte from a cursor;
// the performance timer and the progress notices of the long readers that use it.
#include "foundation/text/LIdent.h"
#include "foundation/text/LString.h"

#include <cstdint>
#include <cstdio>
#include <memory>

namespace QVFC {

class LRawFile;

class LFileBuffer {
public:
    explicit LFileBuffer(LRawFile& file);
    // A descriptor; 0 and negative ones read nothing.
    explicit LFileBuffer(int descriptor);
    explicit LFileBuffer(FILE* stream);
    LFileBuffer(const LFileBuffer&) = delete;
    LFileBuffer& operator=(const LFileBuffer&) = delete;

    // The next line, cut in place (the line feed, and with strip every carriage return, become
    // 0); null at the end or without data.
    char* ReadLine(bool stripCarriageReturns);
    bool Read(void* destination, uint32_t n);
    int32_t Seek(uint32_t offset);
    LIdent Digest() const;

    const char* GetData() const { return m_data.get(); }
    uint32_t GetLength() const { return m_length; }

private:
    void Allocate(uint32_t size);
    std::unique_ptr<char[]> m_data;
    char* m_cursor = nullptr;
    uint32_t m_length = 0;
};

class LPerfTimer {
public:
    LPerfTimer();
    void Start();
    double ElapsedMs() const;

protected:
    int64_t m_frequency = 0;
    int64_t m_start = 0;
};

struct LProgressInfo {
    LProgressInfo(int32_t kind, int32_t current, int32_t total, const LString& text)
        : m_kind(kind), m_current(current), m_total(total), m_text(text) {}
    int32_t m_kind;
    int32_t m_current;
    int32_t m_total;
    LString m_text;
};

class LProgressHandler {
public:
    virtual void OnProgress(const LProgressInfo& info) = 0;

protected:
    ~LProgressHandler() = default;
};

} // namespace QVFC
