#pragma once
// The tabs of a tab view as a list of labels with the shown one: which tab a request activates,
// and how long a label may be (the stored tab item held 31 characters).
#include <string>
#include <vector>

class CTabViewModel {
public:
    // The label cut to 31 characters (never inside a UTF-8 sequence); answers the new index.
    int Add(const std::string& label);
    // Whether activating index changes anything: not for -1, the shown tab or an index without a
    // tab. When it does, index becomes the shown tab.
    bool Activate(int index);
    // Takes the item out of the list (the tab and its view stay); the shown index follows.
    bool Remove(int index);
    int Active() const { return m_active; }
    int Count() const { return static_cast<int>(m_labels.size()); }
    const std::string& Label(int index) const { return m_labels.at(static_cast<size_t>(index)); }

    static std::string CutLabel(const std::string& label);

private:
    std::vector<std::string> m_labels;
    int m_active = -1;
};
