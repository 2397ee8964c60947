/*
 * Reads and writes one Locator element through attribute and child helpers, and turns its stored
 * paths into file paths or deletes the files they name. Reading prefers the PathV2 child over Path
 * for both text and kind, while SetPath and SetPathType write only to Path. The free functions at
 * the end join a path of kind "Relative" to the folder of the bundle's own file; RemoveFiles does
 * its own joining, then checks the resolved result against that folder before deleting.
 */
#include "exhibits/bundle/CBundleLocator.h"

#include "fileutil/files/XErrHandler.h"
#include "fileutil/files/XFileSys.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/win/XOSPath.h"

#include <climits>
#include <cstdlib>
#include <strings.h>

namespace {

// The "%s" sits between the prolog and the root, where XML allows no plain text, so it has to be
// replaced before this text can be parsed. The nesting must match the element names the default
// constructor passes along with it.
const char kSkeleton[] = "<?xml version=\"1.0\" standalone=\"no\" ?>\r\n%s\r\n"
                         "<Bundle GUID=\"\" Version=\"0\">\r\n"
                         "<Case>\r\n"
                         "<BundleSet>\r\n"
                         "<BundleExhibit Type=\"\" Prefix=\"\" Number=\"\" Pages=\"\" GUID=\"\">\r\n"
                         "<Locator Page=\"\" ID=\"\" IDREF=\"\" GUID=\"\">\r\n"
                         "<OriginalName/>\r\n"
                         "<Path Type=\"\"></Path>\r\n"
                         "<ImageType Type=\"\"/>\r\n"
                         "</Locator>\r\n"
                         "</BundleExhibit>\r\n"
                         "</BundleSet>\r\n"
                         "</Case>\r\n"
                         "</Bundle>\r\n";

const char kFragment[] = "<Locator Page=\"\" ID=\"\" IDREF=\"\" GUID=\"\">\r\n"
                         "<OriginalName/>\r\n"
                         "<Path Type=\"\"></Path>\r\n"
                         "<ImageType Type=\"\"/>\r\n"
                         "</Locator>\r\n";

bool IsRelative(const std::string& kind)
{
    return strcasecmp(kind.c_str(), "Relative") == 0;
}

// The folder of a path, up to and including its last separator; empty without one.
std::string FolderOf(const std::string& path)
{
    // Both separators count, so "C:\cases\a.xml" gives "C:\cases\" and "/data/a.xml" gives
    // "/data/". Keeping the separator lets callers append a file name directly.
    size_t at = path.find_last_of("\\/");
    return at == std::string::npos ? std::string() : path.substr(0, at + 1);
}

std::string RealPath(const std::string& path)
{
    // With a null buffer realpath allocates the result, which must be released with free. It fails
    // for a path that does not exist, and callers see that as an empty string.
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real)
        return std::string();
    std::string out(real);
    std::free(real);
    return out;
}

} // namespace

const char* CBundleLocator::Skeleton()
{
    return kSkeleton;
}

const char* CBundleLocator::FragmentSkeleton()
{
    return kFragment;
}

CBundleLocator::CBundleLocator()
{
    // The names lead from the root's child down to the Locator, which becomes the element of this
    // view.
    MakeFromSkeleton(kSkeleton, {"Case", "BundleSet", "BundleExhibit", "Locator"});
}

CBundleLocator::CBundleLocator(const IXMLDOMDocumentPtr& doc, const IXMLDOMNodePtr& node)
    : CBundleElementView(doc, node)
{
}

CBundleLocator::CBundleLocator(Fragment)
{
    // The fragment has no wrapper elements, so the document element is itself the Locator. The
    // view counts as valid only when parsing worked and that root was found.
    m_bValid = CreateFromString(kFragment);
    m_pElement = m_bValid ? GetDocumentElement() : nullptr;
    m_bValid = m_bValid && m_pElement;
}

std::string CBundleLocator::NodeAttribute(const char* name) const
{
    return m_pElement ? GetAttributeValue(m_pElement, name).str() : std::string();
}

