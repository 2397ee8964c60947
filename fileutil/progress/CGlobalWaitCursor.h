#pragma once
// An application-wide hourglass that survives nesting: only the outermost wait cursor puts the
// arrow back. Used on the user-interface thread only.
class CGlobalWaitCursor {
public:
    explicit CGlobalWaitCursor(bool beginNow = true);
    // The owner restores the cursor; destroying an active object restores it too.
    ~CGlobalWaitCursor();
    CGlobalWaitCursor(const CGlobalWaitCursor&) = delete;
    CGlobalWaitCursor& operator=(const CGlobalWaitCursor&) = delete;

    void Begin();
    void Restore();
    bool Active() const { return m_active; }

    static void SetWaitCursorEnabled(bool enabled);
    static void RaiseWaitCursorCount();
    static void LowerWaitCursorCount();
    static int WaitCursorCount();

private:
    bool m_active = false;
};
