/*
 * Holds a wizard's page list and button state and moves between pages by asking the page logics.
 * Back, Next and GoTo lead to MoveTo, which asks the current page to let go before Activate resets
 * the buttons and offers them to the target page. Button changes and finished moves end in
 * Changed, which stays silent while an activation is under way. Pages are named by their position
 * in m_pages, and m_nCurrent is -1 while none is current.
 */
#include "wizard/sheet/CWizardModel.h"

size_t CWizardModel::AddPage(IWizardPageLogic* logic, const std::string& caption, unsigned helpId, int templateId)
{
    SPage page;
    page.logic = logic;
    page.caption = caption;
    page.helpId = helpId;
    page.templateId = templateId;
    m_pages.push_back(std::move(page));
    return m_pages.size() - 1;
}

void CWizardModel::SetHeader(size_t page, const std::string& title, const std::string& subtitle)
{
    // at throws std::out_of_range for an index past the end, before anything is stored.
    m_pages.at(page).headerTitle = title;
    m_pages.at(page).headerSubtitle = subtitle;
    if (int(page) == m_nCurrent)
        Changed();
}

void CWizardModel::SetSkipped(size_t page, bool skipped) { m_pages.at(page).skipped = skipped; }

bool CWizardModel::RemovePage(size_t page)
{
    if (page >= m_pages.size())
        return false;
    m_pages.erase(m_pages.begin() + long(page));
    // The current index follows its page: with page 3 current, removing page 1 makes it 2, while
    // removing page 4 leaves it alone.
    if (m_nCurrent == int(page))
        m_nCurrent = -1;
    else if (m_nCurrent > int(page))
        --m_nCurrent;
    return true;
}

void CWizardModel::EndWith(EEnd end)
{
    // With any value but Running, the clicks and MoveTo return false until Start sets Running
    // again.
    m_end = end;
    Changed();
}

void CWizardModel::SetDefaultButton(unsigned button)
{
    m_nDefault = button;
    Changed();
}

int CWizardModel::FindTemplate(int templateId) const
{
    // Zero means no number, so it matches no page. With duplicate numbers the lowest index wins.
    for (size_t i = 0; i < m_pages.size(); ++i)
        if (templateId != 0 && m_pages[i].templateId == templateId)
            return int(i);
    return -1;
}

void CWizardModel::Start(size_t page)
{
    m_end = EEnd::Running;
    size_t first = page;
    // Start(0) means the first page that is not skipped: with pages 0 and 1 skipped the search
    // begins at 2.
    if (page == 0)
        while (first < m_pages.size() && m_pages[first].skipped)
            ++first;
    // A page named by the caller is shown even when skipped; refusing pages are passed over.
    for (; first < m_pages.size(); ++first)
        if ((first == page || !m_pages[first].skipped) && Activate(first))
            return;
}

bool CWizardModel::Activate(size_t page)
{
    // The state is saved because the resets below happen before the page is asked, and the page
    // may change the buttons while deciding. The index must be in range; the callers check it.
    struct SState {
        int current;
        unsigned buttons, defaultButton;
        bool navigation, cancel;
        std::string next, finish, cancelText;
    } const before{m_nCurrent, m_nButtons, m_nDefault, m_bNavigation, m_bCancel, m_strNext, m_strFinish, m_strCancel};
    // Set before Target, which counts from the current page. On page 0 the backward search starts
    // at -1 and finds nothing, so kBack stays off.
    m_nCurrent = int(page);
    m_nButtons = kNext | (Target(IWizardPageLogic::kDefault, -1) >= 0 ? kBack : 0u);
    m_nDefault = 0;
    m_bNavigation = true;
    m_bCancel = true;
    m_strNext = kNextText;
    m_strFinish = kFinishText;
    m_strCancel = kCancelText;
    // The window follows once the page has set itself up, not at each button it sets.
    m_bActivating = true;
    IWizardPageLogic* logic = m_pages[page].logic;
    if (logic && !logic->OnQueryActivate(*this)) {
        // Refused: the wizard stays as it was.
        m_nCurrent = before.current;
        m_nButtons = before.buttons;
        m_nDefault = before.defaultButton;
        m_bNavigation = before.navigation;
        m_bCancel = before.cancel;
        m_strNext = before.next;
        m_strFinish = before.finish;
        m_strCancel = before.cancelText;
        m_bActivating = false;
        return false;
    }
    if (logic)
        logic->OnSetActive(*this);
    // Cleared before Changed, which would otherwise drop the one report of this activation.
    m_bActivating = false;
    Changed();
    return true;
}

