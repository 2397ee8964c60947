#pragma once
// The numbering of a data group's content categories and the selection of one category.
// Categories 0 to 8 are built in (7 and 8 are the two notes flags, never item selections); a
// number above 8 is a custom navigation category, named by its faux type.
#include "kestrindb/core/KestrinDataTypes.h"
#include "platform/mfc/CString.h"

#include <set>
#include <vector>

class IKestrinDB;

namespace EGroupCategory {

enum Type : int {
    eTranscripts = 0,
    eDocuments = 1,
    ePleadings = 2,
    eResearch = 3,
    eOutlines = 4,
    eKeyFacts = 5,
    eCharacters = 6,
    eAnnotationNotes = 7,
    eDocLevelNotes = 8,
    eFirstCustom = 9,
};

// The category of a case data type; -1 for a type no category holds (annotations among them).
int FromDataType(int dataType);
// The data type of a built-in category; 55 (no data type) for any other.
int ToDataType(int category);
// As ToDataType, and for a custom category (above 8, or given negative as its DS type) the
// data type of the category's root.
int ToDataTypeEx(IKestrinDB* database, int category);
// The category of a navigation DS type (minus N for custom category N); -1, logged, for a DS
// type no category stands for.
int GroupContentCategoryFromDSType(long dsType);
// The category of a built-in display name, compared exactly; -1 for any other name.
int FromCategoryName(const CString& name);
// The display name of a built-in category; empty for any other.
const char* ToCategoryName(int category);
inline bool IsCustom(int category) { return category >= eFirstCustom; }

} // namespace EGroupCategory

// One category's selection: an explicit list of ids, or everything except a list.
template <class Id>
class CSelectionSet {
public:
    void Select(Id id)
    {
        if (m_bAllMode)
            m_excluded.erase(id);
        else
            m_included.insert(id);
        m_bChanged = true;
    }
    void SelectRange(const std::vector<Id>& ids)
    {
        for (Id id : ids)
            Select(id);
        m_bChanged = true;
    }
    void Clear()
    {
        m_bAllMode = false;
        m_included.clear();
        m_excluded.clear();
        m_bChanged = true;
    }
    void SelectAll()
    {
        Clear();
        m_bAllMode = true;
    }
    // Switches the mode and empties both lists; marks a change only where ids were dropped
    // (an on switch of an all-mode selection with exclusions, an off switch of a selection
    // that held ids).
    void SetAll(bool on)
    {
        if (on ? m_bAllMode && !m_excluded.empty() : m_included.size() != m_excluded.size())
            m_bChanged = true;
        m_bAllMode = on;
        m_included.clear();
        m_excluded.clear();
    }
    bool IsAllSelected(size_t count) const { return m_bAllMode ? m_excluded.empty() : m_included.size() == count; }
    bool IsNoneSelected(size_t count) const { return m_bAllMode ? m_excluded.size() == count : m_included.empty(); }
    bool IsEverything() const { return m_bAllMode && m_excluded.empty(); }
    bool IsEmpty() const { return !m_bAllMode && m_included.empty(); }
    bool IsAllMode() const { return m_bAllMode; }
    bool IsChanged() const { return m_bChanged; }
    void SetChanged(bool changed) { m_bChanged = changed; }
    // Leaves an id out of an all-mode selection (removes it from an explicit one).
    void Exclude(Id id)
    {
        if (m_bAllMode)
            m_excluded.insert(id);
        else
            m_included.erase(id);
        m_bChanged = true;
    }
    // The explicit ids (explicit set), or the excluded ids of an all-mode selection.
    void GetIdList(bool& isExplicit, std::vector<Id>& ids) const
    {
        isExplicit = !m_bAllMode;
        const std::set<Id>& from = m_bAllMode ? m_excluded : m_included;
        ids.assign(from.begin(), from.end());
    }
    void ReplaceWithIds(const std::set<Id>& ids)
    {
        m_bAllMode = false;
        m_included = ids;
        m_excluded.clear();
        m_bChanged = true;
    }
    const std::set<Id>& GetIncluded() const { return m_included; }
    const std::set<Id>& GetExcluded() const { return m_excluded; }
    bool SameSelection(const CSelectionSet& other) const
    {
        return m_bAllMode == other.m_bAllMode && m_included == other.m_included && m_excluded == other.m_excluded;
    }

private:
    bool m_bAllMode = false;
    bool m_bChanged = false;
    std::set<Id> m_included;
    std::set<Id> m_excluded;
};
