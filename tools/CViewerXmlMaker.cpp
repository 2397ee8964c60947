#include "tools/CViewerXmlMaker.h"

#include <cctype>
#include <exception>

#include "fileutil/files/XFileName.h"
#include "platform/devkitcx/CCXException.h"
#include "viewertechctrl/info/CViewerTechPageInfoCreator.h"
#include "viewertechctrl/info/CViewerTechWordInfoCreator.h"
#include "viewertechctrl/binding/ViewerTechBinding.h"

namespace {

// Gives the filter back however the work ends; held only once the start succeeded.
class FilterHold {
public:
    explicit FilterHold(CViewerXmlMaker& maker, void (CViewerXmlMaker::*release)())
        : m_maker(maker), m_release(release)
    {
    }
    // Reached on the way out of a failure, which is already being reported: a release that
    // fails then must not end the program.
    ~FilterHold()
    {
        try {
            Release();
        } catch (...) {
        }
    }
    FilterHold(const FilterHold&) = delete;
    FilterHold& operator=(const FilterHold&) = delete;
    void Held() { m_held = true; }
    void Release()
    {
        if (m_held) {
            m_held = false;
            (m_maker.*m_release)();
        }
    }

private:
    CViewerXmlMaker& m_maker;
    void (CViewerXmlMaker::*m_release)();
    bool m_held = false;
};

}  // namespace

bool CViewerXmlMaker::EqualNoCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

void CViewerXmlMaker::ShowUsage()
{
    m_out << "Create Viewer Tech XML files.\n"
          << "command line options: \n"
          << "<input filename> <output XML filename> -t <type of output>\n"
          << "\n"
          << "  Available output types are:\n"
          << "PageInfo\n"
          << "WordInfo\n"
          << "WordOffset\n";
    m_out.flush();
}

int CViewerXmlMaker::Run(const std::vector<std::string>& args)
{
    // "--help" alone, as Linux users ask for it; with four arguments it is a file name.
    if (args.size() == 1 && args[0] == "--help") {
        ShowUsage();
        return 0;
    }
    if (args.size() != 4 || !EqualNoCase(args[2], "-t")) {
        ShowUsage();
        return 1;
    }
    bool pageInfo = EqualNoCase(args[3], "PageInfo");
    if (!pageInfo && !EqualNoCase(args[3], "WordInfo") && !EqualNoCase(args[3], "WordOffset")) {
        m_out << "Unknown output type.\n";
        ShowUsage();
        return 1;
    }
    XFileName input(args[0]);
    if (!input.Exists()) {
        m_out << "File \"" << input.GetFullName() << "\" does not exist.\n";
        m_out.flush();
        return 1;
    }
    m_out << "Creating Viewer Tech XML file:\n"
          << " input: " << args[0] << "\n"
          << " output: " << args[1] << "\n"
          << " type: " << args[3] << "\n";
    m_out.flush();
    return Make(args[0], args[1], pageInfo);
}

int CViewerXmlMaker::Make(const std::string& inputPath, const std::string& outputPath, bool pageInfo)
{
    // Every failure, not only the filter's own, ends with the exception line and exit code 1:
    // the viewer must see a failure, never a crash it cannot tell from one.
    try {
        FilterHold filter(*this, &CViewerXmlMaker::ReleaseFilter);
        StartFilter();
        filter.Held();
        if (pageInfo)
            CreatePageInfo(inputPath, outputPath);
        else
            CreateWordInfo(inputPath, outputPath);
        filter.Release();
    } catch (const CCXException& e) {
        return Failed(e.FullText());
    } catch (const std::exception& e) {
        return Failed(e.what());
    } catch (...) {
        return Failed("unknown error");
    }
    return 0;
}

int CViewerXmlMaker::Failed(const std::string& text)
{
    m_out << "An exception is thrown: " << text << "\n";
    ShowUsage();
    return 1;
}

void CViewerXmlMaker::StartFilter()
{
    if (!ViewerTechAddRef())
        ThrowCXExceptionFn(1, "The document filter library could not be loaded.", "ViewerXmlMaker", __LINE__,
                           "%s", "");
}

void CViewerXmlMaker::ReleaseFilter()
{
    ViewerTechRelease();
}

void CViewerXmlMaker::CreatePageInfo(const std::string& inputPath, const std::string& outputPath)
{
    CViewerTechPageInfoCreator creator(false);
    creator.DoExport(k_PageInfoOutputId, inputPath, outputPath);
    creator._CloseDocument();
}

void CViewerXmlMaker::CreateWordInfo(const std::string& inputPath, const std::string& outputPath)
{
    CViewerTechWordInfoCreator creator(false);
    creator.CreateWordOffsetXml(inputPath, outputPath);
}
