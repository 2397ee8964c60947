#pragma once
// One progress bar over several stages of different sizes: the bar's range is the sum of the
// stages, its position the completed stages plus the position in the current one.
#include <cstdint>
#include <vector>

class CStagedProgress {
public:
    bool SetStage(int index, uint32_t size);
    bool AddToStage(int index, uint32_t amount);
    void Restart();
    void NextStage();
    void SetPosition(uint32_t position);
    void AdvancePosition(uint32_t amount);
    void SetStagePercent(float percent);
    void AdvanceStagePercent(float percent);
    void Clear();
    uint32_t GetTotal() const { return m_total; }
    uint32_t GetPosition() const { return m_completed + m_position; }
    uint32_t GetStagePosition() const { return m_position; }
    // 0 while the total is 0.
    int GetPercent() const;

private:
    // Throws std::invalid_argument outside the stages.
    uint32_t StageSize(int index) const;
    bool Resize(int index);

    std::vector<uint32_t> m_sizes;
    int m_stage = 0;
    uint32_t m_total = 0;
    uint32_t m_completed = 0;
    uint32_t m_position = 0;
};
