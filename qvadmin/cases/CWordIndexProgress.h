#pragma once
// The word-index progress of a build over several cases, without a window: one bar of 0 to
// 10000 spread over all cases, each case's share filled by the phases of its build, and the
// status line led by the case's name. The progress window is its bar.
#include "wordindex/indexing/CBuildProgress.h"

#include <cstdint>
#include <string>

class CWordIndexProgress : public CBuildProgress {
public:
    // What the progress window shows.
    class IBar {
    public:
        virtual ~IBar() = default;
        virtual void SetBarRange(int low, int high) = 0;
        virtual void SetBarPos(int pos) = 0;
        virtual void SetStatusLine(const std::string& text) = 0;
        // Lets waiting window messages through.
        virtual void Pump() = 0;
        virtual bool IsCancelled() const = 0;
    };
    static constexpr int kWholeRange = 10000;

    CWordIndexProgress(IBar& bar, int cases, bool wholeRange = true)
        : m_bar(bar), m_nCases(cases), m_bWholeRange(wholeRange) {}

    // The bar position of the whole build: each finished case fills 10000 / cases, the current
    // one its share of the phase (whole-number divisions as the window always did). No share
    // for a build of no cases or a phase whose range is empty.
    static int BarPosition(int caseIndex, int cases, int position, int low, int high);

    // The name put before every status line. Setting the name of the next case finishes the
    // one before: the build of repository cases names each case as it starts it.
    void SetCaseName(const std::string& name);
    const std::string& CaseName() const { return m_strCaseName; }
    void NextCase() { ++m_nCaseIndex; }
    int CaseIndex() const { return m_nCaseIndex; }

    // CBuildProgress: the phase range, the position within the phase, the status line.
    void Start(int low, int high) override;
    void Step(int phasePosition, int overallPosition, bool& cancelled) override;
    void SetStatus(const std::string& text) override;
    void SetDetail(const std::string& text) override;

private:
    IBar& m_bar;
    std::string m_strCaseName;
    bool m_bNamed = false;
    int m_nCases;
    int m_nCaseIndex = 0;
    int m_nLow = 0, m_nHigh = 0;
    bool m_bWholeRange;
};
