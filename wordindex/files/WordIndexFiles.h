#pragma once
// The folder tree of a case's word index: folder and file names, and which numbered file holds a
// word. Every folder name ends in '/'; a file path is the folder name followed by the file name.
// Numbers are written in decimal without leading zeros.
#include <cstdint>
#include <string>

namespace WordIndexFiles {

// Main folder: the case's content folder followed by "words.ftr/".
constexpr const char* kMainFolder = "words.ftr";
constexpr const char* kWordsPerFile = "WordsPerFile.xml"; // in the main folder
constexpr const char* kBuildLock = "build.mtx";           // in the main folder and in each index folder
constexpr const char* kLoginLock = "login.mtx";
constexpr const char* kText = "text.idx";
constexpr const char* kLookText = "looktext.idx";
constexpr const char* kLookWord = "lookword.idx";
constexpr const char* kTextRaw = "text.raw";
constexpr const char* kLookTextRaw = "looktext.raw";
constexpr const char* kPara = "para.idx";
constexpr const char* kLookPara = "lookpara.idx";
constexpr const char* kPage = "page.idx";
constexpr const char* kLookPage = "lookpage.idx";
constexpr const char* kVTPage = "vtpage.idx";
constexpr const char* kVTLookPage = "vtlkpage.idx";
constexpr const char* kLookDoc = "lookdoc.idx";
constexpr const char* kLookVTImage = "lookvtim.idx";
// The word-wheel folder of the older layout, moved to the current name when a client opens.
constexpr const char* kOlderWheelFolder = "wheel";

// Word-index files always group 256 word ids; raw hit files group the words per file of
// "WordsPerFile.xml" (16 for a new index).
constexpr uint32_t kWordsPerIndexFile = 256;
constexpr uint32_t kDefaultWordsPerRawFile = 16;

// The words per raw hit file as read from "WordsPerFile.xml": 0 is taken as 1.
constexpr uint32_t EffectiveWordsPerFile(uint32_t stored) { return stored == 0 ? 1 : stored; }
// The number of the word-index file ("%lu.wix") that holds the word: word id 255 lies in 1,
// 256 in 2.
constexpr uint32_t WordIndexFileNumber(uint32_t wordId) { return wordId / kWordsPerIndexFile + 1; }
// The number of the raw hit file ("%lu.wir") that holds the word.
constexpr uint32_t RawFileNumber(uint32_t wordId, uint32_t wordsPerFile)
{
    return wordId / EffectiveWordsPerFile(wordsPerFile) + 1;
}
// The number of the viewer image cache file ("%lu.vtc") that holds the entry.
constexpr uint32_t ImageCacheFileNumber(uint32_t entry) { return entry / 256 + 1; }

// A folder name with its closing '/'.
std::string AsFolder(const std::string& folder);
// The main folder of a case whose content folder is given.
std::string MainFolder(const std::string& contentFolder);
// The index folder of build N: main folder + N + '/'.
std::string IndexFolder(const std::string& mainFolder, uint32_t build);
// The word-wheel folder of word-wheel build W: main folder + "wheel." + W + '/'.
std::string WordWheelFolder(const std::string& mainFolder, uint32_t wordWheelBuild);
std::string OlderWordWheelFolder(const std::string& mainFolder);

// The numbered files of an index folder.
std::string WordIndexFileName(uint32_t number);  // "%lu.wix"
std::string RawHitFileName(uint32_t number);     // "%lu.wir"
std::string ImageCacheFileName(uint32_t number); // "%lu.vtc"
// The word-wheel files of document d in a word-wheel folder.
std::string WordWheelFileName(uint32_t docId);      // "%lu.idz"
std::string OlderWordWheelFileName(uint32_t docId); // "%lu.idx"
std::string WordWheelTextFileName(uint32_t docId);  // "%lu.wrd"

// Folder name followed by file name.
std::string FilePath(const std::string& folder, const std::string& file);

// Whether a symbolic link stands at the name; a closing '/' is ignored, so a link to a folder is
// seen as the link it is.
bool IsLink(const std::string& path);
// A case folder may come from a share or a copy: the index writes nothing through a link placed
// at one of its names. True, with the refusal logged as an error and ERROR_ACCESS_DENIED as the
// last error, when a link stands at the name.
bool RefusedAsLink(const std::string& path);
// For a file the index writes: RefusedAsLink of its name and of the folder that holds it, since
// a file made in a folder reached through a link lands in the link's target.
bool RefusedAsLinkOrInOne(const std::string& file);
// The length of the name of the folder that holds the file (the text before its last '/'); 0
// when it has none, or is the root.
size_t HoldingFolderLength(const std::string& file);
// Whether the folder that holds the file (the text before its last '/') is a link.
bool FolderIsLink(const std::string& file);
// The folder opened as a handle for openat, never through a link at its name; -1 when it cannot
// be. Files made through the handle land in the folder it was opened on.
int OpenFolderHandle(const std::string& folder);

} // namespace WordIndexFiles
