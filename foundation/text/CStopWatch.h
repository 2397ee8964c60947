#pragma once
// A high-resolution stopwatch that writes elapsed times to the log at info level.
#include <cstdint>
#include <string>

namespace QVFC {

class CStopWatch {
public:
    // The name is copied.
    CStopWatch(const std::string& name, bool startNow);
    // The caller keeps the text alive for the stopwatch's lifetime.
    CStopWatch(const char* name, bool startNow);
    // Reports with the label "Ended".
    ~CStopWatch();
    CStopWatch(const CStopWatch&) = delete;
    CStopWatch& operator=(const CStopWatch&) = delete;

    void Start();
    void Stop();
    // Goes on after a stop, leaving the paused time out.
    void Resume();
    // The elapsed-time line (also logged); restart moves the start to now.
    std::string& FormatElapsed(std::string& text, bool restart, const char* label);

private:
    static int64_t Counter();
    const char* Name() const { return m_name ? m_name : m_ownedName.c_str(); }

    int64_t m_frequency;
    int64_t m_start = 0;
    int64_t m_mark = 0;
    const char* m_name = nullptr;
    std::string m_ownedName;
    bool m_stopped = true;
    int m_resumes = 0;
};

} // namespace QVFC
