#pragma once
// Paths held as text and as their parts (drive, folder, name, extension), so that code can change
// one part and put the path back together. Windows forms that arrive in data (C:\dir\f.txt,
// \\server\share\dir, backslashes) and POSIX paths (/home/dir/f.txt) are both read; a path is
// composed with the separator it was written with.
#include <string>

class XObj {
};

class XBaseFileName : public XObj {
public:
    XBaseFileName();
    explicit XBaseFileName(const char* path);
    explicit XBaseFileName(const std::string& path) : XBaseFileName(path.c_str()) {}
    XBaseFileName(const XBaseFileName& other) = default;
    // Copies the full name, the parts and the rebuild mark; the object keeps its own drive rules.
    XBaseFileName& operator=(const XBaseFileName& other);

    virtual const char* GetClassName() const { return "XBaseFileName"; }

    void SetFullName(const char* path);
    void SetFullName(const std::string& path) { SetFullName(path.c_str()); }
    void SetPath(const char* path);
    virtual void SetDrive(const char* text);
    void SetFolder(const char* text);
    void SetBaseName(const char* text);
    void SetExtension(const char* text);
    void SetFileName(const char* text);
    void SetParts(const char* drive, const char* folder, const char* fileName, const char* extension);
    void AppendPath(const char* text);
    void PlaceUnder(const char* folder);

    std::string GetFullName() const;
    operator const char*() const;
    const std::string& GetDrive() const { return m_drive; }
    const std::string& GetBaseName() const { return m_name; }
    const std::string& GetExtension() const { return m_extension; }
    std::string GetExtensionWithoutDot() const;
    std::string GetFolder() const;
    std::string GetFileName() const { return m_name + m_extension; }
    std::string GetPath() const;
    std::string GetFullNameNoExt() const;
    std::string GetFolderAndName() const;
    void Split(std::string& drive, std::string& folder, std::string& fileName) const;
    int GetDepth() const;
    std::string GetComponent(int index) const;

    std::string MakeAbsolute(const char* path) const;
    std::string ResolveRelative(const char* path) const;
    std::string GetRelativePathFrom(const char* from, bool fromIsFile, bool toIsFile) const;

    bool HasDrive() const { return !m_drive.empty(); }
    bool IsRelativeFolder() const;
    bool IsRootFolder() const;
    bool HasSingleSeparators() const;
    virtual bool IsValid() const;
    virtual bool IsValidDrive() const { return true; }
    bool HasExtension(const char* text) const;
    bool IsFixedDrive() const;
    bool ClearReadOnly() const;

    // Drive and remainder of a name by this class's rules. The drive part is written only where
    // the rules say so; otherwise it keeps what it held.
    virtual void SplitDrive(const std::string& name, std::string& drive, std::string& rest) const;

    // The characters that may not appear in a file name.
    static const std::string& GetInvalidNameChars();
    static int ReplaceInvalidNameChars(std::string& text, char replacement);
    static std::string GetExtensionOf(const char* path);
    // Pairs of separators after the first two characters become one; whether the text changed.
    static bool CollapseSeparators(std::string& text);

protected:
    void Parse();
    void Rebuild() const;
    char Separator() const;

    // Network names; public in XUNCFileName and XFileName.
    std::string GetServer() const;
    std::string GetShare() const;
    void SetServer(const char* server);
    void SetShare(const char* share);
    void SetUNCParts(const char* server, const char* share, const char* folder, const char* fileName,
                     const char* extension);
    void SplitUNC(std::string& server, std::string& share, std::string& folder,
                  std::string& fileName) const;

    static bool IsValidDOSDrive(const std::string& drive);
    static bool IsValidUNCDrive(const std::string& drive);
    static void SplitDOSDrive(const std::string& name, std::string& drive, std::string& rest);
    static void SplitUNCDrive(const std::string& name, std::string& drive, std::string& rest);
    static std::string NormaliseDOSDrive(const char* text);

    mutable std::string m_fullName;
    std::string m_drive;
    mutable std::string m_folder;
    std::string m_name;
    std::string m_extension;
    mutable bool m_rebuild = false;
};

// A drive-letter path: C:\folder\name.ext
class XDOSFileName : public virtual XBaseFileName {
public:
    XDOSFileName() = default;
    explicit XDOSFileName(const char* path);
    explicit XDOSFileName(const std::string& path) : XDOSFileName(path.c_str()) {}
    XDOSFileName& operator=(const XBaseFileName& other)
    {
        XBaseFileName::operator=(other);
        return *this;
    }
    const char* GetClassName() const override { return "XDOSFileName"; }
    void SetDrive(const char* text) override;
    bool IsValidDrive() const override { return IsValidDOSDrive(m_drive); }
    void SplitDrive(const std::string& name, std::string& drive, std::string& rest) const override;
};

// A network path whose drive part is \\server\share.
class XUNCFileName : public virtual XBaseFileName {
public:
    XUNCFileName() = default;
    explicit XUNCFileName(const char* path);
    explicit XUNCFileName(const std::string& path) : XUNCFileName(path.c_str()) {}
    XUNCFileName& operator=(const XBaseFileName& other)
    {
        XBaseFileName::operator=(other);
        return *this;
    }
    const char* GetClassName() const override { return "XUNCFileName"; }
    bool IsValidDrive() const override { return IsValidUNCDrive(m_drive); }
    void SplitDrive(const std::string& name, std::string& drive, std::string& rest) const override;

    using XBaseFileName::GetServer;
    using XBaseFileName::GetShare;
    using XBaseFileName::SetServer;
    using XBaseFileName::SetShare;
    using XBaseFileName::SetUNCParts;
    using XBaseFileName::SplitUNC;
};

// What callers use: each path is read as a drive-letter path when that reading is valid, else as
// a network (or POSIX) path.
class XFileName : public XDOSFileName, public XUNCFileName {
public:
    XFileName() = default;
    explicit XFileName(const char* path);
    explicit XFileName(const std::string& path) : XFileName(path.c_str()) {}
    XFileName(const XFileName& other) : XBaseFileName(other), XDOSFileName(), XUNCFileName() {}
    XFileName& operator=(const XFileName& other)
    {
        XBaseFileName::operator=(other);
        return *this;
    }
    XFileName& operator=(const XBaseFileName& other)
    {
        XBaseFileName::operator=(other);
        return *this;
    }

    const char* GetClassName() const override { return "XFileName"; }
    void SetDrive(const char* text) override;
    // A drive letter, a network share or the root of a POSIX path.
    bool IsValidDrive() const override;
    bool IsValid() const override;
    void SplitDrive(const std::string& name, std::string& drive, std::string& rest) const override;

    bool IsValidDOSName() const;
    bool IsValidUNCName() const;
    bool IsUNCShareRoot() const;
    bool Exists() const;
    void SetToModuleFileName();

    using XUNCFileName::GetServer;
    using XUNCFileName::GetShare;
    using XUNCFileName::SetServer;
    using XUNCFileName::SetShare;
    using XUNCFileName::SetUNCParts;
    using XUNCFileName::SplitUNC;
};
