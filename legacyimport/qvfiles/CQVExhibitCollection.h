#pragma once
// The exhibits an old transcript cites (its ".exh" file): each exhibit's name, its case
// document and the ranges where the transcript conversion found the name. Once the transcript
// is in the case, Write makes an exhibit link entry for every range.
#include "transcripts/file/CTranscriptPoint.h"
#include "transcripts/textimport/IExhibitCollection.h"

#include <cstdint>
#include <string>
#include <vector>

class CKestrinDB;

class CQVExhibitCollection : public IExhibitCollection {
public:
    // The entries' mode: a link found in the text.
    static constexpr int32_t kLinkAction = 2;

    struct SExhibit {
        std::string name;
        int32_t key = 0; // the case document
        std::vector<CTranscriptRange> locations;
    };

    // An exhibit with no locations yet.
    void Add(const std::string& name, int32_t key);
    // An exhibit of that key with exactly that name.
    bool Contains(const std::string& name, int32_t key) const;

    int GetCount() override { return static_cast<int>(m_exhibits.size()); }
    std::string GetName(int index) override;
    void AddLocation(int index, const CTranscriptRange& range) override;
    void OnTranscriptAdded(int transcriptId, const std::string& path) override;

    // One exhibit link entry (type 4) per location, in order, with its display location when
    // the transcript places it; all of them or none. False when the entry table does not open
    // or an insert fails.
    bool Write(CKestrinDB* database);

    const std::vector<SExhibit>& GetExhibits() const { return m_exhibits; }
    uint32_t GetTranscriptId() const { return m_nTranscriptId; }
    const std::string& GetTranscriptPath() const { return m_strTranscriptPath; }

private:
    std::vector<SExhibit> m_exhibits;
    uint32_t m_nTranscriptId = 0;
    std::string m_strTranscriptPath;
};