int CWizardModel::Target(int answer, int step) const
{
    // An unknown template number also gives -1, so the wizard stays where it is.
    if (m_nCurrent < 0 || answer == IWizardPageLogic::kStay)
        return -1;
    if (answer != IWizardPageLogic::kDefault)
        return FindTemplate(answer);
    // From page 1 with page 2 skipped, step +1 gives 3. The step must not be 0 here, as the index
    // would not advance.
    for (int i = m_nCurrent + step; i >= 0 && i < int(m_pages.size()); i += step)
        if (!m_pages[size_t(i)].skipped)
            return i;
    return -1;
}

bool CWizardModel::MoveTo(int page, int step)
{
    // The -1 of Target ends here, before the current page is asked to let go.
    if (page < 0 || page >= int(m_pages.size()) || m_end != EEnd::Running)
        return false;
    if (IWizardPageLogic* logic = m_nCurrent < 0 ? nullptr : m_pages[size_t(m_nCurrent)].logic)
        if (!logic->OnKillActive())
            return false;
    // With five pages and step +1, if page 2 refuses and page 3 is skipped, page 4 is tried next.
    // A refused Activate has already put the old page and its buttons back.
    while (!Activate(size_t(page))) {
        // A page that refuses is passed over in the step's direction, as a property sheet does.
        do
            page += step;
        while (step != 0 && page >= 0 && page < int(m_pages.size()) && m_pages[size_t(page)].skipped);
        // Step 0, used by GoTo, gives up after one refusal. Reaching the current page also stops
        // the walk: a Next on page 3 that jumps to a refusing page 1 tries 2 and ends at 3.
        if (step == 0 || page < 0 || page >= int(m_pages.size()) || page == m_nCurrent)
            return false;
    }
    return true;
}

bool CWizardModel::Back()
{
    // Tested before the page is asked, so OnWizardBack does not run for a disabled button.
    if (m_nCurrent < 0 || !IsBackEnabled() || m_end != EEnd::Running)
        return false;
    IWizardPageLogic* logic = m_pages[size_t(m_nCurrent)].logic;
    return MoveTo(Target(logic ? logic->OnWizardBack() : IWizardPageLogic::kDefault, -1), -1);
}

bool CWizardModel::Next()
{
    if (m_nCurrent < 0 || !IsNextEnabled() || m_end != EEnd::Running)
        return false;
    IWizardPageLogic* logic = m_pages[size_t(m_nCurrent)].logic;
    return MoveTo(Target(logic ? logic->OnWizardNext() : IWizardPageLogic::kDefault, +1), +1);
}

bool CWizardModel::Finish()
{
    if (m_nCurrent < 0 || !IsFinishEnabled() || m_end != EEnd::Running)
        return false;
    IWizardPageLogic* logic = m_pages[size_t(m_nCurrent)].logic;
    if (logic && !logic->OnWizardFinish())
        return false;
    // Set only after the page agrees; a refusal leaves the run going on the same page.
    m_end = EEnd::Finished;
    Changed();
    return true;
}

bool CWizardModel::Cancel()
{
    if (!m_bCancel || m_end != EEnd::Running)
        return false;
    // Cancel also works with no current page; then there is nobody to ask.
    IWizardPageLogic* logic = m_nCurrent < 0 ? nullptr : m_pages[size_t(m_nCurrent)].logic;
    if (logic && !logic->OnQueryCancel())
        return false;
    m_end = EEnd::Cancelled;
    Changed();
    return true;
}

bool CWizardModel::GoTo(size_t page)
{
    // With no current page there is none to leave, so the page is activated directly.
    if (m_nCurrent < 0) {
        if (page >= m_pages.size())
            return false;
        return Activate(page);
    }
    return MoveTo(int(page), 0);
}

void CWizardModel::SetButtons(unsigned flags)
{
    // The flags replace the whole set: a page that wants to keep Back must pass kBack again.
    m_nButtons = flags;
    Changed();
}

void CWizardModel::EnableCancel(bool enabled)
{
    m_bCancel = enabled;
    Changed();
}

void CWizardModel::ShowNavigation(bool shown)
{
    m_bNavigation = shown;
    Changed();
}

void CWizardModel::SetNextText(const std::string& text)
{
    m_strNext = text;
    Changed();
}

void CWizardModel::SetFinishText(const std::string& text)
{
    m_strFinish = text;
    Changed();
}

void CWizardModel::SetCancelText(const std::string& text)
{
    m_strCancel = text;
    Changed();
}

void CWizardModel::Changed()
{
    // Setters called from OnQueryActivate or OnSetActive only store their values; Activate reports
    // them together afterwards.
    if (m_onChanged && !m_bActivating)
        m_onChanged();
}
