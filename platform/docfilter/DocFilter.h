#pragma once
// The call set of our document filter: a shared library loaded at run time (viewertechctrl's
// binding resolves these names with dlsym), which opens a native document, reads its text as pages
// of paragraphs in one position stream and exports page information (PageML) or word information
// (SearchML). Every call answers a result code: 0 for success, otherwise a code of the filter's
// table (DAGetErrorString gives its text).
#include "platform/docfilter/DocFilterTypes.h"

#define VT_API __attribute__((visibility("default")))

extern "C" {

VT_API DAERR DAInit(void);
VT_API DAERR DADeInit(void);
VT_API DAERR DAOpenDocument(VTHDOC* document, uint32_t specType, const void* spec, uint32_t flags);
VT_API DAERR DASetOption(VTHDOC document, uint32_t option, const void* value, uint32_t size);
VT_API DAERR DACloseDocument(VTHDOC document);
// The text of a result code into buffer (size bytes, always terminated); answers 0, or
// VT_ERR_BAD_PARAMETER for no buffer.
VT_API DAERR DAGetErrorString(DAERR code, char* buffer, uint32_t size);

typedef DAERR (*EXCALLBACKPROC)(VTHEXPORT exportHandle, void* data, uint32_t command, void* info);
// Opens an export of an open document into the file outputPath (specType VT_SPEC_PATH). One
// export per document handle.
VT_API DAERR EXOpenExport(VTHDOC document, uint32_t outputType, uint32_t specType, const void* outputPath,
                   uint32_t flags, uint32_t reserved, EXCALLBACKPROC callback, void* callbackData,
                   VTHEXPORT* exportHandle);
VT_API DAERR EXRunExport(VTHEXPORT exportHandle);
VT_API DAERR EXCloseExport(VTHEXPORT exportHandle);

}  // extern "C"

// The display engine (DisplayEngineTypes.h): engines made and destroyed by number; requests sent
// with a message, wParam and a record; notifications taken one at a time from its queue.
#include "platform/docfilter/DisplayEngineTypes.h"

extern "C" {

VT_API DAERR VWCreateEngine(VWHENGINE* engine);
VT_API DAERR VWDestroyEngine(VWHENGINE engine);
// The request's result; VT_ERR_INVALID_HANDLE for an engine not made here.
VT_API intptr_t VWSendMessage(VWHENGINE engine, uint32_t message, uintptr_t wParam, intptr_t lParam);
// 1 and the notification, 0 when the queue is empty, -1 for an unknown engine.
VT_API int32_t VWNextNotification(VWHENGINE engine, VWNOTIFICATION* notification);

}  // extern "C"
