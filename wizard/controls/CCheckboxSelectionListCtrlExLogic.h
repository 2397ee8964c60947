#pragma once
// The check-box list the wizard pages place: column 0 is the check column ("Selected", 20
// pixels) with a tri-state box in its header that shows whether all, none or some rows are
// ticked and ticks or clears all rows when clicked; the other columns are built from a count,
// labels and width fractions of the client width; column 1 may start with a colour swatch,
// and every row is drawn in its own text colour (its item data). Header clicks on other
// columns sort by them.
#include "wizard/controls/CSortableCheckboxSelectionListCtrlLogic.h"

#include <cstdint>
#include <string>
#include <vector>

// The tri-state box of the check column's header.
class CCheckboxHeaderLogic {
public:
    enum : int { kAll = 0, kNone = 1, kMixed = 2 };
    int CheckItem() const { return m_nCheckItem; }
    void SetCheckItem(int item) { m_nCheckItem = item; }
    int State() const { return m_nState; }
    void SetState(int state) { m_nState = state; }
    bool IsDisabled() const { return m_bDisabled; }
    void SetDisabled(bool disabled) { m_bDisabled = disabled; }

private:
    int m_nCheckItem = 0;
    int m_nState = kNone;
    bool m_bDisabled = false;
};

class CCheckboxSelectionListCtrlExLogic : public CSortableCheckboxSelectionListCtrlLogic {
public:
    static constexpr int kCheckColumnWidth = 20;
    static constexpr const char* kCheckColumnLabel = "Selected";
    // The swatch's place in column 1's cell and where the text starts after it.
    static constexpr int kSwatchLeft = 7, kSwatchSize = 12, kSwatchTextLeft = 28;
    // A colour as the rows keep it in their item data: 0x00BBGGRR.
    using COLORREF = uint32_t;

    CCheckboxSelectionListCtrlExLogic(bool sortable, int columnCount);

    bool IsNoneSelected() const override;
    bool SelectItem(int row, bool select) override;
    void SetItemIndeterminate(int row) override;
    int SelectAll() override;
    void DeselectAll() override;
    void SetReadOnly(bool on) override;
    STextCell TextCell(int row, int column) const override;

    virtual bool IsAllSelected() const;
    // Builds the columns for a list of that client width; false (and the error logged) when the
    // list has no header.
    virtual bool SetupControl(int clientWidth, bool hasHeader = true);
    virtual COLORREF GetItemColor(int row, int column) const;
    // The hatch pattern of a row's swatch: −1 solid, 0 … 5 the hatch codes.
    virtual int GetItemPattern(int row) const;
    virtual int GetHeaderCheckState() const;
    virtual void NotifyAllChanged(bool selected);

    void SetColumnCount(int count);
    void ResetColumns();
    void SetColumnLabel(const std::string& label, int column);
    // Inserts a row (setting the columns up first when needed) with column 1's text and
    // image; answers its index, −1 when it could not be added.
    int InsertRow(int row, const std::string& text, bool flag, intptr_t data, int image, int clientWidth);

    // A click on a header item; button 0 is the left one.
    void OnHeaderClick(int column, int button);

    const CCheckboxHeaderLogic& Header() const { return m_header; }
    bool ShowsSwatches() const { return m_bShowSwatches; }
    void SetShowSwatches(bool on);
    bool IsSetUp() const { return m_bSetUp; }
    int RequestedColumns() const { return m_nRequestedColumns; }
    const std::vector<float>& WidthFractions() const { return m_vecFractions; }
    const std::vector<std::string>& ColumnLabels() const { return m_vecLabels; }

protected:
    // The labels the next set-up gives the columns; a derived list may keep fewer than columns.
    std::vector<std::string>& Labels() { return m_vecLabels; }

private:
    void UpdateHeader();

    std::vector<std::string> m_vecLabels;
    std::vector<float> m_vecFractions;
    CCheckboxHeaderLogic m_header;
    bool m_bShowSwatches = false;
    bool m_bSetUp = false;
    int m_nRequestedColumns = -1;
};
