#pragma once
// The plain description of one load-file format as a host or the known-format table gives it:
// its name, delimiter and qualifier marker texts, its open-file filter ("description|pattern"),
// whether the first row names the fields, and its column mappings: target names separated by
// ",", the n-th naming the n-th column's target; a leading "%" makes the column start a new
// document when it is not empty, a leading "*" when its value changes.
#include <string>

class CLSPDataStore {
public:
    static constexpr const char* kAllFilesFilter = "All Files (*.*)|*.*";

    CLSPDataStore() = default;
    CLSPDataStore(std::string name, std::string fieldDelim, std::string textQual, std::string rowDelim,
                  std::string filter, int firstRowNames, std::string mappings)
        : m_strName(std::move(name)),
          m_strFieldDelim(std::move(fieldDelim)),
          m_strTextQual(std::move(textQual)),
          m_strRowDelim(std::move(rowDelim)),
          m_strFilter(std::move(filter)),
          m_nFirstRowNames(firstRowNames),
          m_strMappings(std::move(mappings))
    {
    }

    std::string m_strName;
    std::string m_strFieldDelim = ",";
    std::string m_strTextQual = "{none}";
    std::string m_strRowDelim = "{newline}";
    std::string m_strFilter = kAllFilesFilter;
    int m_nFirstRowNames = 0;
    std::string m_strMappings;
};
