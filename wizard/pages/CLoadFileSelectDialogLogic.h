#pragma once
// The load-file chooser of the first page without its window: which format the chosen filter
// (or, under the all-files filter, the file's extension) names.
#include <string>

class CLoadFileSelectDialogLogic {
public:
    explicit CLoadFileSelectDialogLogic(std::string filter) : m_strFilter(std::move(filter)) {}
    // filterIndex counts from 1; path is the chosen file. The first page passes one blank as
    // the separator: the known formats' filters give their names.
    std::string GetCustomFilterDescription(const std::string& separator, int filterIndex,
                                           const std::string& path) const;

private:
    std::string m_strFilter;
};
