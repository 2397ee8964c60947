/*
 * Fills, compares and lists references to cases, users and groups. The setters turn a list entry
 * into a reference, and the free functions make message text: NamesOf takes the names out of a
 * selection, which ListedNames can then join and shorten.
 */
#include "qvadmin/document/CEntity.h"

CEntity::CEntity(int type, const QVFC::LIdent& id, const char* name)
    : m_nType(type), m_strName(name ? name : ""), m_id(id)
{
}

bool CEntity::operator==(const CEntity& other) const
{
    return m_nType == other.m_nType && m_id == other.m_id;
}

void CEntity::SetCase(const QVDB::SCaseEntry& entry)
{
    // Kind, identifier and name are replaced together, so a reused object keeps nothing of what it
    // named before.
    m_nType = eCase;
    m_id = entry.m_ident;
    m_strName = entry.m_strName;
}

void CEntity::SetUser(const QVDB::SUserEntry& entry)
{
    m_nType = eUser;
    m_id = entry.m_ident;
    m_strName = entry.m_strName;
}

void CEntity::SetQuarrel(const QVDB::SQuarrelEntry& entry)
{
    m_nType = eQuarrel;
    m_id = entry.m_ident;
    m_strName = entry.m_strName;
}

std::string ListedNames(const std::vector<std::string>& names, size_t shown)
{
    std::string text;
    // With 12 names and shown at 10, ten lines are followed by "and 2 more"; exactly 10 names get
    // no such line.
    for (size_t i = 0; i < names.size() && i < shown; ++i)
        text += (i ? "\n" : "") + names[i];
    if (names.size() > shown)
        text += "\nand " + std::to_string(names.size() - shown) + " more";
    return text;
}

std::string CaseContentsRemoved(size_t cases, bool done)
{
    return std::string(cases == 1 ? "Its database, case file and content folder" : "Their databases, case files and content folders") +
           (done ? " were removed." : " are removed.");
}

std::vector<std::string> NamesOf(const CEntitySelection& selection)
{
    std::vector<std::string> names;
    names.reserve(selection.size());
    for (const auto& [ident, item] : selection)
        names.emplace_back(item.m_strName.c_str());
    return names;
}
