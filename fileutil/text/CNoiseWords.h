#pragma once
// The noise-word list: the words a word-index build keeps out of the word wheel and the case
// database's auto tags leave out of their counts. The file "noise-words.txt" holds one word a
// line; CR, LF or both end a line, every other byte belongs to the word, empty lines are
// skipped, and words are taken as they stand (no trimming, no change of case). Look-ups in the
// map are exact, byte by byte.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

using NoiseWordMap = std::map<std::string, uint8_t>;

class CNoiseWords {
public:
    // An empty path stands for the default file.
    void SetPath(const std::string& path) { m_strPath = path; }
    const std::string& GetPath() const { return m_strPath; }
    // The shared documents folder followed by "noise-words.txt".
    static std::string DefaultPath();

    // Reads the file into the target map; a missing file is created empty first. False, with
    // nothing added, when the file cannot be opened even then.
    bool Load(NoiseWordMap& target) const;
    // The list, loaded on first use; null when the file cannot be read.
    const NoiseWordMap* Get();
    // Replaces the words and counts the list as loaded.
    void Assign(const NoiseWordMap& words);

    // The words of a file's bytes, as Load reads them.
    static void Parse(const char* bytes, size_t size, NoiseWordMap& target);

private:
    NoiseWordMap m_words;
    std::string m_strPath;
    bool m_bLoaded = false;
};
