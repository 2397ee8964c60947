/*
 * Writes a report as a tree with one root, folders under it and items in the folders, and keeps
 * the item handles so that later writes change the tree in place. A handle of 0 means not created
 * yet. WriteRoot has to come before any folder, because folders are hung under m_root, and Clear
 * brings the writer back to that start.
 */
#include "qvadmin/views/CReportTreeWriter.h"

CReportTreeWriter::CReportTreeWriter(IReportTree& tree, std::span<const char* const> folderText,
                                     std::span<const int> folderImage)
    : m_tree(tree), m_folderText(folderText), m_folderImage(folderImage), m_folders(folderText.size(), 0),
      m_itemEntity(folderText.size())
{
}

bool CReportTreeWriter::WriteRoot(const std::string& text, int image, const CEntity& entity)
{
    if (m_root) {
        m_tree.SetItem(m_root, text, image, entity);
        return false;
    }
    m_root = m_tree.AddItem(0, text, image, entity);
    return true;
}

// Only the root is deleted, relying on the tree to remove what hangs below it. The folder handles
// have to be zeroed as well, or EnsureFolder would go on returning deleted items.
void CReportTreeWriter::Clear()
{
    if (m_root)
        m_tree.DeleteItem(m_root);
    m_root = 0;
    for (Item& folder : m_folders)
        folder = 0;
    for (auto& entities : m_itemEntity)
        entities.clear();
}

CReportTreeWriter::Item CReportTreeWriter::EnsureFolder(int folder, bool& created)
{
    created = false;
    if (!m_folders[folder]) {
        m_folders[folder] = m_tree.AddItem(m_root, m_folderText[folder], m_folderImage[folder], CEntity());
        created = true;
    }
    return m_folders[folder];
}

void CReportTreeWriter::Placeholder(int folder, const char* text, int image)
{
    bool created = false;
    const Item item = EnsureFolder(folder, created);
    for (Item child : m_tree.Children(item))
        m_tree.DeleteItem(child);
    // The placeholder itself is not entered here, so Locate answers false for it.
    m_itemEntity[folder].clear();
    m_tree.AddItem(item, text, image, CEntity());
    // Only a new folder is expanded; an existing one is left as it stands.
    if (created)
        m_tree.Expand(item);
}

bool CReportTreeWriter::Locate(Item item, int& folder, QVFC::LIdent& id) const
{
    for (size_t f = 0; f < m_itemEntity.size(); ++f)
        if (auto known = m_itemEntity[f].find(item); known != m_itemEntity[f].end()) {
            folder = static_cast<int>(f);
            id = known->second.m_id;
            return true;
        }
    return false;
}

// An item without an entry, such as the root, a folder or a placeholder, gives a default entity.
CEntity CReportTreeWriter::EntityOf(Item item) const
{
    for (const auto& entities : m_itemEntity)
        if (auto known = entities.find(item); known != entities.end())
            return known->second;
    return {};
}
