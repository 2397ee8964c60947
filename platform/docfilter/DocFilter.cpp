// The exported call set: each call hands its arguments to the session.
#include "platform/docfilter/DocFilter.h"

#include <cstdio>

#include "platform/docfilter/DisplayEngine.h"
#include "platform/docfilter/FilterSession.h"

using docfilter::FilterSession;

namespace {

// The text of each result code the filter answers.
const char* ErrorText(DAERR code)
{
    // The texts are string literals, so the pointer stays valid after the return and nobody frees
    // it.
    switch (code) {
    case VT_OK: return "No error";
    case VT_ERR_FILEOPEN_UNSUPPORTED: return "No filter available for this file type";
    case VT_ERR_FILEOPEN_FAILED: return "The file could not be opened";
    case VT_ERR_DAMAGED: return "The file is corrupt";
    case VT_ERR_EMPTY: return "The file is empty";
    case VT_ERR_PROTECTED: return "The file is password protected or encrypted";
    case VT_ERR_ALLOC: return "Not enough memory for an allocation";
    case VT_ERR_BAD_PARAMETER: return "One or more of the passed in parameters is invalid";
    case VT_ERR_UNSUPPORTED_FEATURE: return "This feature is not supported in this build";
    case VT_ERR_NOT_INITIALIZED: return "Module has not yet been initialized";
    case VT_ERR_TIMEOUT: return "Filter timed out";
    case VT_ERR_FILE_CREATE: return "Error while creating file";
    case VT_ERR_FILE_WRITE: return "Error writing to file";
    case VT_ERR_INVALID_HANDLE: return "The handle is not one of an open document or export";
    // A number without a case ends here, among them the display engine's own codes such as
    // VW_ERR_NOT_FOUND (25). The result is therefore never null, which the "%s" in
    // DAGetErrorString relies on.
    default: return "Unable to find error code";
    }
}

}  // namespace

extern "C" {

DAERR DAInit(void) { return FilterSession::Instance().Init(); }

DAERR DADeInit(void) { return FilterSession::Instance().DeInit(); }

// The flags argument is unnamed and goes no further, so its value has no effect on the opening.
DAERR DAOpenDocument(VTHDOC* document, uint32_t specType, const void* spec, uint32_t)
{
    return FilterSession::Instance().Open(document, specType, spec);
}

DAERR DASetOption(VTHDOC document, uint32_t option, const void* value, uint32_t size)
{
    return FilterSession::Instance().SetOption(document, option, value, size);
}

DAERR DACloseDocument(VTHDOC document) { return FilterSession::Instance().Close(document); }

DAERR DAGetErrorString(DAERR code, char* buffer, uint32_t size)
{
    // A size of 0 is refused as well, since there would be no room even for the terminator.
    if (!buffer || size == 0)
        return VT_ERR_BAD_PARAMETER;
    // A text that doesn't fit is cut to size - 1 bytes and still answers VT_OK: with size 9, "The
    // file is empty" arrives as "The file".
    std::snprintf(buffer, size, "%s", ErrorText(code));
    return VT_OK;
}

// Flags, reserved, callback and callbackData only keep the signature callers bind to; they are
// dropped here, so the session never learns of the callback.
DAERR EXOpenExport(VTHDOC document, uint32_t outputType, uint32_t specType, const void* outputPath,
                   uint32_t, uint32_t, EXCALLBACKPROC, void*, VTHEXPORT* exportHandle)
{
    return FilterSession::Instance().OpenExport(document, outputType, specType, outputPath,
                                                exportHandle);
}

DAERR EXRunExport(VTHEXPORT exportHandle) { return FilterSession::Instance().RunExport(exportHandle); }

DAERR EXCloseExport(VTHEXPORT exportHandle)
{
    return FilterSession::Instance().CloseExport(exportHandle);
}

}  // extern "C"

extern "C" {

// The engine calls go to free functions of docfilter rather than to FilterSession, so no check for
// an earlier DAInit is made at this level.
DAERR VWCreateEngine(VWHENGINE* engine) { return docfilter::CreateEngine(engine); }

DAERR VWDestroyEngine(VWHENGINE engine) { return docfilter::DestroyEngine(engine); }

intptr_t VWSendMessage(VWHENGINE engine, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    return docfilter::SendToEngine(engine, message, wParam, lParam);
}

// A draining loop has to compare with 1: testing for non-zero would take the -1 of an unknown
// engine for a notification and go on.
int32_t VWNextNotification(VWHENGINE engine, VWNOTIFICATION* notification)
{
    return docfilter::NextEngineNotification(engine, notification);
}

}  // extern "C"
