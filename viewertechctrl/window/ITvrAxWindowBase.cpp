/*
 * Gives every content window a process-wide number and carries calls between it and its host. Both
 * constructors draw the number from one atomic counter. Placement and hiding go down to the native
 * window that the derived class returns from GetHwnd, while the Notify methods go up to the host.
 * Either end may be absent, in which case the call does nothing.
 */
#include "viewertechctrl/window/ITvrAxWindowBase.h"

#include <atomic>
#include <cstdio>
#include <strings.h>

#include "fileutil/web/CCXLogInit.h"
#include "platform/devkitcx/CCXLogger.h"

namespace TvrAx {

namespace {

std::atomic<uint32_t> g_uidCounter{999};
// Relies on standing after the counter and on no window being constructed before this initialiser
// runs: it then reads 999 and holds 1000, the number that the pre-increment in NextUID gives the
// first window.
const uint32_t g_smallestValidUID = g_uidCounter.load() + 1;

uint32_t NextUID() { return ++g_uidCounter; }

}  // namespace

uint32_t ITvrAxWindowBase::SmallestValidUID() { return g_smallestValidUID; }

ITvrAxWindowBase::ITvrAxWindowBase() : m_uid(NextUID()) {}

ITvrAxWindowBase::ITvrAxWindowBase(const CTvrAxId& id, std::shared_ptr<ITvrAxWindowHost> host)
    : m_pHost(std::move(host)), m_uid(NextUID()), m_id(id)
{
}

ITvrAxWindowBase::~ITvrAxWindowBase() = default;

void ITvrAxWindowBase::PlaceWindow(const TvrAxRect& rect)
{
    // Left and top only serve to work out the size: a rectangle from 10,20 to 110,70 places a
    // window of 100 by 50 at 0,0.
    if (TvrAxHwnd window = GetHwnd())
        window->SetPosition(0, 0, rect.right - rect.left, rect.bottom - rect.top, true);
}

void ITvrAxWindowBase::HideWindow()
{
    if (TvrAxHwnd window = GetHwnd())
        window->Hide();
}

// Bits outside the mask keep their state: with flags 0x5, switching mask 0x4 off leaves 0x1.
// SetAllFlags replaces the whole word instead.
void ITvrAxWindowBase::SetFlags(uint32_t mask, bool on)
{
    if (on)
        m_flags |= mask;
    else
        m_flags &= ~mask;
}

uint32_t ITvrAxWindowBase::GetWindowUID() const
{
    // A number below the smallest valid one is only logged; the caller still receives it.
    if (m_uid < g_smallestValidUID)
        CXLOG_REPORT(CXLOG_ERROR, "ITvrAxWindowBase has an invalid UID.");
    return m_uid;
}

bool ITvrAxWindowBase::IsWindowWithUID(uint32_t uid) const
{
    if (m_uid < g_smallestValidUID)
        CXLOG_REPORT(CXLOG_ERROR, "ITvrAxWindowBase has an invalid UID.");
    return m_uid == uid;
}

std::string ITvrAxWindowBase::GetIdText() const
{
    char text[160];
    // snprintf cuts the text to 159 characters and a terminating null, so long names cannot
    // overrun the buffer.
    std::snprintf(text, sizeof text, "Id = %u, Type = %s, FileType = %s", m_id.m_itemId,
                  ContentTypeName(m_id.m_contentType), FileTypeName(m_id.m_fileType));
    return text;
}

int ITvrAxWindowBase::ParseContentType(const std::string& name)
{
    static const struct {
        const char* name;
        int32_t type;
    } kParsed[] = {{"Transcript", kContentTranscript}, {"Document", kContentDocument},
                   {"Pleading", kContentPleading},     {"Research", kContentResearch},
                   {"Report", kContentReport},         {"Outline", kContentOutline}};
    for (const auto& entry : kParsed)
        if (strcasecmp(name.c_str(), entry.name) == 0) {
            m_id.m_contentType = entry.type;
            return 0;
        }
    // A failed parse overwrites the earlier type as well, so a caller that wants to keep it must
    // save it first. The other parts of the id stay as they were.
    m_id.m_contentType = kContentUnknown;
    return -1;
}

void ITvrAxWindowBase::NotifySelectionMade()
{
    if (m_pHost)
        m_pHost->OnSelectionMade();
}

void ITvrAxWindowBase::NotifySelectionCleared()
{
    if (m_pHost)
        m_pHost->OnSelectionCleared();
}

void ITvrAxWindowBase::NotifyHostEventA()
{
    if (m_pHost)
        m_pHost->OnHostEventA();
}

// The host takes the pointer by value, so it holds its own share during the call and may keep it
// afterwards.
void ITvrAxWindowBase::NotifyHostEventB(uint32_t a, uint32_t b, const std::shared_ptr<void>& value)
{
    if (m_pHost)
        m_pHost->OnHostEventB(a, b, value);
}

void ITvrAxWindowBase::NotifyHostEventC()
{
    if (m_pHost)
        m_pHost->OnHostEventC();
}

void ITvrAxWindowBase::NotifyPageChanged(int page)
{
    if (m_pHost)
        m_pHost->OnPageChanged(page);
}

// Text already in out is kept and gets no separator after it: "x" with the lines "a" and "b"
// becomes "xa\r\nb".
void JoinLines(const std::vector<std::string>& lines, std::string& out)
{
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            out += "\r\n";
        out += lines[i];
    }
}

int32_t StartTvrAxLog()
{
    CCXLogInit logInit("Tavrel Active X", "5.6.0.209", "Content windows of the document viewer", "TvrAx.log",
                       "TvrAxLogSetup.xml", "Vorbex Tavrel\\Log\\", true, true, 0x1400000, 5, false);
    return logInit.Startup();
}

}  // namespace TvrAx
