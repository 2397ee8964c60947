// The wizard controls on a private X server with a window manager, driven by real keys and
// mouse clicks: the check-box list with swatches and its header box, a three-page wizard
// walked both ways, the name box with its pop-up, and a dialog made read-only. Saves
// screenshots.
#include "wizard/wx/controls/CCharacterNameComboBox.h"
#include "wizard/wx/controls/CCheckboxSelectionListCtrlEx.h"
#include "wizard/wx/sheet/CQVWizardSheet.h"
#include "wizard/wx/controls/MakeDialogReadOnly.h"
#include "wizard/wx/controls/WizardEvents.h"
#include "wizard/wx/tests/gui/XDriver.h"

#include "fileutil/wx/tests/support/GuiTestSupport.h"
#include "platform/registry/tests/TempHome.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <vector>

namespace {
// The folder passed to each SaveScreenshot call below; the macro has to be defined by the build.
const std::string kArtifacts = TAVREL_TEST_ARTIFACTS;
// Registered during static initialisation, before any test body runs. The pointer is not used
// again here; the fixture asks WxEnvironment::Ok() for the outcome instead.
auto* const g_wx = guitest::WxEnvironment::Register();

class WizardControlsGui : public ::testing::Test {
protected:
    // Runs before each test. A failed ASSERT here is fatal, so GoogleTest skips the test body and
    // no test drives windows without a display or a window manager.
    void SetUp() override
    {
        ASSERT_TRUE(guitest::WxEnvironment::Ok()) << "Xvfb or the toolkit did not start";
        ASSERT_TRUE(xdriver::StartWindowManager()) << "openbox did not start";
    }
    // As a fixture member it is built anew for each test and lives until the test body and
    // TearDown are over.
    TempHome m_home;
};

// A row's colour as the list keeps it (0x00BBGGRR).
constexpr intptr_t Rgb(int r, int g, int b) { return intptr_t(r | (g << 8) | (b << 16)); }

TEST_F(WizardControlsGui, ListWithSwatchesAndHeaderBox)
{
    // Created on the heap because a wxFrame is released through Destroy(), which the end of the
    // test calls.
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Check List Host", wxPoint(40, 40), wxSize(520, 300));
    auto* list = new CCheckboxSelectionListCtrlEx(frame, 7001, true, 3);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(list, 1, wxEXPAND | wxALL, 8);
    frame->SetSizer(sizer);
    frame->Show();
    guitest::Settle(300);

    // Both vectors keep the event's GetInt() and GetExtraLong(). For a change that is the row and
    // its new tick, so {3, 1} means row 3 was ticked, and row -1 stands for all rows. For a double
    // click it is the row and the column.
    std::vector<std::pair<int, long>> changes, doubles;
    int clicks = 0;
    frame->Bind(EVT_CSN_SELECTIONCHANGED, [&](wxCommandEvent& e) { changes.emplace_back(e.GetInt(), e.GetExtraLong()); });
    frame->Bind(EVT_CHECKLIST_CLICKED, [&](wxCommandEvent&) { ++clicks; });
    frame->Bind(EVT_CHECKLIST_DBLCLK, [&](wxCommandEvent& e) { doubles.emplace_back(e.GetInt(), e.GetExtraLong()); });

    list->ResetColumns();
    list->SetColumnLabel("Transcript", 1);
    list->SetColumnLabel("Witness", 2);
    list->SetShowSwatches(true);
    const struct {
        const char* name;
        const char* witness;
        intptr_t colour;
    } rows[] = {
        {"Deposition of Smith & Sons", "J. Smith", Rgb(200, 30, 30)},
        {"Hearing, day 2", "A. Baker", Rgb(30, 120, 30)},
        {"Arbitration", "C. Diaz", Rgb(30, 60, 200)},
        {"Trial, morning session", "E. Fox", Rgb(150, 90, 0)},
    };
    for (const auto& row : rows) {
        // Passing the current count as the position appends the row, unticked. The returned index
        // is what the witness text in column 2 must be attached to. The first colour, Rgb(200, 30,
        // 30), is stored as 0x001E1EC8.
        const int index = list->InsertRow(list->GetItemCount(), wxString::FromUTF8(row.name), false, row.colour);
        list->Logic().SetItemText(index, 2, row.witness);
    }
    // Column 2 by hand, narrower, so that all three fit the screenshot.
    list->Logic().SetColumnWidth(1, 260);
    list->Logic().SetColumnWidth(2, 150);
    EXPECT_EQ(list->Logic().GetItemText(0, 1), "Deposition of Smith & Sons") << "one ampersand, shown as it is";
    // The window has to be active before the simulated clicks and keys, so each scenario in this
    // file begins its input this way.
    ASSERT_TRUE(xdriver::Activate(frame));

    // Tick rows 1 and 3 by clicking their check cells.
    for (int row : {1, 3}) {
        // Positions are asked from the list rather than computed, so they hold for any row height.
        // Ten pixels in from the left falls in the check column; half the height hits the middle
        // of the row.
        wxRect rect;
        ASSERT_TRUE(list->GetItemRect(row, rect));
        ASSERT_TRUE(xdriver::Click(list, wxPoint(rect.x + 10, rect.y + rect.height / 2)));
    }
    // Comparing the whole vector also proves that one click sends exactly one change and that
    // filling the list left nothing in it. With two of four rows ticked the header must be mixed,
    // not full or empty.
    EXPECT_EQ(changes, (std::vector<std::pair<int, long>>{{1, 1}, {3, 1}}));
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(list->Logic().Header().State(), CCheckboxHeaderLogic::kMixed);
    EXPECT_EQ(list->HeaderImage(), CCheckboxSelectionListCtrlEx::kImgMixed);
    EXPECT_FALSE(guitest::SaveScreenshot(frame, kArtifacts, "wizard-checklist-mixed").empty());

    // The mixed header box clears all rows with one notification; a second click ticks all.
    changes.clear();
    // The header takes clicks in the list's own coordinates: y = 8 is inside the header strip, and
    // x = 10 is over the check column, as it was for the rows.
    ASSERT_TRUE(xdriver::Click(list, wxPoint(10, 8)));
    EXPECT_EQ(changes, (std::vector<std::pair<int, long>>{{-1, 0}}));
    EXPECT_TRUE(list->Logic().IsNoneSelected());
    ASSERT_TRUE(xdriver::Click(list, wxPoint(10, 8)));
    EXPECT_EQ(changes.back(), (std::pair<int, long>{-1, 1}));
    EXPECT_TRUE(list->Logic().IsAllSelected());

    // Column 1's header sorts by name; a double click on a name tells the parent its cell.
    list->Logic().SelectItem(0, false);
    // x = 100 lies over column 1, so this click sorts instead of ticking. The order becomes
    // Arbitration, Deposition, Hearing, Trial.
    ASSERT_TRUE(xdriver::Click(list, wxPoint(100, 8)));
    EXPECT_EQ(list->Logic().GetItemText(0, 1), "Arbitration");
    EXPECT_EQ(list->Logic().SortColumn(), 1);
    wxRect rect;
    ASSERT_TRUE(list->GetItemRect(2, rect));
    // The last argument asks for a double click. The expected {2, 1} is the row as displayed after
    // sorting, "Hearing, day 2", and the name column.
    ASSERT_TRUE(xdriver::Click(list, wxPoint(rect.x + 120, rect.y + rect.height / 2), true));
    ASSERT_FALSE(doubles.empty());
    EXPECT_EQ(doubles.back(), (std::pair<int, long>{2, 1}));
    EXPECT_FALSE(guitest::SaveScreenshot(frame, kArtifacts, "wizard-checklist-sorted").empty());

    // Read-only: clicks move the focused row only; the header box is dimmed and ignored.
    list->SetReadOnly(true);
    changes.clear();
    ASSERT_TRUE(list->GetItemRect(1, rect));
    ASSERT_TRUE(xdriver::Click(list, wxPoint(rect.x + 10, rect.y + rect.height / 2)));
    ASSERT_TRUE(xdriver::Click(list, wxPoint(10, 8)));
    EXPECT_TRUE(changes.empty());
    // Read after both clicks, so it shows that the row click moved the focus to row 1 and that the
    // header click did not move it away.
    EXPECT_EQ(list->Logic().GetFocusedItem(), 1);
    EXPECT_EQ(list->HeaderImage(), CCheckboxSelectionListCtrlEx::kImgMixed + CCheckboxSelectionListCtrlEx::kImgDimOffset);
    EXPECT_FALSE(guitest::SaveScreenshot(frame, kArtifacts, "wizard-checklist-readonly").empty());
    // Destroy() only queues a frame for deletion. The pause lets that happen while the vectors and
    // the counter that the bound lambdas refer to still exist.
    frame->Destroy();
    guitest::Settle(100);
}

// A page with one text field; its hooks are recorded.
class CNotePage : public CQVWizardPageLogic {
public:
    // The log is held by reference, so the vector must outlive the page. The test declares it
    // before the sheet logic and the wizard, and so it is destroyed after them.
    CNotePage(unsigned id, std::vector<std::string>& log, bool last)
        : CQVWizardPageLogic(id, true), m_log(log), m_bLast(last)
    {
    }
    // Sets the buttons anew at each activation: Back is off only on page 100, and the last page
    // offers Finish where the others offer Next. The " back" suffix appears only if
    // IsEnteredBackwards() is true at this moment; the expected log contains none, even after Back
    // was pressed.
    void OnPageActivated() override
    {
        m_log.push_back("active " + std::to_string(TemplateId()) + (IsEnteredBackwards() ? " back" : ""));
        EnableBack(TemplateId() != 100);
        if (m_bLast)
            EnableFinish(true);
        else
            EnableNext(true);
    }
    // Returns true to let the step back go on. The expected log puts this entry before the page's
    // "active" entry, and moving forward never adds one.
    bool OnSetActiveBackward() override
    {
        m_log.push_back("backward " + std::to_string(TemplateId()));
        return true;
    }
    void OnHelp() override { m_log.push_back("help " + std::to_string(TemplateId())); }

private:
    std::vector<std::string>& m_log;
    bool m_bLast;
};

// The controls are children of the panel and are deleted with it; the page logic is handed to the
// base class as a shared pointer.
class CNotePanel : public CQVWizardPage {
public:
    CNotePanel(wxWindow* book, std::shared_ptr<CQVWizardPageLogic> logic, const char* label)
        : CQVWizardPage(book, std::move(logic))
    {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(new wxStaticText(this, wxID_ANY, label), 0, wxBOTTOM, 6);
        sizer->Add(new wxTextCtrl(this, wxID_ANY), 0, wxEXPAND);
        SetSizer(sizer);
    }
};

TEST_F(WizardControlsGui, ThreePageWizardWalkedBothWays)
{
    // The whole walk runs twice, once with the Help button and once with the context help button.
    // SCOPED_TRACE adds the flag to failure messages, since both rounds share the same lines.
    for (bool contextHelp : {false, true}) {
        SCOPED_TRACE(contextHelp);
        std::vector<std::string> log;
        CQVWizardSheetLogic sheet(nullptr, contextHelp);
        int result = 0;
        {
            // The inner scope destroys the wizard before the sheet logic it refers to and before
            // the log is compared.
            CQVWizardSheet wizard(nullptr, contextHelp ? "Context Help Wizard" : "Load File Wizard", sheet);
            const char* labels[] = {"Load file to import:", "Field delimiter:", "Fields to import:"};
            for (int i = 0; i < 3; ++i) {
                // Gives template ids 100, 200 and 300, the numbers seen in the log, and marks the
                // third page as last. The header titles become "Step 1" to "Step 3"; the cast to
                // char there is needed because '1' + i is an int.
                auto logic = std::make_shared<CNotePage>(100u * unsigned(i + 1), log, i == 2);
                wizard.AddPage(new CNotePanel(wizard.Book(), logic, labels[i]), labels[i], 5000u + unsigned(i));
                sheet.Model().SetHeader(size_t(i), std::string("Step ") + char('1' + i),
                                        "Choose what the import reads.");
            }
            // Must be set up before Run(), which blocks until the wizard closes; the lambda does
            // its work while the modal loop is running. An ASSERT that fails inside it leaves only
            // the lambda, not the test.
            guitest::WhenModal([&] {
                ASSERT_TRUE(xdriver::Activate(&wizard));
                EXPECT_EQ(wizard.HelpButton()->IsShown(), !contextHelp);
                EXPECT_EQ(wizard.ContextHelpButton() != nullptr, contextHelp);
                const wxRect back = wizard.BackButton()->GetScreenRect();
                const wxRect next = wizard.NextButton()->GetScreenRect();
                const wxRect cancel = wizard.CancelButton()->GetScreenRect();
                EXPECT_EQ(next.x, back.x + back.width) << "Next directly right of Back";
                EXPECT_EQ(cancel.x, next.x + next.width + 10);
                if (!contextHelp) {
                    const wxRect help = wizard.HelpButton()->GetScreenRect();
                    EXPECT_EQ(back.x - (help.x + help.width), 10) << "Help 10 px left of Back";
                }
                EXPECT_FALSE(guitest::SaveScreenshot(&wizard, kArtifacts,
                                                     contextHelp ? "wizard-sheet-context-help" : "wizard-sheet-first")
                                 .empty());
                // Next by the mouse, Next by Enter (the default button), Back by the mouse.
                ASSERT_TRUE(xdriver::ClickCentre(wizard.NextButton()));
                EXPECT_EQ(sheet.Model().Current(), 1);
                ASSERT_TRUE(xdriver::Key("Return"));
                EXPECT_EQ(sheet.Model().Current(), 2);
                EXPECT_TRUE(wizard.FinishButton()->IsShown());
                EXPECT_FALSE(wizard.NextButton()->IsShown());
                // Finish replaces Next in the same place; the hidden Next button still reports its
                // position, so the two can be compared.
                EXPECT_EQ(wizard.FinishButton()->GetPosition(), wizard.NextButton()->GetPosition());
                if (!contextHelp) {
                    EXPECT_FALSE(guitest::SaveScreenshot(&wizard, kArtifacts, "wizard-sheet-last").empty());
                }
                ASSERT_TRUE(xdriver::ClickCentre(wizard.BackButton()));
                EXPECT_EQ(sheet.Model().Current(), 1);
                // Pressed on the middle page, so it must reach that page's OnHelp and log "help
                // 200".
                ASSERT_TRUE(xdriver::Key("F1"));
                ASSERT_TRUE(xdriver::ClickCentre(wizard.BackButton()));
                EXPECT_EQ(sheet.Model().Current(), 0);
                ASSERT_TRUE(xdriver::ClickCentre(wizard.NextButton()));
                ASSERT_TRUE(xdriver::ClickCentre(wizard.NextButton()));
                ASSERT_TRUE(xdriver::ClickCentre(wizard.FinishButton()));
                // wxID_ABORT differs from the wxID_OK expected below, so a lost click shows up as
                // a failed check rather than a loop that never ends.
                if (wizard.IsModal())
                    wizard.EndModal(wxID_ABORT); // the Finish click did not reach it
            });
            result = wizard.Run();
        }
        EXPECT_EQ(result, wxID_OK);
        EXPECT_EQ(log, (std::vector<std::string>{"active 100", "active 200", "active 300", "backward 200",
                                                 "active 200", "help 200", "backward 100", "active 100",
                                                 "active 200", "active 300"}));
    }
}

TEST_F(WizardControlsGui, NameBoxWithItsPopup)
{
    // One dialog object serves both modal runs below, so the second starts with the text the first
    // left in the controls.
    wxDialog dialog(nullptr, wxID_ANY, "Document Properties", wxPoint(60, 60), wxSize(420, 330));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(&dialog, wxID_ANY, "&Author:"), 0, wxALL, 6);
    auto* author = new CCharacterNameComboBox(&dialog, 4014);
    sizer->Add(author, 0, wxEXPAND | wxLEFT | wxRIGHT, 6);
    sizer->Add(new wxStaticText(&dialog, wxID_ANY, "File name:"), 0, wxALL, 6);
    auto* file = new CComboBoxEditEx(&dialog, 4015);
    file->Logic().SetFileNameFilter(true);
    sizer->Add(file, 0, wxEXPAND | wxLEFT | wxRIGHT, 6);
    sizer->AddStretchSpacer();
    auto* ok = new wxButton(&dialog, wxID_OK, "OK");
    sizer->Add(ok, 0, wxALIGN_RIGHT | wxALL, 6);
    sizer->Add(new wxButton(&dialog, wxID_CANCEL, "Cancel"), 0, wxALIGN_RIGHT | wxALL, 6);
    dialog.SetSizer(sizer);
    std::vector<CCharacterNameComboBoxLogic::NameItem> names;
    for (const char* name : {"Smith, John", "Smithers, Ann", "smith, Carol", "Smithson, Dale", "Smitty, Ed",
                             "Smit, Frank", "Smiley, Gus", "Smith-Jones, Hal", "Baker, Ida"})
        names.emplace_back(long(names.size() + 1), name);
    author->AddItems(names, true);

