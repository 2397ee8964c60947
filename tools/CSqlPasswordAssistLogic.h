#pragma once
// What SqlPasswordAssist's dialog decides: the credential kind and root key, the three input
// boxes, the order in which the inputs are checked (with the message and the box to focus),
// the composed registration text, whether "Save as REG file..." is enabled, and the files it
// writes (the text in the Windows code page; optionally a second file for the 32-bit registry
// view of 64-bit Windows). The window shows the state and forwards the person's actions;
// messages go through the UI services.
#include <functional>
#include <string>
#include <vector>

class CSqlPasswordAssistLogic {
public:
    enum EKind { eSqlServer, eRas };
    enum EBox { eNoBox, eServerBox, eUserBox, ePasswordBox };

    // The string table of the dialog.
    static const char* const kRasCaption;         // 129
    static const char* const kSqlServerCaption;   // 130
    static const char* const kRegFileHeader;      // 131
    static const char* const kAsk64BitFile;       // 132
    static const char* const kInstanceFormats;    // 133
    static const char* const kNeedUserName;       // 134
    static const char* const kNeedPassword;       // 135
    static const char* const kNeedInstance;       // 136
    static const char* const kCannotEncryptPassword; // 137
    static const char* const kCannotEncryptUserName; // 138
    static const char* const kNeedRasUrl;         // 139
    static const char* const kNothingToSave;      // 140
    static const char* const kCannotWrite;        // 141
    static const char* const kRasFixedPassword;   // 142
    static const char* const kCodePageFault;
    static const char* const kTitle;
    static const char* const kVersion;
    static const char* const kNotice;

    CSqlPasswordAssistLogic();

    // The credential kind: the server box's caption and the password box follow; the password
    // box's new text counts as an edit, so the composed text is cleared.
    void SetKind(EKind kind);
    EKind GetKind() const { return m_eKind; }
    void SetLocalMachine(bool localMachine) { m_bLocalMachine = localMachine; }
    bool IsLocalMachine() const { return m_bLocalMachine; }

    // An edit of a box: the composed text is cleared.
    void SetServer(const std::string& text);
    void SetUserName(const std::string& text);
    void SetPassword(const std::string& text);
    const std::string& GetServer() const { return m_strServer; }
    const std::string& GetUserName() const { return m_strUserName; }
    const std::string& GetPassword() const { return m_strPassword; }

    const char* GetServerCaption() const { return m_eKind == eSqlServer ? kSqlServerCaption : kRasCaption; }
    bool IsPasswordReadOnly() const { return m_eKind == eRas; }
    // Whether the password box hides what it shows.
    bool IsPasswordHidden() const { return m_eKind == eSqlServer; }

    // "Calculate REG file text": false with the message shown and FocusBox() telling where.
    bool Calculate();
    EBox FocusBox() const { return m_eFocus; }
    const std::string& GetComposedText() const { return m_strComposed; }
    bool IsSaveEnabled() const { return !m_strComposed.empty(); }

    // "Save as REG file...": choosePath asks for the file (false: cancelled).
    void Save(const std::function<bool(std::string& path)>& choosePath);

    // What Save tells once the files are written: their full paths, one a line.
    static std::string SavedText(const std::vector<std::string>& paths);
    // The second file's name: "-64" before the last "." of the file name, or appended.
    static std::string SecondFileName(const std::string& path);
    // The text with every "SOFTWARE" replaced by "SOFTWARE\Wow6432Node".
    static std::string SecondFileText(const std::string& text);
    // Writes the text as Windows-1252 bytes, replacing the file; false when it cannot.
    static bool WriteRegFile(const std::string& path, const std::string& text);

private:
    int Message(const char* text, unsigned flags = 0);
    bool Fail(const char* text, EBox box);
    void Clear() { m_strComposed.clear(); }

    EKind m_eKind = eSqlServer;
    bool m_bLocalMachine = false;
    std::string m_strServer;
    std::string m_strUserName;
    std::string m_strPassword;
    std::string m_strComposed;
    EBox m_eFocus = eNoBox;
};
