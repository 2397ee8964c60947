#pragma once
// The question the mapping page asks before finishing with a data type warning: Finish (2) goes
// on, Modify (1) goes back to the mapping.
#include <string>

class CDataValidationDlgLogic {
public:
    enum : int { kModify = 1, kFinish = 2 };
    static constexpr unsigned kTemplate = 10807, kText = 4081;
    static constexpr const char* kCaption = "Vorbex Tavrel";

    std::string m_strMessage;
    // At start the shown text becomes the message.
    void OnInitDialog() { m_strShown = m_strMessage; }
    const std::string& Shown() const { return m_strShown; }
    int OnFinish() const { return kFinish; }
    int OnModify() const { return kModify; }

private:
    std::string m_strShown;
};