    int popupRows = 0, popupHeight = 0;
    bool firstDone = false;
    std::string afterDown, afterEscape;
    guitest::WhenModal([&] {
        ASSERT_TRUE(xdriver::Activate(&dialog));
        ASSERT_TRUE(xdriver::Click(author, wxPoint(20, author->GetSize().y / 2)));
        ASSERT_TRUE(xdriver::Type("smi"));
        // Checked with ASSERT because the following lines dereference the pop-up.
        ASSERT_NE(author->Popup(), nullptr);
        EXPECT_TRUE(author->Popup()->IsShown());
        popupRows = author->Logic().PopupRows();
        popupHeight = author->PopupList()->GetSize().y;
        // All names but "Baker, Ida" begin with "smi" when case is ignored, "smith, Carol"
        // included. The pop-up is only seven rows high for these eight matches, as checked after
        // the dialog closes.
        EXPECT_EQ(author->Logic().MatchCount(), 8);
        EXPECT_EQ(author->Popup()->GetScreenPosition(),
                  author->ClientToScreen(wxPoint(0, author->GetSize().y))) << "directly below the box";
        EXPECT_FALSE(guitest::SaveScreenshot(&dialog, kArtifacts, "wizard-namebox-popup").empty());
        ASSERT_TRUE(xdriver::Key("Up"));
        afterDown = author->GetValue().utf8_string();
        // With the pop-up open, Escape closes it and empties the field, but leaves the dialog
        // running for the steps that follow.
        ASSERT_TRUE(xdriver::Key("Escape"));
        afterEscape = author->GetValue().utf8_string();
        EXPECT_FALSE(author->Popup()->IsShown());
        // The filter of the file name box: a, dot, b, dot, c.
        ASSERT_TRUE(xdriver::Click(file, wxPoint(20, file->GetSize().y / 2)));
        ASSERT_TRUE(xdriver::Type("a.b.c"));
        // The first dot is kept and the second is dropped as it is typed.
        EXPECT_EQ(file->GetValue(), "a.bc");
        // Clicking the emptied box must not open the pop-up, or the next Escape would be used up
        // by it instead of cancelling the dialog.
        ASSERT_TRUE(xdriver::Click(author, wxPoint(20, author->GetSize().y / 2)));
        EXPECT_FALSE(author->Popup()->IsShown());
        ASSERT_TRUE(xdriver::Key("Escape")); // no pop-up: the dialog is cancelled
        // The cancel is posted: it comes once this call has returned to the dialog's loop; the
        // loop is ended here only when it never came.
        wxTheApp->CallAfter([&] {
            if (!firstDone && dialog.IsModal())
                dialog.EndModal(wxID_ABORT);
        });
    });
    EXPECT_EQ(dialog.ShowModal(), wxID_CANCEL);
    // Tells the posted callback that the first run is over. Were it to run late, during the second
    // ShowModal(), IsModal() alone would be true again and it would end the wrong run.
    firstDone = true;
    EXPECT_EQ(popupRows, 7);
    EXPECT_EQ(popupHeight, 7 * author->ItemHeight());
    EXPECT_EQ(afterDown, author->Logic().PopupEntries().back()) << "Up on the first entry goes to the last";
    EXPECT_EQ(afterEscape, "");

