#include "exhibits/bundle/CBundle.h"

#include "fileutil/files/XFileName.h"
#include "platform/win/XOSPath.h"

#include <algorithm>

#include <strings.h>

namespace {

const char kFull[] = "<?xml version=\"1.0\" standalone=\"no\" ?>\r\n%s\r\n"
                     "<Bundle GUID=\"\" Version=\"1\">\r\n"
                     "<Publisher>\r\n"
                     "<CompanyName></CompanyName>\r\n"
                     "<Phone AreaCode=\"\" Prefix=\"\" Number=\"\"/>\r\n"
                     "<Fax AreaCode=\"\" Prefix=\"\" Number=\"\"/>\r\n"
                     "<Email></Email>\r\n"
                     "<SchedulingPage URL=\"\"></SchedulingPage>\r\n"
                     "<Client Reference=\"\"></Client>\r\n"
                     "</Publisher>\r\n"
                     "<DateTime Year=\"\" Month=\"\" Day=\"\" Hour=\"0\" Minute=\"0\" Second=\"0\"/>\r\n"
                     "<Case>\r\n"
                     "<CaseDescriptor Plaintiff=\"\" Defendant=\"\" Number=\"\" Type=\"\">\r\n"
                     "</CaseDescriptor>\r\n"
                     "<BundleSet>\r\n"
                     "</BundleSet>\r\n"
                     "</Case>\r\n"
                     "</Bundle>\r\n";

const char kEmpty[] = "<?xml version=\"1.0\" standalone=\"no\" ?>\r\n%s\r\n"
                      "<Bundle GUID=\"\" Version=\"1\"/>\r\n";

} // namespace

const char* CBundle::Skeleton()
{
    return kFull;
}

const char* CBundle::EmptySkeleton()
{
    return kEmpty;
}


CBundle::CBundle(Empty) {}

CBundle::CBundle()
{
    m_bValid = CreateFromString(kFull, "Bundle");
    NewGUID(Root());
    m_strFileName = CString();
}

CBundle::CBundle(const char* path, bool readOnly) : m_bReadOnly(readOnly)
{
    m_strFileName = CString(path ? path : "");
    m_bValid = Load(path, true);
    if (!m_bValid)
        return;
    m_nLocatorCounter = GetTranscriptCount();
    for (int i = 0; i < GetExhibitCount(); ++i)
        if (std::unique_ptr<CBundleExhibit> exhibit {GetExhibit(i)})
            m_nLocatorCounter += exhibit->GetLocatorCount();
}

CBundle::CBundle(const IXMLDOMNodePtr& root) : CBundle()
{
    if (!m_pDoc || !root)
        return;
    IXMLDOMNodePtr copy = m_pDoc->importNode(root, true);
    IXMLDOMNodePtr old = Root();
    if (old)
        m_pDoc->removeChild(old);
    m_pDoc->appendChild(copy);
}

CBundle::CBundle(const CBundle& other) : CBundleXMLDoc(1, false)
{
    m_bReadOnly = other.m_bReadOnly;
    m_bValid = other.m_bValid;
    m_nLocatorCounter = other.m_nLocatorCounter;
    m_pDoc = other.m_pDoc;
    NewGUID(Root());
}

CBundle& CBundle::operator=(const CBundle& other)
{
    if (this == &other)
        return *this;
    m_bReadOnly = other.m_bReadOnly;
    m_bValid = other.m_bValid;
    m_nLocatorCounter = other.m_nLocatorCounter;
    m_pDoc = other.m_pDoc;
    NewGUID(Root());
    return *this;
}

CBundle::~CBundle()
{
    if (m_bModified && !m_bReadOnly && !m_strFileName.IsEmpty())
        XMLDoc::Save();
}

IXMLDOMNodePtr CBundle::BundleSet() const
{
    IXMLDOMNodePtr c = FindChildNode(Root(), "Case", 0);
    return c ? FindChildNode(c, "BundleSet", 0) : nullptr;
}

IXMLDOMNodePtr CBundle::GetBundleSetNode() const
{
    return BundleSet();
}

IXMLDOMNodeListPtr CBundle::Entries(const char* name) const
{
    IXMLDOMNodeListPtr list;
    if (!SelectChildNodes(BundleSet(), name, list))
        return nullptr;
    return list;
}

int CBundle::Count(const char* name) const
{
    if (!m_bValid)
        return 0;
    IXMLDOMNodeListPtr list = Entries(name);
    return list ? static_cast<int>(list->length()) : 0;
}

