#pragma once
// What the heading strip above a report shows: "Active Case View : <name>" (user, group) for
// the entity the repository window shows, with the icon of its kind and state, following the
// document's updates; F5 refreshes the document.
#include "qvadmin/base/IAdminView.h"

#include <string>

class CAdminDoc;

class CReportHeadingLogic {
public:
    static constexpr int kNoIcon = -1;
    static constexpr int kF5 = 116;

    // frame: the window whose shown entity the heading names (not owned; may be null).
    CReportHeadingLogic(CAdminDoc* doc, IEntityFrame* frame) : m_pDoc(doc), m_pFrame(frame) {}

    // True when the text was set (the strip is then drawn again).
    bool OnUpdate(long hint, const void* object);
    // F5 asks the document for a refresh now.
    void OnKey(int key);

    const std::string& Text() const { return m_strText; }
    // The item-strip image of the shown entity: case 1 (open to all) or 15, user 8 (inactive) or
    // 7, group 14; none without an entity.
    int Icon() const;

private:
    CAdminDoc* m_pDoc;
    IEntityFrame* m_pFrame;
    std::string m_strText;
};