    // Enter in the field before OK presses OK.
    guitest::WhenModal([&] {
        ASSERT_TRUE(xdriver::Activate(&dialog));
        ASSERT_TRUE(xdriver::Click(file, wxPoint(20, file->GetSize().y / 2)));
        ASSERT_TRUE(xdriver::Type("notes"));
        ASSERT_TRUE(xdriver::Key("Return"));
        if (dialog.IsModal())
            dialog.EndModal(wxID_ABORT);
    });
    EXPECT_EQ(dialog.ShowModal(), wxID_OK);
}

TEST_F(WizardControlsGui, DialogMadeReadOnly)
{
    wxDialog dialog(nullptr, wxID_ANY, "Research Properties", wxPoint(80, 80), wxSize(380, 260));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* label = new wxStaticText(&dialog, wxID_ANY, "&Name:");
    auto* name = new wxTextCtrl(&dialog, wxID_ANY, "Expert report");
    auto* author = new CCharacterNameComboBox(&dialog, 4014);
    author->AddItems({{1, "Smith, John"}}, false);
    auto* ok = new wxButton(&dialog, wxID_OK, "OK");
    auto* cancel = new wxButton(&dialog, wxID_CANCEL, "Cancel");
    auto* help = new wxButton(&dialog, wxID_HELP, "&Help");
    // The element type is spelled out because the pointers have different classes, from which no
    // common list type can be deduced.
    for (wxWindow* w : std::initializer_list<wxWindow*>{label, name, author})
        sizer->Add(w, 0, wxEXPAND | wxALL, 6);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    for (wxWindow* w : std::initializer_list<wxWindow*>{ok, cancel, help})
        buttons->Add(w, 0, wxALL, 6);
    sizer->Add(buttons, 0, wxALIGN_RIGHT);
    dialog.SetSizer(sizer);
    // Called once all controls are in place. Without a keep list it disables the inputs and OK,
    // leaves Cancel and Help usable, removes the mnemonic from the label and marks the title.
    MakeDialogReadOnly(&dialog);
    EXPECT_EQ(label->GetLabel(), "Name:");
    EXPECT_FALSE(name->IsEnabled());
    EXPECT_FALSE(author->IsEnabled());
    EXPECT_FALSE(ok->IsEnabled());
    EXPECT_TRUE(cancel->IsEnabled());
    EXPECT_TRUE(help->IsEnabled());
    EXPECT_EQ(dialog.GetTitle(), "Research Properties (Read-Only)");

    int okPresses = 0;
    ok->Bind(wxEVT_BUTTON, [&](wxCommandEvent& e) {
        ++okPresses;
        // Lets the event go on to the dialog's own handling, so that counting a press would not
        // also swallow it.
        e.Skip();
    });
    guitest::WhenModal([&] {
        ASSERT_TRUE(xdriver::Activate(&dialog));
        EXPECT_FALSE(guitest::SaveScreenshot(&dialog, kArtifacts, "wizard-readonly-dialog").empty());
        ASSERT_TRUE(xdriver::ClickCentre(ok)); // disabled: nothing happens
        EXPECT_TRUE(dialog.IsModal());
        ASSERT_TRUE(xdriver::ClickCentre(cancel));
        if (dialog.IsModal())
            dialog.EndModal(wxID_ABORT);
    });
    EXPECT_EQ(dialog.ShowModal(), wxID_CANCEL);
    EXPECT_EQ(okPresses, 0);

    // Kept controls stay; a second pass appends the suffix again.
    wxDialog again(nullptr, wxID_ANY, "Document Properties");
    auto* kept = new wxButton(&again, wxID_OK, "OK");
    // Lists the ids to leave alone. OK is on it here, whereas the dialog above, given no list, had
    // its OK button disabled.
    const std::vector<int> keep = {wxID_OK};
    MakeDialogReadOnly(&again, &keep);
    // Nothing records that a dialog was already treated, so callers that want a single suffix must
    // call this once per dialog.
    MakeDialogReadOnly(&again, &keep);
    EXPECT_TRUE(kept->IsEnabled());
    EXPECT_EQ(again.GetTitle(), "Document Properties (Read-Only) (Read-Only)");
}

} // namespace
