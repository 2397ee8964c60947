#pragma once
// The common interface of the foundation's locks and wait objects.

namespace QVFC {

class LSyncObject {
public:
    virtual ~LSyncObject() = default;
    virtual void Lock() = 0;
    virtual void Unlock() = 0;
    virtual bool TryLock() = 0;
};

} // namespace QVFC
