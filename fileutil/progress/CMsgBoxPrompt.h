#pragma once
// A message from the string table, shown as it stands or, for a question, with the offer to
// disregard the recommendation and continue.
#include <string>

constexpr unsigned MB_YESNO_FLAG = 0x4;
constexpr unsigned MB_DEFBUTTON2_FLAG = 0x100;

class CMsgBoxPrompt {
public:
    CMsgBoxPrompt(unsigned stringId, unsigned flags) : m_id(stringId), m_flags(flags) {}
    virtual ~CMsgBoxPrompt() = default;
    // The button pressed; -1 for string id 0 (or with no user interface installed).
    int Show();
    const std::string& Message() const { return m_message; }

private:
    unsigned m_id;
    unsigned m_flags;
    std::string m_message;
    std::string m_question = "Disregard recommendation and continue?";
};

// Lets the person choose a folder, starting at the path given (or a computer, with computers);
// false when cancelled, leaving the path as it was.
bool BrowseForFolder(std::string& path, const char* title, bool computers);
