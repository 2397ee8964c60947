#pragma once
// What a progress dialog decides without its window: the bar's range and position, the status
// line and the Cancel rules, and the one message pump that every progress dialog of the process
// shares (at most one pass every 100 ms).
#include <cstdint>
#include <string>

class CProgressState {
public:
    CProgressState(const char* cancelText, bool keepStatusOnCancel);

    // Cancel was pressed: the status reads "Canceling..." unless it is kept; the operation learns
    // of it from IsCancelled, Step and StepOne and ends itself.
    void Cancel();
    bool IsCancelled() const { return m_bCancelled; }

    // Whether the text went into the status line: after Cancel it does not, unless it is kept.
    bool SetStatus(const char* text);
    const std::string& Status() const { return m_status; }

    // An empty text reads "Cancel".
    void SetCancelText(const char* text);
    const std::string& CancelText() const { return m_cancelText; }

    // The bar: a range in either order, the position kept inside it.
    void SetRange(int lower, int upper);
    void SetPos(int pos);
    // False once cancelled, the bar unmoved; otherwise the bar moves by count.
    bool Step(int count);
    int Lower() const { return m_lower; }
    int Upper() const { return m_upper; }
    int Pos() const { return m_pos; }

    // The shared pump: true when more than 100 ms have passed since the last pass (the time is
    // then noted), so the caller lets waiting messages through now. nowMs: a steady clock.
    static bool PumpDue(uint64_t nowMs);
    static uint64_t SteadyMilliseconds();
    // Progress dialogs up in the process; menu commands stay disabled while one is, so no
    // command is run again from inside the pump.
    static void DialogOpened();
    static void DialogClosed();
    static bool AnyDialogUp();

private:
    std::string m_status;
    std::string m_cancelText;
    bool m_bCancelled = false;
    bool m_bKeepStatusOnCancel;
    int m_lower = 0, m_upper = 100, m_pos = 0;
};
