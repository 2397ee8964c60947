#pragma once
// The words a wildcard term stands for ("%" any rest of the word, "_" exactly one character):
// one seek finds a word that fits the pattern's prefix, a walk back finds the first such word,
// and a walk forward emits every fitting word that is not a noise word.
//
// The seeks compare in the order the words are stored, not in byte order: the main text lookup
// in the client's word order, a supplemental word map in AlphaBeforeNumericLessThan order. A
// byte-order seek would miss words with bytes of 0x80 and above, case-blind look-ups and words
// that begin with a digit. Only the walk uses the pattern comparison itself.
#include "fileutil/text/CNoiseWords.h"
#include "wordindex/files/TLookupTable.h"
#include "wordindex/hits/WordHits.h"
#include "wordindex/indexing/WordLocators.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

struct SWildcardPattern {
    // The leading characters every fitting word shares with the text.
    uint32_t prefixLength = 0;
    std::string text; // lower case, with "%" and "_"
    bool singleCharacter = false;

    // From a term's text: the prefix ends at the first "_", else at the first "%".
    static SWildcardPattern FromText(const std::string& text);
};

// Negative, zero or positive like strncmp: whether the word fits the pattern and, when not, on
// which side it lies.
int CompareWildcard(const SWildcardPattern& pattern, const std::string& word);

// The client's word order over Windows-1252 texts: code points, or without case.
int CompareWordOrder(std::string_view a, std::string_view b, bool caseBlind);

class CWildCardWordFilter {
public:
    explicit CWildCardWordFilter(const NoiseWordMap* noiseWords) : m_pNoiseWords(noiseWords) {}
    virtual ~CWildCardWordFilter() = default;

    // True when some word fits the prefix, even if nothing was then emitted.
    bool Run(const SWildcardPattern& pattern, LocatableWords& out);

protected:
    virtual bool Seek(const SWildcardPattern& pattern) = 0;
    virtual bool Previous() = 0;
    virtual bool Next() = 0;
    virtual bool Matches(const SWildcardPattern& pattern);
    virtual std::string CurrentWord() = 0;
    virtual void Emit(LocatableWords& out) = 0;
    bool IsNotNoise();

private:
    const NoiseWordMap* m_pNoiseWords;
};

// Over the main index's text lookup (rows sorted in the client's word order) and its texts.
class CMainWildCardWordFilter : public CWildCardWordFilter {
public:
    CMainWildCardWordFilter(TLookupTable<SLookTextRow>& textLookup, TLookupTable<char>& text,
                            const NoiseWordMap* noiseWords, bool caseBlind)
        : CWildCardWordFilter(noiseWords), m_textLookup(textLookup), m_text(text), m_bCaseBlind(caseBlind)
    {
    }

protected:
    bool Seek(const SWildcardPattern& pattern) override;
    bool Previous() override;
    bool Next() override;
    std::string CurrentWord() override;
    void Emit(LocatableWords& out) override;

private:
    TLookupTable<SLookTextRow>& m_textLookup;
    TLookupTable<char>& m_text;
    bool m_bCaseBlind;
    TRowPtr<SLookTextRow> m_current;
    bool m_bAtStart = false;
};

// Over one document's word map of the supplemental index.
class CSupplementalWildCardWordFilter : public CWildCardWordFilter {
public:
    CSupplementalWildCardWordFilter(uint32_t docId, uint32_t localId, uint32_t docType, WordMapPtr words,
                                    const NoiseWordMap* noiseWords)
        : CWildCardWordFilter(noiseWords), m_nDocId(docId), m_nLocalId(localId), m_nDocType(docType),
          m_words(std::move(words))
    {
    }

protected:
    bool Seek(const SWildcardPattern& pattern) override;
    bool Previous() override;
    bool Next() override;
    std::string CurrentWord() override;
    void Emit(LocatableWords& out) override;

private:
    uint32_t m_nDocId;
    uint32_t m_nLocalId;
    uint32_t m_nDocType;
    WordMapPtr m_words;
    WordMap::const_iterator m_current;
    bool m_bHasCurrent = false;
    bool m_bAtStart = false;
};

// The NUL-terminated text at an offset of the texts; empty when the offset lies outside them,
// and cut at the end of the texts when its NUL is missing.
std::string TextAt(TLookupTable<char>& text, uint32_t offset);
// The same as a view of the texts, valid while they are open.
std::string_view TextViewAt(TLookupTable<char>& text, uint32_t offset);