IXMLDOMNodePtr CBundle::CopyOfEntry(const char* name, int index) const
{
    if (!m_bValid)
        return nullptr;
    IXMLDOMNodeListPtr list = Entries(name);
    IXMLDOMNodePtr node = list ? list->item(index) : nullptr;
    return node ? CBundleXMLDoc::CloneNode(node) : nullptr;
}

IXMLDOMNodePtr CBundle::EntryByGuid(const char* name, const std::string& guid) const
{
    IXMLDOMNodeListPtr list = m_pDoc ? Entries(name) : nullptr;
    for (long i = 0; list && i < list->length(); ++i)
        if (GetAttributeValue(list->item(i), "GUID").str() == guid)
            return CBundleXMLDoc::CloneNode(list->item(i));
    return nullptr;
}

CBundleExhibit* CBundle::GetExhibit(int index) const
{
    IXMLDOMNodePtr copy = CopyOfEntry("BundleExhibit", index);
    return copy ? new CBundleExhibit(m_pDoc, copy) : nullptr;
}

CBundlePortableExhibit* CBundle::GetPortableExhibit(int index) const
{
    IXMLDOMNodePtr copy = CopyOfEntry("BundlePortableExhibit", index);
    return copy ? new CBundlePortableExhibit(m_pDoc, copy) : nullptr;
}

CBundleTranscript* CBundle::GetTranscript(int index) const
{
    IXMLDOMNodePtr copy = CopyOfEntry("BundleTranscript", index);
    return copy ? new CBundleTranscript(m_pDoc, copy) : nullptr;
}

std::shared_ptr<CBundleExhibit> CBundle::GetExhibitShared(int index) const
{
    return std::shared_ptr<CBundleExhibit>(GetExhibit(index));
}

std::shared_ptr<CBundlePortableExhibit> CBundle::GetPortableExhibitShared(int index) const
{
    return std::shared_ptr<CBundlePortableExhibit>(GetPortableExhibit(index));
}

CBundlePortableExhibit* CBundle::GetPortableExhibit(const std::string& guid) const
{
    IXMLDOMNodePtr copy = EntryByGuid("BundlePortableExhibit", guid);
    return copy ? new CBundlePortableExhibit(m_pDoc, copy) : nullptr;
}

CBundleTranscript* CBundle::GetTranscript(const std::string& guid) const
{
    IXMLDOMNodePtr copy = EntryByGuid("BundleTranscript", guid);
    return copy ? new CBundleTranscript(m_pDoc, copy) : nullptr;
}

CBundlePublisher* CBundle::GetPublisher() const
{
    IXMLDOMNodePtr node = m_bValid ? FindChildNode(Root(), "Publisher", 0) : nullptr;
    return node ? new CBundlePublisher(m_pDoc, CBundleXMLDoc::CloneNode(node)) : nullptr;
}

CBundleClient* CBundle::GetClient() const
{
    IXMLDOMNodePtr publisher = m_bValid ? FindChildNode(Root(), "Publisher", 0) : nullptr;
    IXMLDOMNodePtr node = publisher ? FindChildNode(publisher, "Client", 0) : nullptr;
    return node ? new CBundleClient(m_pDoc, CBundleXMLDoc::CloneNode(node)) : nullptr;
}

CBundleCaseDescriptor* CBundle::GetCaseDescriptor() const
{
    IXMLDOMNodePtr c = m_bValid ? FindChildNode(Root(), "Case", 0) : nullptr;
    IXMLDOMNodePtr node = c ? FindChildNode(c, "CaseDescriptor", 0) : nullptr;
    return node ? new CBundleCaseDescriptor(m_pDoc, CBundleXMLDoc::CloneNode(node)) : nullptr;
}

bool CBundle::Append(const IXMLDOMNodePtr& node)
{
    IXMLDOMNodePtr set = BundleSet();
    if (!Writable() || !set || !node)
        return false;
    try {
        set->appendChild(node->Holder() == m_pDoc->Holder() ? node : m_pDoc->importNode(node, true));
        return true;
    } catch (const CXmlDomError&) {
        return false;
    }
}

bool CBundle::AddExhibit(const CBundleExhibit& exhibit)
{
    return Writable() && BundleSet() && Append(exhibit.CloneNode());
}

bool CBundle::AddPortableExhibit(const CBundlePortableExhibit& exhibit)
{
    return Writable() && BundleSet() && Append(exhibit.CloneNode());
}

