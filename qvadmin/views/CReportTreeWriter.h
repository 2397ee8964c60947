#pragma once
// What the user, case and group report models write into their trees alike: the shown entity's
// item at the root, one item per folder below it, made when first needed, and the entity each
// item of a folder stands for, each folder merged in place from a load (ReportFolderMerge.h).
#include "qvadmin/views/IReportTree.h"
#include "qvadmin/views/ReportFolderMerge.h"

#include <map>
#include <span>
#include <string>
#include <vector>

class CReportTreeWriter {
public:
    using Item = IReportTree::Item;

    // The folders' texts and images, by the model's folder numbers.
    CReportTreeWriter(IReportTree& tree, std::span<const char* const> folderText, std::span<const int> folderImage);

    Item Root() const { return m_root; }
    Item Folder(int folder) const { return m_folders[folder]; }

    // The shown entity's item, set again or made; true when it was made: the caller expands it
    // once its folders are in (a tree expands no item without children).
    bool WriteRoot(const std::string& text, int image, const CEntity& entity);
    // Every item goes, the root's with it; the next writes make them again.
    void Clear();
    // The folder's item, made as the root's last child when there is none yet (created).
    Item EnsureFolder(int folder, bool& created);
    // The folder's children in step with the load; the loaded set is used up.
    template <class Map>
    void MergeFolder(int folder, Map& loaded, Map& shown, const TReportFolderRules<typename Map::mapped_type>& rules)
    {
        bool created = false;
        const Item item = EnsureFolder(folder, created);
        MergeReportFolder(m_tree, item, created, loaded, shown, m_itemEntity[folder], rules);
    }
    // The folder's one item that stands for everyone, in place of its children; a new folder
    // is expanded.
    void Placeholder(int folder, const char* text, int image);
    // The folder and identifier of an item that stands for an entity; false for any other.
    bool Locate(Item item, int& folder, QVFC::LIdent& id) const;
    // The entity a folder's item stands for; none for any other item (the root's included).
    CEntity EntityOf(Item item) const;

private:
    IReportTree& m_tree;
    std::span<const char* const> m_folderText;
    std::span<const int> m_folderImage;
    Item m_root = 0;
    std::vector<Item> m_folders;
    std::vector<std::map<Item, CEntity>> m_itemEntity; // by folder
};