void CBundleLocator::SetNodeAttribute(const char* name, const std::string& value)
{
    if (m_pElement)
        PutAttributeValue(m_pElement, name, value.c_str());
}

std::string CBundleLocator::GetGUID()
{
    std::string guid = NodeAttribute("GUID");
    // Reading can therefore change the document: an empty GUID is filled in and then read back, so
    // later calls return the same value. This is why the method is not const, and why CopyFileOf
    // takes its source by non-const reference.
    if (guid.empty() && m_pElement) {
        NewGUID();
        guid = NodeAttribute("GUID");
    }
    return guid;
}

void CBundleLocator::SetGUID(const std::string& guid)
{
    SetNodeAttribute("GUID", guid);
}

std::string CBundleLocator::GetID() const
{
    return NodeAttribute("ID");
}

void CBundleLocator::SetID(int number)
{
    SetNodeAttribute("ID", "L-" + std::to_string(number));
}

std::string CBundleLocator::GetIDREF() const
{
    return NodeAttribute("IDREF");
}

void CBundleLocator::SetIDREF(const std::string& text)
{
    SetNodeAttribute("IDREF", text);
}

long CBundleLocator::GetPage() const
{
    return BundleAtol(NodeAttribute("Page"));
}

void CBundleLocator::SetPage(long page)
{
    SetNodeAttribute("Page", std::to_string(page));
}

std::string CBundleLocator::GetOriginalName() const
{
    return ChildText("OriginalName");
}

void CBundleLocator::SetOriginalName(const std::string& text)
{
    SetChildText("OriginalName", text);
}

std::string CBundleLocator::GetImageType() const
{
    return AttributeOf(Child("ImageType"), "Type");
}

void CBundleLocator::SetImageType(const std::string& text)
{
    SetAttributeOf(Child("ImageType"), "Type", text);
}

std::string CBundleLocator::GetPath() const
{
    // The test is for the child, not for its text: an empty PathV2 still hides Path. After SetPath
    // on such a locator, GetPath goes on returning the PathV2 text.
    if (IXMLDOMNodePtr v2 = Child("PathV2"))
        return GetNodeText(v2).str();
    return ChildText("Path");
}

std::string CBundleLocator::GetPathType() const
{
    // The choice must stay the same as in GetPath, or ResolveLocatorPath would apply the kind of
    // one child to the path of the other.
    if (IXMLDOMNodePtr v2 = Child("PathV2"))
        return AttributeOf(v2, "Type");
    return AttributeOf(Child("Path"), "Type");
}

void CBundleLocator::SetPath(const std::string& text)
{
    SetChildText("Path", text);
}

void CBundleLocator::SetPathType(const std::string& text)
{
    SetAttributeOf(Child("Path"), "Type", text);
}

std::string CBundleLocator::GetPathV2() const
{
    return ChildText("PathV2");
}

std::string CBundleLocator::GetPathV2Type() const
{
    return AttributeOf(Child("PathV2"), "Type");
}

void CBundleLocator::SetPathV2(const std::string& text)
{
    if (!m_bValid || !m_pDoc)
        return;
    if (IXMLDOMNodePtr v2 = Child("PathV2")) {
        PutNodeText(v2, text.c_str());
        return;
    }
    // The new child gets an empty Type, so its path is not taken as relative until SetPathV2Type
    // says so. From here on GetPath and GetPathType answer from this child.
    IXMLDOMNodePtr v2 = m_pDoc->createNode(NODE_ELEMENT, "PathV2", "");
    XMLDoc::SetAttribute(v2, "Type", "");
    PutNodeText(v2, text.c_str());
    m_pElement->appendChild(v2);
}

void CBundleLocator::SetPathV2Type(const std::string& text)
{
    SetAttributeOf(Child("PathV2"), "Type", text);
}