bool CBundle::AddTranscript(CBundleTranscript& transcript)
{
    if (!Writable() || !BundleSet())
        return false;
    if (transcript.GetPID() == 0) {
        long largest = 0;
        for (int i = 0; i < GetTranscriptCount(); ++i)
            if (std::unique_ptr<CBundleTranscript> other {GetTranscript(i)})
                largest = std::max(largest, other->GetPID());
        transcript.SetPID(largest + 1);
    }
    IXMLDOMNodePtr copy = transcript.CloneNode();
    if (!copy)
        return false;
    copy = m_pDoc->importNode(copy, true);
    if (IXMLDOMNodePtr locator = FindChildNode(copy, "Locator", 0)) {
        CBundleLocator view(m_pDoc, locator);
        view.SetID(NextLocatorID());
    }
    return Append(copy);
}

bool CBundle::RemoveByGuid(const char* name, const std::string& guid)
{
    if (!Writable())
        return false;
    IXMLDOMNodePtr set = BundleSet();
    IXMLDOMNodeListPtr list = set ? Entries(name) : nullptr;
    for (long i = 0; list && i < list->length(); ++i) {
        IXMLDOMNodePtr node = list->item(i);
        if (strcasecmp(GetAttributeValue(node, "GUID").str().c_str(), guid.c_str()) != 0)
            continue;
        try {
            set->removeChild(node);
            return true;
        } catch (const CXmlDomError&) {
        }
    }
    return false;
}

bool CBundle::RemoveExhibit(const CBundleExhibit& exhibit)
{
    return RemoveByGuid("BundleExhibit", exhibit.GetGUID());
}

bool CBundle::RemovePortableExhibit(const CBundlePortableExhibit& exhibit)
{
    return RemoveByGuid("BundlePortableExhibit", exhibit.GetGUID());
}

bool CBundle::RemoveTranscript(const CBundleTranscript& transcript)
{
    return RemoveByGuid("BundleTranscript", transcript.GetGUID());
}

bool CBundle::UpdateTranscript(CBundleTranscript& transcript, int index)
{
    if (!Writable() || !BundleSet())
        return false;
    IXMLDOMNodeListPtr list = Entries("BundleTranscript");
    if (!list)
        return false;
    CBundleTranscript target(m_pDoc, list->item(index));
    target.SetPID(transcript.GetPID());
    target.SetType(transcript.GetType());
    target.SetGUID(transcript.GetGUID());
    target.SetName(transcript.GetName());
    target.SetDateTime(transcript.GetDateTime());
    target.SetIsMediaPresent(transcript.IsMediaPresent());
    std::string type;
    std::string path = transcript.GetLocatorPath(type);
    target.SetLocatorPath(path, type);
    return true;
}

bool CBundle::UpdateCaseDescriptor(const CBundleCaseDescriptor& descriptor)
{
    if (!Writable())
        return false;
    IXMLDOMNodePtr c = FindChildNode(Root(), "Case", 0);
    IXMLDOMNodePtr node = c ? FindChildNode(c, "CaseDescriptor", 0) : nullptr;
    if (!node)
        return false;
    CBundleCaseDescriptor target(m_pDoc, node);
    target.SetPlaintiff(descriptor.GetPlaintiff());
    target.SetDefendant(descriptor.GetDefendant());
    target.SetNumber(descriptor.GetNumber());
    target.SetType(descriptor.GetType());
    target.SetText(descriptor.GetText());
    return true;
}

bool CBundle::UpdateClient(const CBundleClient& client)
{
    if (!Writable())
        return false;
    IXMLDOMNodePtr publisher = FindChildNode(Root(), "Publisher", 0);
    IXMLDOMNodePtr node = publisher ? FindChildNode(publisher, "Client", 0) : nullptr;
    if (!node)
        return false;
    CBundleClient target(m_pDoc, node);
    target.SetReference(client.GetReference());
    target.SetText(client.GetText());
    return true;
}

void CBundle::UpdatePublisher(const CBundlePublisher& publisher)
{
    if (!Writable())
        return;
    IXMLDOMNodePtr node = FindChildNode(Root(), "Publisher", 0);
    if (!node)
        return;
    CBundlePublisher target(m_pDoc, node);
    target.SetCompanyName(publisher.GetCompanyName());
    std::string prefix, number;
    std::string area = publisher.GetPhone(prefix, number);
    target.SetPhone(area, prefix, number);
    prefix.clear();
    number.clear();
    area = publisher.GetFax(prefix, number);
    target.SetFax(area, prefix, number);
    target.SetEmail(publisher.GetEmail());
    std::string text;
    std::string url = publisher.GetSchedulingPage(text);
    target.SetSchedulingPage(text, url);
    std::unique_ptr<CBundleClient> client {publisher.GetClient()};
    target.SetClient(client.get());
}

