/*
 * Adapts the word indexer to the case upgrade's interface, handing out its narrow words as UTF-8.
 */
#include "viewertechctrl/indexing/CViewerTechCaseContentIndexer.h"

#include "viewertechctrl/binding/VTText.h"

bool CViewerTechCaseContentIndexer::Open(const std::string& path, bool regenerate, bool second)
{
    // The two flags change places here; both are bool, so the compiler would not notice a mix-up.
    return m_indexer.Open(path, second, regenerate);
}

bool CViewerTechCaseContentIndexer::GetNextWord(std::string& text, uint16_t& page, uint32_t& offset, uint8_t& line)
{
    std::string word;
    if (!m_indexer.GetNextWord(word, page, offset, line))
        return false;
    text = VTWide(word);
    return true;
}

KestrinCaseUpgrade::ContentIndexerFactory ViewerTechContentIndexerFactory()
{
    return [] { return std::make_unique<CViewerTechCaseContentIndexer>(); };
}
