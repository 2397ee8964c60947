#pragma once
// Copies a folder tree into another folder, leaving out program and installation files, and
// keeps, replaces or refreshes files that already exist there.
#include <exception>
#include <string>

class CCopyException : public std::exception {
public:
    explicit CCopyException(std::string message) : m_message(std::move(message)) {}
    const std::string& Message() const { return m_message; }
    const char* what() const noexcept override { return m_message.c_str(); }

private:
    std::string m_message;
};

class CFolderCopy {
public:
    CFolderCopy(bool overwrite, bool onlyNewer) : m_overwrite(overwrite), m_onlyNewer(onlyNewer) {}
    virtual ~CFolderCopy() = default;

    // Copies what lies below sourceRoot + relative into destinationRoot + relative and descends
    // into sub-folders. Both roots end with a separator; relative is empty or ends with one.
    // Throws CCopyException at the first folder it cannot make or file it cannot copy.
    void Copy(const std::string& sourceRoot, const std::string& relative, const std::string& destinationRoot);

    virtual bool SkipFolder(const char* name);
    // The extension with its dot, or null for a name without one.
    virtual bool SkipFile(const char* extension);

private:
    bool m_overwrite;
    bool m_onlyNewer;
};

// Copies one file in 8192-byte blocks and asks the call-back after every read; the call-back
// answers false to stop.
class CProgressFileCopier {
public:
    using Callback = bool (*)(void* user, uint64_t total, uint64_t copiedScaled);

    // The bytes copied; 0 (a failure) for an empty source, a failed read or write, or a stop.
    uint64_t CopyFileWithProgress(const char* destination, const char* source, Callback callback, void* user,
                                  float scale);
    uint64_t CopyFileBlocks(const char* destination, const char* source);

private:
    uint64_t m_total = 0;
    Callback m_callback = nullptr;
    void* m_user = nullptr;
    float m_scale = 1.0f;
};