COleDateTime CBundle::GetDateTime() const
{
    IXMLDOMNodePtr node = m_bValid ? FindChildNode(Root(), "DateTime", 0) : nullptr;
    return ReadBundleDateTime(node);
}

bool CBundle::SetDateTime(const COleDateTime& date)
{
    if (date.GetStatus() != COleDateTime::valid)
        return true;
    IXMLDOMNodePtr node = m_bValid ? FindChildNode(Root(), "DateTime", 0) : nullptr;
    if (!node)
        return false;
    std::string parts[6];
    BundleDateParts(date, parts);
    for (int i = 0; i < 6; ++i)
        PutAttributeValue(node, kBundleDateAttributes[i], parts[i].c_str());
    return true;
}

std::string CBundle::GetGUID()
{
    IXMLDOMNodePtr root = Root();
    if (!root)
        return std::string();
    std::string guid = GetAttributeValue(root, "GUID").str();
    if (guid.empty()) {
        NewGUID(root);
        guid = GetAttributeValue(root, "GUID").str();
    }
    return guid;
}

long CBundle::GetVersion() const
{
    return BundleAtol(GetAttributeValue(Root(), "Version").str());
}

void CBundle::SetVersion(long version)
{
    if (IXMLDOMNodePtr root = Root())
        PutAttributeValue(root, "Version", std::to_string(version).c_str());
}

bool CBundle::IncrementVersion()
{
    if (!Writable() || !m_bModified)
        return false;
    SetVersion(GetVersion() + 1);
    return true;
}

int CBundle::NextLocatorID()
{
    do
        ++m_nLocatorCounter;
    while (NodeFromID(("L-" + std::to_string(m_nLocatorCounter)).c_str()));
    return m_nLocatorCounter;
}

bool CBundle::AreLocatorIDsFree(int first, int last) const
{
    for (int n = first; n <= last; ++n)
        if (NodeFromID(("L-" + std::to_string(n)).c_str()))
            return false;
    return true;
}

CBundle* CBundle::CreateCopy() const
{
    auto* copy = new CBundle(Empty {});
    copy->m_bValid = copy->CreateFromString(kEmpty, "Bundle");
    copy->NewGUID(copy->Root());
    copy->m_strFileName = CString();
    IXMLDOMNodePtr root = Root();
    IXMLDOMNodePtr publisher = FindChildNode(root, "Publisher", 0);
    IXMLDOMNodePtr c = FindChildNode(root, "Case", 0);
    IXMLDOMNodePtr target = copy->Root();
    if (publisher && c && target) {
        target->appendChild(copy->m_pDoc->importNode(publisher, true));
        target->appendChild(copy->m_pDoc->importNode(c, true));
    }
    copy->NewGUID(target);
    return copy;
}

std::string CBundle::Folder() const
{
    const std::string name = m_strFileName.str();
    size_t at = name.find_last_of("\\/");
    return at == std::string::npos ? std::string() : name.substr(0, at + 1);
}

bool CBundle::Save()
{
    if (!Writable() || !m_bModified)
        return false;
    std::string target = m_strFileName.str();
    if (target.empty())
        target = GetDtdFolder() + "Bundle.xml";
    NewGUID(Root());
    m_strFileName = CString(XFileName(target.c_str()).GetFullName());
    if (!XMLDoc::Save())
        return false;
    m_bModified = false;
    return true;
}

bool CBundle::SaveAsBundleXml()
{
    if (!m_bValid)
        return false;
    NewGUID(Root());
    m_strFileName = CString(Folder() + "Bundle.xml");
    return XMLDoc::Save();
}

bool CBundle::Reopen()
{
    if (!m_bValid || !m_pDoc)
        return false;
    m_strFileName = CString(Folder() + "Bundle.xml");
    std::string os;
    XOSPath(m_strFileName.str(), os);
    m_pDoc->resolveExternals = false;
    // The load's own result (the DOM's flag was once given inverted).
    return m_pDoc->load(os, m_strFileName.str()) == S_OK;
}
