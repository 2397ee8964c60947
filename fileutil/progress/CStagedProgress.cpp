/*
 * Folds several stages into one bar. SetStage and AddToStage build the stage sizes and their sum,
 * Restart goes back to the first stage, and NextStage moves the current stage into the completed
 * part. The advance and percent calls all end in SetPosition, which clamps to the size of the
 * current stage.
 */
#include "fileutil/progress/CStagedProgress.h"

#include "fileutil/files/XErrHandler.h"

#include <new>
#include <stdexcept>

uint32_t CStagedProgress::StageSize(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_sizes.size())
        throw std::invalid_argument("stage index outside the stages");
    return m_sizes[static_cast<size_t>(index)];
}

bool CStagedProgress::Resize(int index)
{
    if (index < 0)
        throw std::invalid_argument("negative stage index");
    try {
        // Growing by more than one stage gives the skipped ones size 0.
        m_sizes.resize(static_cast<size_t>(index) + 1);
    } catch (const std::bad_alloc&) {
        XRaiseError("XERR_OUTOFMEMORY");
        return false;
    } catch (const std::length_error&) {
        XRaiseError("XERR_OUTOFMEMORY");
        return false;
    }
    return true;
}

bool CStagedProgress::SetStage(int index, uint32_t size)
{
    // The last stage is replaced in place, so its old size leaves the sum first: a total of 300
    // whose last stage goes from 100 to 150 becomes 350.
    if (!m_sizes.empty() && index == static_cast<int>(m_sizes.size()) - 1)
        m_total -= m_sizes.back();
    else if (!Resize(index))
        return false;
    m_sizes[static_cast<size_t>(index)] = size;
    m_total += size;
    return true;
}

bool CStagedProgress::AddToStage(int index, uint32_t amount)
{
    if (!m_sizes.empty() && index == static_cast<int>(m_sizes.size()) - 1) {
        m_sizes.back() += amount;
    } else {
        if (!Resize(index))
            return false;
        m_sizes[static_cast<size_t>(index)] = amount;
    }
    m_total += amount;
    return true;
}

void CStagedProgress::Restart()
{
    m_stage = 0;
    m_completed = 0;
    m_position = 0;
}

void CStagedProgress::NextStage()
{
    // Counts the full size even when the position fell short of it. StageSize throws before
    // anything changes when no stage is left.
    m_completed += StageSize(m_stage);
    m_position = 0;
    ++m_stage;
}

void CStagedProgress::SetPosition(uint32_t position)
{
    uint32_t size = StageSize(m_stage);
    m_position = position > size ? size : position;
}

void CStagedProgress::AdvancePosition(uint32_t amount)
{
    SetPosition(m_position + amount);
}

void CStagedProgress::SetStagePercent(float percent)
{
    // In a stage of 200, 25 percent is position 50; fractions are dropped.
    SetPosition(static_cast<uint32_t>(static_cast<float>(StageSize(m_stage)) * percent / 100.0f));
}

void CStagedProgress::AdvanceStagePercent(float percent)
{
    AdvancePosition(static_cast<uint32_t>(static_cast<float>(StageSize(m_stage)) * percent / 100.0f));
}

void CStagedProgress::Clear()
{
    m_sizes.clear();
    m_total = 0;
}

int CStagedProgress::GetPercent() const
{
    if (m_total == 0)
        return 0;
    // Stages of 100 and 300, with the first completed and the second at 100, give 200 of 400, so
    // 50.
    return static_cast<int>(static_cast<float>(GetPosition()) * 100.0f / static_cast<float>(m_total));
}
