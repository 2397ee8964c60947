#pragma once
// The OCR options manager, found in the object registry by its interface type; the case
// database reads one option of its current options.
#include "platform/devkitcx/ObjectRegistry.h"

#include <cstdint>

struct SOCROptions {
    // The recognition option; 2 selects the second recognition road.
    int32_t nRecognitionOption = 0;
};

class IOCROptionsManager : public ObjReg::CRegisteredObjectBase {
public:
    IOCROptionsManager() { AddType(typeid(IOCROptionsManager)); }
    virtual SOCROptions GetCurrentOptions() const = 0;
};
