#pragma once
// ViewerXmlMaker's run: the page or word information XML of one document, made in a process of
// its own, so that a document that upsets the filter costs that process and not the viewer that
// starts it. The viewer reads only the exit code (0 when the XML was made, 1 otherwise); every
// text goes to the given stream, each line ending with a line feed.
#include <ostream>
#include <string>
#include <vector>

class CViewerXmlMaker {
public:
    explicit CViewerXmlMaker(std::ostream& out) : m_out(out) {}
    virtual ~CViewerXmlMaker() = default;
    CViewerXmlMaker(const CViewerXmlMaker&) = delete;
    CViewerXmlMaker& operator=(const CViewerXmlMaker&) = delete;

    // The arguments after the program's name: input, output, "-t", type; or "--help" alone.
    int Run(const std::vector<std::string>& args);
    void ShowUsage();

    // Whole-text comparison, each character upper-cased through the current locale.
    static bool EqualNoCase(const std::string& a, const std::string& b);

protected:
    // The counted start and release of the document filter; a start that fails throws
    // CCXException.
    virtual void StartFilter();
    virtual void ReleaseFilter();
    virtual void CreatePageInfo(const std::string& inputPath, const std::string& outputPath);
    virtual void CreateWordInfo(const std::string& inputPath, const std::string& outputPath);

private:
    int Make(const std::string& inputPath, const std::string& outputPath, bool pageInfo);
    int Failed(const std::string& text);

    std::ostream& m_out;
};
