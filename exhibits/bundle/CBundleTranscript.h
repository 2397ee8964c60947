#pragma once
// The view of one BundleTranscript entry of a bundle: the transcript's sequence number, kind,
// GUID, name, date, file path, flags and its history of former GUIDs.
#include "exhibits/bundle/CBundleElementView.h"

#include <string>

class CBundleTranscript : public CBundleElementView {
public:
    CBundleTranscript();
    CBundleTranscript(const IXMLDOMDocumentPtr& doc, const IXMLDOMNodePtr& node);
    ~CBundleTranscript() override;

    std::string GetGUID() const { return Attribute("GUID"); }
    void SetGUID(const std::string& v) { SetAttribute("GUID", v); }
    long GetPID() const { return BundleAtol(Attribute("PID")); }
    void SetPID(long pid) { SetAttribute("PID", std::to_string(pid)); }
    std::string GetType() const { return Attribute("Type"); }
    void SetType(const std::string& v) { SetAttribute("Type", v); }
    std::string GetName() const { return ChildText("Name"); }
    void SetName(const std::string& v) { SetChildText("Name", v); }

    // The path of Locator/Path with its Type into type; empty, type unchanged, when missing.
    std::string GetLocatorPath(std::string& type) const;
    void SetLocatorPath(const std::string& path, const std::string& type);

    COleDateTime GetDateTime() const;
    // Its parts when valid, "-1" six times otherwise; nothing without DateTime.
    void SetDateTime(const COleDateTime& date);

    bool IsDraft() const { return Flag("IsDraft"); }
    bool IsSigned() const { return Flag("IsSigned"); }
    bool IsMediaPresent() const { return Flag("IsMediaPresent"); }
    void SetIsDraft(bool v) { SetFlag("IsDraft", v); }
    void SetIsSigned(bool v) { SetFlag("IsSigned", v); }
    void SetIsMediaPresent(bool v) { SetFlag("IsMediaPresent", v); }

    // Appends the current GUID to GuidHistoryList (made when missing).
    void AddGuidToHistory();

    // The GUID under which the import added the transcript; kept in memory only.
    std::string GetImportedGUID() const { return m_bValid ? m_strImportedGUID : std::string(); }
    void SetImportedGUID(const std::string& guid) { m_strImportedGUID = guid; }

    static const char* Skeleton();

private:
    bool Flag(const char* name) const;
    void SetFlag(const char* name, bool value);
    void AppendText(const IXMLDOMNodePtr& node, const std::string& text);

    std::string m_strImportedGUID;
};
