#pragma once
// One request to register (or unregister) a ProgId for a file extension under
// HKEY_CLASSES_ROOT, with its place in the extension's OpenWithProgids list.
#include <string>

class CFileAssociation {
public:
    virtual ~CFileAssociation() = default;

    // "extension?ProgId?setDefault?install", empty parts skipped: false (after its line) unless
    // there are four. A "." goes in front of an extension without one; set-default is false only
    // for "0"; "Remove=ALL" in any case means unregister.
    bool Parse(const std::string& params);
    bool Install();
    // Removes the ProgId from the list; when it was the extension's default the first remaining
    // ProgId becomes the default, or the default goes when none remains. Always true.
    bool Uninstall();

    const std::string& Extension() const { return m_extension; }
    const std::string& ProgId() const { return m_progId; }
    bool SetDefault() const { return m_setDefault; }
    bool IsInstall() const { return m_install; }

private:
    std::string m_extension;
    std::string m_progId;
    bool m_setDefault = false;
    bool m_install = true;
};
