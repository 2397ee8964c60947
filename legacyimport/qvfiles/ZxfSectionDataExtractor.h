#pragma once
// Turns a settings-file section whose string values hold hexadecimal text back into the bytes
// they encode, written to a new temporary file.
#include <memory>
#include <string>

class CBinData;
class CZxfSection;

class ZxfSectionDataExtractor {
public:
    // The section is not owned and must outlive the extractor.
    explicit ZxfSectionDataExtractor(const CZxfSection* section);
    ~ZxfSectionDataExtractor();
    ZxfSectionDataExtractor(const ZxfSectionDataExtractor&) = delete;
    ZxfSectionDataExtractor& operator=(const ZxfSectionDataExtractor&) = delete;

    // Makes the temporary file's name ("~tvd" prefix) and gathers the section's value texts in
    // order. A value that is not a string raises the settings-file exception "Incorrect data
    // type!". False when no temporary name could be made.
    bool Collect();
    // Appends at most the first kChunkChars characters of the text; true when something was
    // appended.
    bool AddText(const std::string& text);
    // Decodes the gathered hexadecimal text and writes the bytes to the file; true when it was
    // written.
    bool Write();

    const std::string& GetFilePath() const { return m_strFilePath; }

    static constexpr size_t kChunkChars = 32;

private:
    const CZxfSection* m_pSection;
    std::string m_strFilePath;
    std::unique_ptr<CBinData> m_pBuffer;
};
