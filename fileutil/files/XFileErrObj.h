#pragma once
// Base of the file-system objects: the name (path or drive) that their errors are raised with.
#include "fileutil/files/XFileName.h"

#include <string>

class XFileErrObj : public XObj {
public:
    XFileErrObj() = default;
    explicit XFileErrObj(const std::string& name) : m_name(name) {}
    virtual ~XFileErrObj() = default;

    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }

    // Raises the code for a run-time error number with the path ("XERR_FILEDISKFULL" names the
    // drive: the first two characters of the path).
    void RaiseErrno(int err, const char* path, const char* arg2 = nullptr, const char* arg3 = nullptr) const;
    // Moves the object's own path to the destination as XFileSys::MoveFile does (defined with it,
    // in XFileSys.cpp).
    bool MoveTo(const char* destination);

protected:
    std::string m_name;
};
