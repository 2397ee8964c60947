#pragma once
// Reads a bundle (transcripts, exhibits and portable exhibits with the locators of their files,
// and beside the transcripts their links to exhibits, summaries and video descriptions) into an
// open case database, through the case-data utility's own add operations. ImportExhibits
// imports only a bundle's exhibits; a class derived from the importer supplies
// IsLegacyImport.
//
// Locators written on Windows use "\": "\" and "/" are read alike, the "Transcripts" and
// "Links" rules work on whole path components, and a relative locator that leaves the bundle's
// folder names no file.
#include "casedata/CKestrinDataUtility.h"
#include "contentfiles/CPublishedExhibitImport.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

class CBundle;
class CBundleExhibit;
class CBundlePortableExhibit;
class CBundleTranscript;
class CTranscriptSummaryData;

// Never supplies a password: a protected transcript is refused.
class CDummyTranscriptPasswordQuery : public ITranscriptPasswordQuery {
public:
    bool QueryPassword(const char*, std::string&, bool&, const char*) override { return false; }
};

class CBundleImporter : public CKestrinDataUtility {
public:
    // Flags of the first bundle item.
    enum EFlags : uint32_t {
        eReplaceText = 0x01,    // update: links go on the replacement file
        eUpdateExhibits = 0x02, // update: exhibits, portable exhibits and links still imported
        eUpdate = 0x10,         // the case holds the bundle's transcript already
        eUpdateSummaries = 0x20,
        eKeepLinks = 0x80, // update with exhibits: the exhibit links in the case stay
    };

    // The integer is kept and not used.
    CBundleImporter(const char* projectPath, int reserved);
    CBundleImporter(CKestrinDB* database, int reserved);
    CBundleImporter(std::shared_ptr<CKestrinDB> database, int reserved);
    ~CBundleImporter() override;

    // Prepares the utility for use without a progress sink.
    virtual void Initialize();
    // The bundle's own information; true. The reference may be set and goes with every item.
    virtual bool ImportBundleInfo(CBundle* bundle, uint32_t& reference, uint32_t date, bool flag);
    // Everything the bundle holds. Summaries are read only when the vector is given; the
    // transcript id ends with the last transcript added.
    virtual bool ImportBundle(CBundle* bundle, const char* bundlePath, std::vector<SBundleTranscriptItem>* items,
                              std::vector<CTranscriptSummaryData>* summaries, uint32_t& transcriptId);
    // Only the exhibits (true for a bundle without any).
    virtual bool ImportExhibits(CBundle* bundle, const char* bundlePath, uint32_t reserved, uint32_t& exhibitId);
    virtual void OnExhibitImported(int contentType, uint32_t itemId, const std::set<std::string>& values) {}
    virtual bool ImportTranscript(CBundleTranscript* transcript, CBundle* bundle, uint32_t reference,
                                  uint32_t& transcriptId);
    virtual bool ImportExhibit(CBundleExhibit* exhibit, CBundle* bundle, uint32_t& exhibitId, uint32_t reference);
    virtual bool ImportPortableExhibit(CBundlePortableExhibit* exhibit, CBundle* bundle, uint32_t& exhibitId,
                                       uint32_t reference);
    virtual void OnBundleImported(const std::string& bundleGuid, const std::string& caseText) {}
    // Whether this importer reads legacy exhibits; nothing here asks.
    virtual bool IsLegacyImport() = 0;
    virtual bool ImportTranscriptLinks(CBundleTranscript* transcript);
    virtual bool ImportSummaries(CBundleTranscript* transcript);
    virtual void OnBeginImport(CBundle* bundle) {}
    // Whether the importer works on a remote case; nothing here asks.
    virtual bool IsRemoteImport() { return false; }
    virtual bool ShouldImportExhibit(const std::string& exhibitGuid, const std::string& linksFolder) { return true; }

    // The file a locator names: "FULL", "UNC", "URL" (any case) and unknown kinds as written,
    // "RELATIVE" below the bundle folder (empty when it would leave it or there is none),
    // doubled backslashes after the first two characters made single. A relative file not
    // found as written is looked up case-blind.
    std::string ResolveLocatorPath(const std::string& path, const std::string& type) const;

    void SetUpdateTranscriptId(int32_t id) { m_nUpdateTranscriptId = id; }
    const std::string& GetBundleFolder() const { return m_strBundleFolder; }

protected:
    // The first bundle item, or an empty one.
    const SBundleTranscriptItem& FirstItem() const;
    bool InUpdateMode() const { return (FirstItem().flags & eUpdate) != 0; }
    // The transcript's locator resolved.
    std::string TranscriptPath(const CBundleTranscript& transcript) const;

    std::string m_strBundleFolder;
    int32_t m_nUpdateTranscriptId = -1;
    int m_nReserved = 0;
    std::vector<CTranscriptSummaryData>* m_pSummaries = nullptr;

private:
    void Init(int reserved);
    CPublishedExhibitImport m_exhibitImport;
};
