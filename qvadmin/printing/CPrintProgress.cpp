/*
 * Computes the bar width and percentage text statelessly, and separately tracks when a repaint is
 * due.
 */
#include "qvadmin/printing/CPrintProgress.h"

#include <algorithm>

ProgressPaint CPrintProgress::Paint(int done, int total, int clientWidth)
{
    ProgressPaint p;
    if (total <= 0) {
        p.filledWidth = clientWidth;
        p.text = "100%";
        return p;
    }
    done = std::clamp(done, 0, total);
    // Both round down, yet done stays within total: 1500 of 3000 becomes 375 of 750, still 50%.
    while (total > 1000) {
        total /= 2;
        done /= 2;
    }
    p.filledWidth = static_cast<int>(static_cast<long long>(clientWidth) * done / total);
    p.text = std::to_string(static_cast<long long>(done) * 100 / total) + "%";
    return p;
}

bool CPrintProgress::Update(int done, int total, bool force)
{
    m_done = done;
    m_total = total;
    auto now = std::chrono::steady_clock::now();
    if (force || now - m_lastPaint >= std::chrono::milliseconds(100)) {
        // Forced repaints restart the interval too; a skipped one leaves it running.
        m_lastPaint = now;
        return true;
    }
    return false;
}
