#pragma once
// Shows help topics of the wizard library's help file by their numbers. The host names the file
// and the viewer once; a file that is missing is reported ("Failed to locate help file %s")
// through IUIServices.
#include <functional>
#include <string>

class HtmlHelpWrapper {
public:
    using Viewer = std::function<bool(const std::string& helpFile, unsigned topic)>;
    static void SetHelpFile(const std::string& path);
    static const std::string& HelpFile();
    static void SetViewer(Viewer viewer);
    // False when the file is missing or no viewer showed the topic.
    static bool ShowTopic(unsigned topic);
};
