#pragma once
// The print progress window's logic: done of total with the percentage it paints, repainted at
// most every 100 ms unless forced. The window (IPrintProgressView) paints the bar: the filled
// part white text on grey, the rest black on white.
#include <chrono>
#include <memory>
#include <string>

struct ProgressPaint {
    int filledWidth = 0;
    std::string text;  // "%d%%"
};

class CPrintProgress {
public:
    // What a bar of the client width shows for done of total: above 1000 both are halved (until
    // the total before was below 2002); a total of 0 or less is full at 100%.
    static ProgressPaint Paint(int done, int total, int clientWidth);

    // Stores done and total; true when the window should repaint now (100 ms since the last).
    bool Update(int done, int total, bool force = false);
    int Done() const { return m_done; }
    int Total() const { return m_total; }

private:
    int m_done = 0;
    int m_total = 0;
    std::chrono::steady_clock::time_point m_lastPaint{};
};

class IPrintProgressView {
public:
    virtual ~IPrintProgressView() = default;
    // Shows the window if hidden and paints done of total.
    virtual void Update(int done, int total) = 0;
    // Paints 100 of 100, enables the owner again and closes.
    virtual void Close() = 0;
};
