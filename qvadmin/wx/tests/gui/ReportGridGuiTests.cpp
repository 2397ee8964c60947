// The selection grids' pieces on the screen: the five check-state pictures drawn in the theme
// and taken from the shipped strip, shown in a grid host with a check column whose click
// toggles only inside the box, and rows one line high. Saves a screenshot.
#include "qvadmin/wx/base/CCheckStateIconRef.h"
#include "qvadmin/wx/base/CQvReportGrid.h"

#include "fileutil/wx/WxUIServices.h"
#include "qvadmin/wx/tests/gui/AdminFrameTest.h"

#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/sizer.h>

namespace {
const std::string kArtifacts = TAVREL_TEST_ARTIFACTS;
auto* const g_wx = guitest::WxEnvironment::Register();

// The colour of the picture's pixel, drawn on white.
wxColour PixelOn(wxImageList& list, int index, int x, int y)
{
    wxBitmap bitmap(17, 16);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        list.Draw(index, dc, 0, 0, wxIMAGELIST_DRAW_TRANSPARENT);
    }
    const wxImage image = bitmap.ConvertToImage();
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

using ReportGridGui = AdminFrameTest<CWxUIServices>;

} // namespace

TEST_F(ReportGridGui, CheckPicturesInAGridHost)
{
    CCheckStateIconRef themed, shipped;
    ASSERT_TRUE(themed.Initialize(m_frame));
    EXPECT_TRUE(themed.IsThemed());
    ASSERT_TRUE(shipped.Initialize(nullptr));
    EXPECT_FALSE(shipped.IsThemed());
    for (CCheckStateIconRef* list : {&themed, &shipped}) {
        ASSERT_EQ(list->GetImageCount(), CCheckStateIconRef::kCount);
        int width = 0, height = 0;
        list->GetSize(0, width, height);
        EXPECT_EQ(width, 17);
        EXPECT_EQ(height, 16);
        // The green ground is transparent; the empty picture shows nothing.
        EXPECT_EQ(PixelOn(*list, CCheckStateIconRef::eEmpty, 8, 8).GetAsString(wxC2S_HTML_SYNTAX), "#FFFFFF")
            << list->IsThemed();
        EXPECT_EQ(PixelOn(*list, CCheckStateIconRef::eChecked, 16, 8).GetAsString(wxC2S_HTML_SYNTAX), "#FFFFFF")
            << list->IsThemed();
        // A checked box differs from an unchecked one.
        bool differs = false;
        for (int y = 0; y < 16 && !differs; ++y)
            for (int x = 0; x < 17 && !differs; ++x)
                differs = PixelOn(*list, CCheckStateIconRef::eChecked, x, y) !=
                          PixelOn(*list, CCheckStateIconRef::eUnchecked, x, y);
        EXPECT_TRUE(differs);
    }

    auto* grid = new CQvReportGrid(m_frame, wxID_ANY);
    grid->CreateGrid(5, 4);
    grid->SetColLabelValue(0, "");
    grid->SetColLabelValue(1, "Theme");
    grid->SetColLabelValue(2, "Shipped");
    grid->SetColLabelValue(3, "Case Name");
    grid->SetCheckColumn(0);
    for (int col : {1, 2}) {
        auto* attr = new wxGridCellAttr;
        attr->SetRenderer(new CQvGridIconRenderer(col == 1 ? &themed : &shipped, CQvReportPaintManager::eAlignCenter));
        grid->SetColAttr(col, attr);
    }
    static const char* const kNames[] = {"empty", "unchecked", "checked", "mixed", "unchecked, disabled"};
    for (int row = 0; row < 5; ++row) {
        grid->SetCellValue(row, 0, row % 2 ? "1" : "0");
        grid->SetCellValue(row, 1, std::to_string(row));
        grid->SetCellValue(row, 2, std::to_string(row));
        grid->SetCellValue(row, 3, wxString(kNames[row]) + "\nwith a second line that would wrap");
    }
    grid->SetColSize(3, 260);
    grid->ApplyRowHeights();
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(grid, 1, wxEXPAND | wxALL, 8);
    m_frame->SetSizer(sizer);
    m_frame->Layout();
    guitest::Settle();

    // One line high, whatever the text holds.
    const int line = grid->PaintManager().GetLineHeight() + 1;
    for (int row = 0; row < 5; ++row)
        EXPECT_EQ(grid->GetRowSize(row), line) << row;

    // A click toggles only inside the box at the top of the cell.
    const wxRect cell = grid->CellToRect(0, 0);
    // The toolkit gives the position in the grid's own coordinates, the labels included.
    auto click = [&](int x, int y) {
        const wxPoint at = grid->ScreenToClient(grid->GetGridWindow()->ClientToScreen(wxPoint(x, y)));
        wxGridEvent event(grid->GetId(), wxEVT_GRID_CELL_LEFT_CLICK, grid, 0, 0, at.x, at.y);
        grid->GetEventHandler()->ProcessEvent(event);
        return grid->GetCellValue(0, 0);
    };
    const int middle = cell.x + cell.width / 2;
    EXPECT_EQ(click(cell.x + 1, cell.y + 2), "0");
    EXPECT_EQ(click(middle, cell.y + 4), "1");
    EXPECT_EQ(click(middle, cell.y + 4), "0");
    guitest::Settle();
    EXPECT_FALSE(guitest::SaveScreenshot(m_frame, kArtifacts, "report-grid-check-pictures").empty());
    grid->Destroy(); // before the picture lists go
}
