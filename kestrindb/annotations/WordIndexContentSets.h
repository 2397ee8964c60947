#pragma once
// The case content that belongs in the word index, one content kind at a time, as the
// synchronisation of the word-index document table walks it: each kind's rows in ascending
// content id (the walk merges them against the listed ids in that order), with the content id
// and the name of the content file.
#include "kestrindb/content/CKestrinQuerySet.h"

#include <cstdint>
#include <memory>
#include <string>

// One kind of the word index's content (NDocumentsTbl::EDocType): 1 transcripts that are not
// real-time, 2 image documents with OCR, 5 documents that are not images, 3 research that is
// not an image, 7 image research with OCR, 6 image pleadings with OCR, 4 pleadings that are not
// images, 8 annotations with a comment, 10 key facts with their item. Other kinds have no walk:
// Open answers false.
class CWordIndexContentSet {
public:
    CWordIndexContentSet(IKestrinDB* database, uint32_t kind);
    ~CWordIndexContentSet();
    CWordIndexContentSet(const CWordIndexContentSet&) = delete;
    CWordIndexContentSet& operator=(const CWordIndexContentSet&) = delete;

    // False when the set cannot be opened (the walk skips the kind).
    bool Open();
    bool MoveFirst();
    bool MoveNext();
    void Close();
    // The content id of the current row: the content row's key.
    uint32_t GetContentId() const;
    // The content file's name: its GUID text and the kind's extension; empty for comments and
    // key facts.
    std::string GetFileName() const;
    // The content row's GUID text; empty for comments and key facts.
    std::string GetGuid() const;
    uint32_t GetKind() const { return m_nKind; }

    // ".ptx", ".xml" or ".pex" by kind; empty for kinds without a file.
    static const char* Extension(uint32_t kind);

private:
    struct SImpl;
    uint32_t m_nKind;
    std::unique_ptr<SImpl> m_pImpl;
    bool m_bOnRow = false;
};
