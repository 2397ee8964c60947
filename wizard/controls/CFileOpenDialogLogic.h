#pragma once
// The host's file-open dialog without its window: the filter it was opened with, whether the
// chosen filter allows several files (only the single-page image kinds TIFF, bitmap, JPEG and
// GIF do, unless single selection was asked for), and the description of the chosen filter.
#include <string>

class CFileOpenDialogLogic {
public:
    CFileOpenDialogLogic(std::string filter, bool multipleSelection)
        : m_strFilter(std::move(filter)), m_bMultiple(multipleSelection)
    {
    }
    const std::string& Filter() const { return m_strFilter; }
    bool AllowsMultipleSelection() const { return m_bMultiple; }
    // Whether a filter entry (its description, e.g. "JPEG Files (*.jpg)") lets several files be
    // selected: the image kind of the text after its last dot.
    bool AllowsSeveral(const std::string& entryText) const;
    // Empty for filter index 1 or below; else the index-th description (counting from 1) cut
    // before the first occurrence of the marker.
    std::string GetCustomFilterDescription(const std::string& marker, int filterIndex) const;

    // The index-th (from 1) description of a "description|patterns|..." filter; empty when
    // there is none.
    static std::string FilterDescription(const std::string& filter, int filterIndex);

private:
    std::string m_strFilter;
    bool m_bMultiple;
};
