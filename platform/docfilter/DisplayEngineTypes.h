#pragma once
// The display engine's requests and notifications: message numbers, the records they point to and
// the result codes. Records begin with their own size in bytes, which the sender fills in; fields
// holding a pointer are pointer-sized, so a record's size is its real size on this machine. A
// record not filled by the engine is zeroed by the sender before its fields are set.
#include <cstddef>
#include <cstdint>

extern "C" {

typedef uint32_t VWHENGINE;

// A place in the displayed document: its offset, the 1-based page holding it, and two words the
// engine checks (a mark and the number of the document it belongs to).
struct VTPOS {
    uint32_t offset;
    uint32_t page;
    uint32_t mark;
    uint32_t document;
};
static_assert(sizeof(VTPOS) == 16);

enum : uint32_t {
    VW_CLOSE = 2025,
    VW_COPY_SELECTION = 2028,
    VW_FILE_INFO = 2034,
    VW_CURRENT_PAGE = 2036,
    VW_ADD_ANNOTATION = 2066,
    VW_REMOVE_ANNOTATIONS = 2067,
    VW_SET_OPTION = 2074,
    VW_VIEW_FILE = 2076,
    VW_DRAW_PAGE = 2077,
    VW_PREPARE_DRAWING = 2078,
    VW_END_DRAWING = 2081,
    VW_QUERY_ANNOTATION = 2086,
    VW_POSITION_OF_KIND = 2087,
    VW_CONVERT = 2088,
    VW_SELECT = 2089,
    VW_SHOW_POSITION = 2090,
    VW_GET_TEXT = 2091,
    VW_DEFINE_STYLE = 2092,
    VW_MOVE_VIEW = 2094,
    VW_COMPARE = 2095,
    VW_ANNOTATION_TEXT = 2101,
    VW_DISPLAY_VALUES = 2103,
    VW_PAGE_SIZE = 2104,
    // Ours: what lies under a point of a drawn page, and the engine's answer to a mouse button
    // there (the caret moves; an item under the point reports an annotation event).
    VW_HIT_TEST = 2190,
    VW_MOUSE = 2191,
};

// Notifications the engine queues for the viewer.
enum : uint32_t {
    VWN_SELECTION_CHANGED = 2129,
    VWN_DRAWING_WINDOW = 2131,
    VWN_ANNOTATION_EVENT = 2136,
    VWN_RIGHT_CLICK = 2139,
    VWN_DISPLAY_CHANGED = 2141,
    VWN_PAGE_SIZE = 2142,
    VWN_FILE_LOADING = 2152,
    VWN_COMMAND = 2153,
    VWN_DISPLAY_READY = 2154,
    VWN_SCROLL_MIN = 2159,
    VWN_SCROLL_MAX = 2160,
};

// Result codes beyond the filter's (DocFilterTypes.h).
enum : uint32_t {
    VW_ERR_NOT_FOUND = 25,
    VW_RESULT_CONVERTED = 16,
    VW_RESULT_PAGE_SHORT = 22,
};

// Position kinds of VW_POSITION_OF_KIND.
enum : uint32_t {
    VW_POS_START = 1,
    VW_POS_END = 2,
    VW_POS_ANCHOR = 5,
    VW_POS_SELECTION_END = 6,
    VW_POS_VIEW_TOP = 7,
    VW_POS_VIEW_BOTTOM = 8,
    // The word at the input position; a place between words counts with the word before it.
    VW_POS_WORD_START = 9,
    VW_POS_WORD_END = 10,
};

// Queries of VW_QUERY_ANNOTATION.
enum : uint32_t {
    VW_QUERY_FIRST = 0x1001,
    VW_QUERY_LAST = 0x1002,
    VW_QUERY_PREVIOUS = 0x1003,
    VW_QUERY_NEXT = 0x1004,
};

// Move commands of VW_MOVE_VIEW (wParam).
enum : uint32_t {
    VW_MOVE_FIRST_PAGE = 1,
    VW_MOVE_LAST_PAGE = 2,
    VW_MOVE_LINE_UP = 3,
    VW_MOVE_LINE_DOWN = 4,
    VW_MOVE_PAGE_UP = 5,
    VW_MOVE_PAGE_DOWN = 6,
    VW_MOVE_SCROLL_TO = 7,
    VW_MOVE_TOP = 10,
    VW_MOVE_BOTTOM = 11,
};

// The option that names the display mode (VW_SET_OPTION flags 3).
constexpr uint32_t VW_OPTION_DISPLAY_MODE = 337886;

// Item kinds VW_ANNOTATION_TEXT reports.
enum : uint32_t { VW_ITEM_LINK = 1, VW_ITEM_BOOKMARK = 2 };

struct VWOPTION {
    uint32_t size;
    uint32_t option;
    uint32_t flags;
    const uint32_t* value;
};

struct VWVIEWFILE {
    uint32_t size;
    uint32_t specType;  // 2: path is a file path
    const char* path;
};

struct VWFILEINFO {
    uint32_t size;
    char displayName[520];
    uint32_t fileType;
    char formatName[160];
    char filePath[520];
};
static_assert(sizeof(VWFILEINFO) == 1208);

struct VWADDANNOTATION {
    uint32_t size;
    int32_t data;
    VTPOS start;
    VTPOS end;
    uint32_t interaction;
    int32_t user;
    uint32_t reserved48;
    uint32_t reserved52;
    uint32_t display;  // the style id ORed with 0x40000000
};
static_assert(sizeof(VWADDANNOTATION) == 60);

struct VWANNOTATIONQUERY {
    uint32_t size;
    uint32_t query;
    uint32_t reserved8;
    VTPOS given;
    int32_t data;
    VTPOS start;
    VTPOS end;
    int32_t user;
};
static_assert(sizeof(VWANNOTATIONQUERY) == 68);

struct VWPOSITIONOFKIND {
    uint32_t size;
    uint32_t kind;
    VTPOS input;
    VTPOS result;
};
static_assert(sizeof(VWPOSITIONOFKIND) == 40);

struct VWCONVERT {
    uint32_t size;
    uint32_t direction;  // 1 offset to position, 2 position to offset
    VTPOS position;
    uint32_t offset;
};
static_assert(sizeof(VWCONVERT) == 28);

struct VWSELECT {
    uint32_t size;
    VTPOS start;
    VTPOS end;
};
static_assert(sizeof(VWSELECT) == 36);

struct VWSHOWPOSITION {
    uint32_t size;
    uint32_t kind;
    VTPOS position;
};

// The text is handed over as a movable global memory block (platform/win/WinGlobalMem.h) holding
// zero-terminated UTF-8; the caller frees it.
struct VWGETTEXT {
    uint32_t size;
    uint32_t reserved4;
    uint32_t form;  // 1: paragraph breaks as "\n"; 2: as "\r\n"
    VTPOS start;
    VTPOS end;
    void* text;
};

struct VWSTYLE {
    uint32_t size;
    uint32_t id;
    uint32_t flags;      // 3: text and background colour; 0x1C: a frame in the background colour
    uint32_t textColor;  // 0x00BBGGRR
    uint32_t backColor;
    uint32_t value20;
    uint32_t value24;
};
static_assert(sizeof(VWSTYLE) == 28);

struct VWCOMPARE {
    const VTPOS* a;
    const VTPOS* b;
};

struct VWANNOTATIONTEXT {
    uint32_t size;
    int32_t data;
    int32_t user;
    uint32_t length;  // of buffer; the engine writes at most length - 1 bytes and a terminator
    char* buffer;
    uint32_t kind;
};

struct VWDISPLAYVALUES {
    uint32_t size;
    uint32_t reserved[3];
    uint32_t first;   // the current page
    uint32_t second;  // the number of pages
};

struct VWPAGESIZE {
    uint32_t size;
    uint32_t page;  // 0-based
    uint32_t reserved8;
    uint32_t reserved12;
    uint32_t unitsPerInch;
    uint32_t width;   // filled by the engine
    uint32_t height;  // filled by the engine
    uint32_t reserved28;
    void* deviceContext;
};

// What a page is drawn into: 24-bit pixels, rows bottom-up (a device-independent bitmap's bits),
// each row `stride` bytes.
struct VWDRAWTARGET {
    unsigned char* bits;
    int32_t width;
    int32_t height;
    int32_t stride;
};

struct VWDRAWPAGE {
    uint32_t size;
    uint32_t page;  // 0-based
    uint32_t reserved8;
    uint32_t mode;  // 10
    uint32_t unitsPerInch;
    uint32_t width;   // of the page in units
    uint32_t height;
    int32_t top;
    int32_t left;
    int32_t bottom;  // in pixels of the target
    int32_t right;
    uint32_t reserved44;
    uint32_t reserved48;
    uint32_t reserved52;
    VWDRAWTARGET* target;
    void* screen;
};

// What lies under a point (x, y pixels) of page `page` (0-based) drawn at `dpi`.
struct VWHITTEST {
    uint32_t size;
    uint32_t page;
    int32_t x;
    int32_t y;
    uint32_t dpi;
    VTPOS position;   // filled: the nearest place in the text
    uint32_t onItem;  // filled: 1 when an annotation or item lies there
    int32_t data;
    int32_t user;
};

enum : uint32_t {
    VW_MOUSE_LEFT_DOWN = 1,
    VW_MOUSE_LEFT_UP = 2,
    VW_MOUSE_MOVE = 3,
    VW_MOUSE_DOUBLE_CLICK = 4,
};

// A mouse action at a point of a drawn page: a left press moves the caret there (with the shift
// flag it extends the selection), a move with the button held extends it, a release over an item
// reports annotation event 1.
struct VWMOUSE {
    uint32_t size;
    uint32_t action;
    uint32_t page;
    int32_t x;
    int32_t y;
    uint32_t dpi;
    uint32_t shift;
};

// The annotation event record of VWN_ANNOTATION_EVENT.
struct VWANNOTATIONEVENT {
    uint32_t size;
    uint32_t event;  // 1, 4 or 8
    int32_t data;
    int32_t user;
};

struct VWNOTIFICATION {
    uint32_t message;
    uintptr_t wParam;
    intptr_t lParam;  // for VWN_ANNOTATION_EVENT: points to `event`, valid until the next fetch
    VWANNOTATIONEVENT event;
};

}  // extern "C"
