#pragma once
// What the import dialogs show and answer, apart from their windows: the progress dialog's
// texts and its cancel, and the question dialog's heading, button labels, default and focus and
// the answers of its buttons.
#include <cstdint>
#include <string>

class CImportProgressLogic {
public:
    struct Texts {
        std::string page, line, pagesFound, withoutNumbers;
    };

    // The file path, starting page and lines per page as the dialog shows them.
    void SetFile(const std::string& path, int startingPage, int linesPerPage);
    // False once Cancel was pressed: the dialog then ends. The first call fixes the bar's range.
    bool Update(int page, int line, int pagesFound, int pagesWithoutLineNumbers, uint32_t position, uint32_t total);
    void Cancel() { m_cancelled = true; }
    bool IsCancelled() const { return m_cancelled; }

    const std::string& Path() const { return m_path; }
    const std::string& StartingPage() const { return m_startingPage; }
    const std::string& LinesPerPage() const { return m_linesPerPage; }
    const Texts& Current() const { return m_texts; }
    bool RangeSet() const { return m_rangeSet; }
    uint32_t Range() const { return m_range; }
    uint32_t Position() const { return m_position; }

private:
    std::string m_path, m_startingPage, m_linesPerPage;
    Texts m_texts;
    bool m_cancelled = false;
    bool m_rangeSet = false;
    uint32_t m_range = 0;
    uint32_t m_position = 0;
};

class CImportQueryLogic {
public:
    enum Button { None = 0, Ignore = 1, Second = 2 };
    // Dialog results.
    enum Result { ResultIgnore = 1, ResultSecond = 2, ResultCancelImport = 3 };

    CImportQueryLogic(int lastPageNumber, std::string message, uint32_t flags);

    // String 3310 before any page was completed, else 3311 with the last page number.
    std::string Heading() const;
    const std::string& Message() const { return m_message; }
    std::string SecondLabel() const;
    Button DefaultButton() const;
    Button FocusButton() const;

    // The answer each way out gives, and the dialog's result.
    int OnIgnore(int& answer) const;
    // The second button, Escape and closing the window.
    int OnSecond(int& answer) const;
    int OnCancelImport() const { return ResultCancelImport; }

private:
    int m_lastPageNumber;
    std::string m_message;
    uint32_t m_flags;
};
