#pragma once
// The content indexer as the case upgrade and the word index open a portable exhibit file: the
// seam's regenerate is the indexer's create, and words cross it as UTF-8.
#include "kestrindb/core/KestrinCaseUpgradeContext.h"
#include "viewertechctrl/indexing/CViewerTechContentIndexer.h"

class CViewerTechCaseContentIndexer : public KestrinCaseUpgrade::ICaseContentIndexer {
public:
    bool Open(const std::string& path, bool regenerate, bool second) override;
    bool GetNextWord(std::string& text, uint16_t& page, uint32_t& offset, uint8_t& line) override;
    uint16_t GetNumPages() override { return m_indexer.GetNumPages(); }

    CViewerTechContentIndexer& Indexer() { return m_indexer; }

private:
    CViewerTechContentIndexer m_indexer;
};

// Makes one content indexer per file.
KestrinCaseUpgrade::ContentIndexerFactory ViewerTechContentIndexerFactory();
