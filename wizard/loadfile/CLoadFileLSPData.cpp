/*
 * Turns a stored format row into its in-memory description: display texts become markers and the
 * mapping text becomes column entries.
 */
#include "wizard/loadfile/CLoadFileLSPData.h"

#include "wizard/loadfile/CLSPDataStore.h"

CLoadFileLSPData::CLoadFileLSPData()
{
    m_fieldDelim.SetDisplayText(",");
    m_subfieldDelim.SetDisplayText("|");
    m_textQual.SetDisplayText("{none}");
    m_rowDelim.SetDisplayText("{newline}");
}

// Delegating first keeps the "|" subfield delimiter, which nothing below overwrites.
CLoadFileLSPData::CLoadFileLSPData(const CLSPDataStore& row) : CLoadFileLSPData()
{
    m_fieldDelim.SetDisplayText(row.m_strFieldDelim);
    m_textQual.SetDisplayText(row.m_strTextQual);
    m_rowDelim.SetDisplayText(row.m_strRowDelim);
    m_bFirstRowNames = row.m_nFirstRowNames != 0;
    AppendMappings(row.m_strMappings);
}

void CLoadFileLSPData::AppendMappings(const std::string& mappings)
{
    size_t start = 0;
    // An empty text or a trailing comma gives one last empty piece, which is skipped and ends the
    // loop.
    while (start <= mappings.size()) {
        size_t comma = mappings.find(',', start);
        if (comma == std::string::npos)
            comma = mappings.size();
        std::string piece = mappings.substr(start, comma - start);
        start = comma + 1;
        if (piece.empty())
            continue;
        CLoadFileFieldMapping entry;
        // "%[none]" becomes rule 1 with target "[none]": the column starts documents without
        // filling a property.
        if (piece[0] == '%') {
            entry.newDocRule = NEWDOC_NOT_EMPTY;
            piece.erase(0, 1);
        }
        if (!piece.empty() && piece[0] == '*') {
            entry.newDocRule = NEWDOC_VALUE_CHANGES;
            piece.erase(0, 1);
        }
        entry.target = piece;
        m_vecMappings.push_back(entry);
    }
}
