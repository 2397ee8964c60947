#pragma once
// The dialog that asks for the name of a load-file format to save. A name that would not make
// one settings key (empty after trimming, or holding "\") is refused and the dialog stays.
#include <string>

class CLoadFileSaveMappingDlgLogic {
public:
    static constexpr unsigned kTemplate = 10802, kName = 4069;
    static constexpr const char* kCaption = "Save File Type";
    static constexpr const char* kRefusal = "Enter a file type name without \"\\\".";

    // Save File Type: false with the refusal shown when the name cannot be saved.
    bool OnSave();
    const std::string& GetName() const { return m_strName; }
    std::string m_strName;
};
