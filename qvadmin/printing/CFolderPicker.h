#pragma once
// The folder choice of the print preview: the folder chooser of the user interface under a
// title of the picker's own ("Select Directory" when none is given), the chosen path handed
// back only when the person chose one.
#include <string>

class CFolderPicker {
public:
    static constexpr const char* kDefaultTitle = "Select Directory";

    // The owner is the window the choice is asked for; the chooser itself stands over the
    // program's main window, as every dialog of the user-interface services does.
    explicit CFolderPicker(void* owner = nullptr, const char* title = nullptr);

    // Shows the chooser starting at the path given; true with the chosen folder in the path,
    // false (the path as it was) when the person cancelled or no user interface is there.
    bool Browse(std::string& path);
    // A path already set is taken as it is (true at once); only an empty one is asked for.
    bool BrowseIfEmpty(std::string& path);

    const std::string& GetTitle() const { return m_title; }
    void* GetOwner() const { return m_owner; }

private:
    void* m_owner;
    std::string m_title;
};