void CBundleLocator::CopyFileOf(CBundleLocator& source)
{
    // GetPath and GetPathType apply the precedence rule, so a source with PathV2 has that path and
    // kind written into the target's plain Path.
    SetPath(source.GetPath());
    SetGUID(source.GetGUID());
    SetPathType(source.GetPathType());
    SetImageType(source.GetImageType());
}

void CBundleLocator::RemoveFiles(const std::string& bundleFilePath)
{
    static const char kSignature[] = "void CBundleLocator::RemoveFiles(const std::string&)";
    if (!m_bValid)
        return;
    const std::string folder = FolderOf(bundleFilePath);
    std::string folderOs;
    XOSPath(folder.empty() ? std::string(".") : folder, folderOs);
    // The root is resolved so that it can be compared with the resolved parent of each file. If
    // the folder does not exist the root stays empty, and every file is refused below.
    std::string root = RealPath(folderOs.empty() ? std::string(".") : folderOs);
    // The closing slash makes the prefix test stop at a folder boundary: with "/data/b/" as root,
    // "/data/bx/1.tif" does not match, while without it "/data/b" would.
    if (!root.empty() && root.back() != '/')
        root += '/';
    for (const char* name : {"Path", "PathV2"}) {
        IXMLDOMNodePtr child = Child(name);
        if (!child)
            continue;
        std::string path = GetNodeText(child).str();
        // With the bundle at "/data/b/a.xml", a relative "img/1.tif" becomes "/data/b/img/1.tif".
        // Other kinds are used as written.
        if (IsRelative(GetAttributeValue(child, "Type").str()))
            path = folder + path;
        std::string os;
        XOSPath(path, os);
        // Only files of the bundle are deleted: a locator from outside may name any path.
        // The file's folder resolved (links and "..") and its own name: a missing file is still
        // tried, and logged when its removal fails.
        std::string real;
        size_t slash = os.find_last_of('/');
        std::string base = slash == std::string::npos ? os : os.substr(slash + 1);
        std::string parent = RealPath(slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : os.substr(0, slash));
        // The last name is not resolved, so "." and ".." have to be excluded here: "/data/b/.."
        // would otherwise begin with the root "/data/b/" and pass the test.
        if (!os.empty() && !parent.empty() && !base.empty() && base != "." && base != "..")
            real = (parent.back() == '/' ? parent : parent + "/") + base;
        if (real.empty() || root.empty() || real.compare(0, root.size(), root) != 0) {
            CXLogPPErrorF("Refused to remove %s: it does not lie below the bundle's folder\t%s", path.c_str(), kSignature);
            continue;
        }
        XFileSys files;
        if (!files.Remove(path.c_str()))
            CXLogPPErrorF("Failed to remove: %s\t%s", path.c_str(), kSignature);
        XClearError();
    }
}

std::string ResolveRelativePath(const std::string& path, const std::string& kind, const XMLDoc* bundle)
{
    if (!IsRelative(kind) || !bundle)
        return path;
    // For a bundle at "C:\cases\a.xml", ".\1.pdf" gives "C:\cases\1.pdf". A path of two characters
    // or fewer gives the folder alone.
    return FolderOf(bundle->GetFileName().str()) + (path.size() > 2 ? path.substr(2) : std::string());
}

std::string ResolveLocatorPath(const CBundleLocator& locator, const XMLDoc* bundle)
{
    std::string path = locator.GetPath();
    // Unlike ResolveRelativePath, this keeps the whole stored path, so a leading ".\" stays in the
    // result.
    if (IsRelative(locator.GetPathType()) && bundle)
        return FolderOf(bundle->GetFileName().str()) + path;
    return path;
}

std::string ResolveLocatorPathV2(const CBundleLocator& locator, const XMLDoc* bundle)
{
    std::string path = locator.GetPathV2();
    // An empty path stays empty instead of turning into the bare folder, so a caller can still
    // tell that there is no second path.
    if (!path.empty() && IsRelative(locator.GetPathV2Type()) && bundle)
        return FolderOf(bundle->GetFileName().str()) + path;
    return path;
}
