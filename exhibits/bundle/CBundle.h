#pragma once
// One bundle document: the firm that published it, a date, and the case with its set of
// exhibits, portable exhibits and transcripts. Made in memory, loaded, read, extended and saved;
// the entries are read and written through their element views, each view handed out holding
// a detached copy of its element.
#include "exhibits/bundle/CBundleCaseDescriptor.h"
#include "exhibits/bundle/CBundleExhibit.h"
#include "exhibits/bundle/CBundlePortableExhibit.h"
#include "exhibits/bundle/CBundlePublisher.h"
#include "exhibits/bundle/CBundleTranscript.h"

#include <memory>
#include <string>

class CBundle : public CBundleXMLDoc {
public:
    // A new bundle from the full skeleton, with a new GUID and no file name.
    CBundle();
    // A bundle loaded from the file.
    CBundle(const char* path, bool readOnly);
    // A new bundle whose root is the given element.
    explicit CBundle(const IXMLDOMNodePtr& root);
    // Shares the other's document and gives it a new GUID.
    CBundle(const CBundle& other);
    CBundle& operator=(const CBundle& other);
    // Saves a modified, writable bundle that has a file name.
    ~CBundle() override;

    struct Empty {};
    explicit CBundle(Empty);

    bool IsValid() const { return m_bValid; }
    bool IsReadOnly() const { return m_bReadOnly; }
    bool IsModified() const { return m_bModified; }
    // Marks the bundle changed, so that Save, IncrementVersion and the destructor act.
    void SetModified(bool modified) { m_bModified = modified; }

    bool AddExhibit(const CBundleExhibit& exhibit);
    bool AddPortableExhibit(const CBundlePortableExhibit& exhibit);
    // Numbers a transcript without PID after the largest, and its locator with NextLocatorID.
    bool AddTranscript(CBundleTranscript& transcript);
    bool RemoveExhibit(const CBundleExhibit& exhibit);
    bool RemovePortableExhibit(const CBundlePortableExhibit& exhibit);
    bool RemoveTranscript(const CBundleTranscript& transcript);
    bool UpdateTranscript(CBundleTranscript& transcript, int index);
    bool UpdateCaseDescriptor(const CBundleCaseDescriptor& descriptor);
    bool UpdateClient(const CBundleClient& client);
    void UpdatePublisher(const CBundlePublisher& publisher);

    int GetExhibitCount() const { return Count("BundleExhibit"); }
    int GetPortableExhibitCount() const { return Count("BundlePortableExhibit"); }
    int GetTranscriptCount() const { return Count("BundleTranscript"); }
    CBundleExhibit* GetExhibit(int index) const;
    CBundlePortableExhibit* GetPortableExhibit(int index) const;
    CBundleTranscript* GetTranscript(int index) const;
    std::shared_ptr<CBundleExhibit> GetExhibitShared(int index) const;
    std::shared_ptr<CBundlePortableExhibit> GetPortableExhibitShared(int index) const;
    CBundlePortableExhibit* GetPortableExhibit(const std::string& guid) const;
    CBundleTranscript* GetTranscript(const std::string& guid) const;
    CBundlePublisher* GetPublisher() const;
    CBundleClient* GetClient() const;
    CBundleCaseDescriptor* GetCaseDescriptor() const;
    IXMLDOMNodePtr GetBundleSetNode() const;

    COleDateTime GetDateTime() const;
    bool SetDateTime(const COleDateTime& date);
    // Never empty while there is a document: an empty GUID is made first.
    std::string GetGUID();
    long GetVersion() const;
    void SetVersion(long version);
    bool IncrementVersion();
    int NextLocatorID();
    bool AreLocatorIDsFree(int first, int last) const;

    // A new bundle of the publisher and case of this one (no date), with a new GUID.
    CBundle* CreateCopy() const;
    bool Save();
    bool SaveAsBundleXml();
    // Loads Bundle.xml of the file's folder again; the load's result.
    bool Reopen();

    static const char* Skeleton();
    static const char* EmptySkeleton();

private:
    bool Writable() const { return m_bValid && !m_bReadOnly; }
    IXMLDOMNodePtr Root() const { return m_pDoc ? GetDocumentElement() : nullptr; }
    IXMLDOMNodePtr BundleSet() const;
    IXMLDOMNodeListPtr Entries(const char* name) const;
    int Count(const char* name) const;
    IXMLDOMNodePtr CopyOfEntry(const char* name, int index) const;
    IXMLDOMNodePtr EntryByGuid(const char* name, const std::string& guid) const;
    bool Append(const IXMLDOMNodePtr& node);
    bool RemoveByGuid(const char* name, const std::string& guid);
    // The folder of the file name, ending with a separator (the DTD folder without one).
    std::string Folder() const;

    bool m_bReadOnly = false;
    bool m_bValid = true;
    bool m_bModified = false;
    int m_nLocatorCounter = 0;
};
