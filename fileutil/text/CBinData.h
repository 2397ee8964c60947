#pragma once
// A growable byte buffer with in-place hexadecimal and Base64 forms. A buffer holds text when
// it is not empty and its last byte in use is zero; the codecs read and leave text that way.
#include <cstdint>
#include <string>

class CBinData {
public:
    explicit CBinData(int growBy);
    CBinData(const CBinData&) = delete;
    CBinData& operator=(const CBinData&) = delete;
    virtual ~CBinData();

    bool SetSize(uint32_t size);
    bool SetBytes(const void* source, int count);
    bool SetText(const char* text);
    bool Append(const void* source, int count);
    void Append(const CBinData& other);
    void AppendByte(char c);
    bool AppendText(const char* text, int count = -1);
    bool SaveToFile(const char* path);
    bool LoadFromFile(const char* path, bool keepTerminator);
    bool ToHex();
    void FromHex();
    bool ToBase64();
    bool FromBase64();
    bool IsText() const;
    bool ExtractBetween(CBinData& out, const char* startMarker, const char* endMarker) const;
    int GetAppendOnSave() const { return m_nAppendOnSave; }
    void SetAppendOnSave(int value) { m_nAppendOnSave = value; }

    const unsigned char* GetData() const { return m_pData; }
    uint32_t GetLength() const { return m_nLength; }
    uint32_t GetCapacity() const { return m_nCapacity; }
    const char* GetText() const { return reinterpret_cast<const char*>(m_pData); }
    // Spill to file: when on and a file is named, text that does not fit a full block writes the
    // block to the file first and starts again from an empty one.
    void SetSpill(bool spill, const char* file)
    {
        m_bSpill = spill;
        m_pszSpillFile = file;
    }

private:
    bool Grow(uint32_t count);
    void Replace(unsigned char* block, uint32_t length, uint32_t capacity);

    unsigned char* m_pData = nullptr;
    uint32_t m_nLength = 0;
    bool m_bSpill = false;
    int m_nAppendOnSave = 0;
    const char* m_pszSpillFile = nullptr;
    uint32_t m_nCapacity = 0;
    int m_nGrowBy;
};

// The RIPEMD-160 chaining words h0 to h4 of the bytes the Base64 text stands for, each as eight
// upper-case hexadecimal digits; out is left as it was when the text does not decode.
void Base64TextDigest(const char* text, std::string& out);
