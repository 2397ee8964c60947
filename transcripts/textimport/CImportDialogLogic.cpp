/*
 * Holds the state and choices behind the import dialogs as plain strings, flags and numbers. The
 * progress half turns counters into text on each update and reports whether the import may go on.
 * The question half derives labels, default and focus from its flags, and its button handlers
 * write a PA_ answer and return the dialog's own result code.
 */
#include "transcripts/textimport/CImportDialogLogic.h"
#include "fileutil/files/XErrHandler.h"
#include "transcripts/textimport/CBaseTXPreParser.h"

void CImportProgressLogic::SetFile(const std::string& path, int startingPage, int linesPerPage)
{
    m_path = path;
    m_startingPage = std::to_string(startingPage);
    m_linesPerPage = std::to_string(linesPerPage);
}

bool CImportProgressLogic::Update(int page, int line, int pagesFound, int pagesWithoutLineNumbers, uint32_t position,
                                  uint32_t total)
{
    m_texts.page = std::to_string(page);
    m_texts.line = std::to_string(line);
    m_texts.pagesFound = std::to_string(pagesFound);
    m_texts.withoutNumbers = std::to_string(pagesWithoutLineNumbers);
    // Later totals are ignored, so the bar keeps one scale: with a range of 1000, a position of
    // 1200 becomes 1000.
    if (!m_rangeSet) {
        m_range = total;
        m_rangeSet = true;
    }
    m_position = position > m_range ? m_range : position;
    return !m_cancelled;
}

CImportQueryLogic::CImportQueryLogic(int lastPageNumber, std::string message, uint32_t flags)
    : m_lastPageNumber(lastPageNumber), m_message(std::move(message)), m_flags(flags)
{
}

std::string CImportQueryLogic::Heading() const
{
    std::string text;
    if (m_lastPageNumber <= 0) {
        XLoadResString(text, 3310);
        return text;
    }
    XLoadResString(text, 3311);
    size_t at = text.find("%1");
    if (at != std::string::npos)
        text.replace(at, 2, std::to_string(m_lastPageNumber));
    return text;
}

// Tests the same flag as OnSecond, so label and answer must change together.
std::string CImportQueryLogic::SecondLabel() const
{
    return (m_flags & PQ_OVERRIDE) ? "&Override" : "&Discard Page";
}

CImportQueryLogic::Button CImportQueryLogic::DefaultButton() const
{
    // Ignore wins over the other default bits: 0x30 gives Ignore, 0x50 gives Second.
    if (m_flags & PQ_DEFAULT_IGNORE)
        return Ignore;
    if (m_flags & (PQ_DEFAULT_DISCARD | PQ_DEFAULT_OVERRIDE))
        return Second;
    return None;
}

CImportQueryLogic::Button CImportQueryLogic::FocusButton() const
{
    Button b = DefaultButton();
    return b == None ? Ignore : b;
}

int CImportQueryLogic::OnIgnore(int& answer) const
{
    answer = PA_IGNORE;
    return ResultIgnore;
}

int CImportQueryLogic::OnSecond(int& answer) const
{
    answer = (m_flags & PQ_OVERRIDE) ? PA_OVERRIDE : PA_DISCARD;
    return ResultSecond;
}
