/*
 * Runs a page's side of the wizard's navigation and keeps its button bits. Next and Back first ask
 * the page's own hook, then the sheet for a target page; without a target the normal order
 * applies. Before a jump the target is told the direction through m_bEnteredBackwards, which
 * OnQueryActivate reads to choose the forward or backward hook. The button methods change
 * m_nWizardButtons and post the whole value to the sheet, if there is one.
 */
#include "wizard/sheet/CQVWizardPageLogic.h"

#include "platform/devkitcx/CCXLogger.h"

CQVWizardPageLogic::CQVWizardPageLogic(unsigned templateId, bool useTitle)
    : m_nTemplateId(templateId), m_bUseTitle(useTitle)
{
}

bool CQVWizardPageLogic::OnQueryActivate(CWizardModel&)
{
    CXLogPPDebug("CQVWizardPage::OnSetActive");
    bool result;
    if (m_bEnteredBackwards) {
        // A refusal keeps the flag, so the next attempt asks the backward hook again.
        result = OnSetActiveBackward();
        if (!result)
            return false;
        m_bEnteredBackwards = false;
    } else {
        result = OnSetActiveForward();
    }
    if (result)
        OnPageActivated();
    return result;
}

int CQVWizardPageLogic::OnWizardNext()
{
    CXLogPPDebug("CQVWizardPage::OnWizardNext");
    if (!CanMoveNext())
        return kStay;
    if (!m_pSheet)
        return kDefault;
    const std::shared_ptr<CQVWizardPageLogic> target = m_pSheet->GetNavigationPage(m_nTemplateId, true);
    if (!target)
        return kDefault;
    if (target.get() != this) {
        // Clears a flag left by an earlier refused Back. It must come before SetActivePage, so
        // that the activation takes the forward hook.
        target->m_bEnteredBackwards = false;
        m_pSheet->SetActivePage(target.get());
    }
    // The jump has been asked for already, so kStay keeps the wizard from also moving to the
    // neighbour. A target equal to this page simply stays.
    return kStay;
}

int CQVWizardPageLogic::OnWizardBack()
{
    CXLogPPDebug("CQVWizardPage::OnWizardBack");
    if (!CanMoveBack())
        return kStay;
    if (!m_pSheet)
        return kDefault;
    const std::shared_ptr<CQVWizardPageLogic> target = m_pSheet->GetNavigationPage(m_nTemplateId, false);
    if (!target) {
        // The page before this one in order learns that it is entered backwards.
        if (CQVWizardPageLogic* before = m_pSheet->PageAt(m_pSheet->Model().Neighbour(-1)))
            before->m_bEnteredBackwards = true;
        return kDefault;
    }
    if (target.get() != this) {
        target->m_bEnteredBackwards = true;
        m_pSheet->SetActivePage(target.get());
    }
    return kStay;
}

bool CQVWizardPageLogic::OnWizardFinish()
{
    CXLogPPDebug("CQVWizardPage::OnWizardFinish");
    return true;
}

bool CQVWizardPageLogic::OnQueryCancel()
{
    CXLogPPDebug("CQVWizardPage::OnCancel");
    return true;
}

void CQVWizardPageLogic::PostButtons()
{
    if (m_pSheet)
        m_pSheet->SetWizardButtons(m_nWizardButtons);
}

void CQVWizardPageLogic::EnableBack(bool on)
{
    m_nWizardButtons = on ? (m_nWizardButtons | PSWIZB_BACK) : (m_nWizardButtons & ~PSWIZB_BACK);
    PostButtons();
}

void CQVWizardPageLogic::EnableNext(bool on)
{
    // Turning Next on clears both Finish bits, and turning it off does not bring them back. To
    // have both, call EnableFinish(true) second: 1 becomes 3, then 7. In the other order 1 becomes
    // 5, then 3.
    if (on)
        m_nWizardButtons = (m_nWizardButtons | PSWIZB_NEXT) & ~(PSWIZB_FINISH | PSWIZB_DISABLEDFINISH);
    else
        m_nWizardButtons &= ~PSWIZB_NEXT;
    PostButtons();
    if (m_pSheet)
        m_pSheet->Model().SetDefaultButton(CWizardModel::kNext);
}

void CQVWizardPageLogic::EnableFinish(bool on)
{
    // Off does not just drop Finish but swaps it for the disabled one: 5 becomes 9.
    if (on)
        m_nWizardButtons = (m_nWizardButtons | PSWIZB_FINISH) & ~PSWIZB_DISABLEDFINISH;
    else
        m_nWizardButtons = (m_nWizardButtons & ~PSWIZB_FINISH) | PSWIZB_DISABLEDFINISH;
    PostButtons();
    if (m_pSheet)
        m_pSheet->Model().SetDefaultButton(CWizardModel::kFinish);
}
