#pragma once
// What the upgrader gives the case upgrade's steps and passes for the length of one upgrade:
// the case database, its database creator and the document viewer's content indexer. The
// upgrader implements it; the steps and the page markup pass see nothing more of the upgrader.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CCorvantisDBCreator;
class IKestrinDB;

namespace KestrinCaseUpgrade {

// The document viewer's content indexer, as the page markup pass opens a portable exhibit file.
class ICaseContentIndexer {
public:
    virtual ~ICaseContentIndexer() = default;
    // Opens the file's text lines; with regenerate set it first writes the file's page and word
    // information anew. The indexer closes what it opened when it is destroyed.
    virtual bool Open(const std::string& path, bool regenerate, bool second) = 0;
    // The next piece of the text (a line's text cut at blank, tab, ";", ":", ".", ",", CR and
    // LF; UTF-8), its page, its character offset and its line within the page (from 0). False
    // when nothing is open or the text has ended.
    virtual bool GetNextWord(std::string& text, uint16_t& page, uint32_t& offset, uint8_t& line) = 0;
    virtual uint16_t GetNumPages() = 0;
};

// Makes one indexer per file; empty when the program has no document viewer.
using ContentIndexerFactory = std::function<std::unique_ptr<ICaseContentIndexer>()>;

// What the upgrader gives a step for the length of one upgrade.
class IStepContext {
public:
    virtual ~IStepContext() = default;
    // The case database being upgraded (open throughout, not owned).
    virtual IKestrinDB& Database() = 0;
    // The database creator over the case database's connection, made on first use and kept
    // until the upgrade ends; null (logged) when it cannot be opened, and the next call tries
    // again.
    virtual CCorvantisDBCreator* GetDBCreator() = 0;
    // Set when the page markup regeneration is to be left out of this upgrade.
    virtual bool IsPageMarkupSuppressed() const = 0;
    // A new content indexer, or null when the program has none.
    virtual std::unique_ptr<ICaseContentIndexer> NewContentIndexer() = 0;
};

} // namespace KestrinCaseUpgrade
