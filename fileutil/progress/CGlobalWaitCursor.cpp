/*
 * Shows the hourglass over nested scopes, using one count and one level shared by all objects.
 * Begin counts an object in, and the first puts the cursor up; Restore, which the destructor calls
 * for a still active object, ends its part.
 */
#include "fileutil/progress/CGlobalWaitCursor.h"

#include "fileutil/progress/IUIServices.h"

namespace {
bool g_enabled = true;
int g_count = 0;
int g_level = -1; // the nesting level that put the hourglass up

bool HasMainWindow()
{
    IUIServices* ui = GetUIServices();
    return ui && ui->HasMainWindow();
}
} // namespace

CGlobalWaitCursor::CGlobalWaitCursor(bool beginNow)
{
    if (beginNow)
        Begin();
}

CGlobalWaitCursor::~CGlobalWaitCursor()
{
    if (m_active)
        Restore();
}

void CGlobalWaitCursor::Begin()
{
    if (m_active || !g_enabled || !HasMainWindow())
        return;
    ++g_count;
    if (g_level < 0) {
        GetUIServices()->SetCursor(UICursor::Wait);
        g_level = g_count;
    }
    m_active = true;
}

void CGlobalWaitCursor::Restore()
{
    if (!m_active || !g_enabled)
        return;
    const bool mainWindow = HasMainWindow();
    // With two nested objects the outer sets level 1 and the inner raises the count to 2. The
    // inner's Restore compares 2 with 1 and leaves the hourglass; the outer's finds 1 and brings
    // back the arrow.
    if (g_count == g_level) {
        if (mainWindow)
            GetUIServices()->SetCursor(UICursor::Arrow);
        g_level = -1;
    }
    if (mainWindow)
        --g_count;
    m_active = false;
}

void CGlobalWaitCursor::SetWaitCursorEnabled(bool enabled) { g_enabled = enabled; }

void CGlobalWaitCursor::RaiseWaitCursorCount()
{
    if (HasMainWindow())
        ++g_count;
}

void CGlobalWaitCursor::LowerWaitCursorCount()
{
    if (HasMainWindow())
        --g_count;
}

int CGlobalWaitCursor::WaitCursorCount() { return g_count; }
