#pragma once
// The add-repository dialog's logic: the host (and, where database names are allowed, the
// database name) of a repository, checked, connected to, and handed back to the caller with
// the repository's name and identifier. Locate hands control back so that the caller searches
// the network. The window shows the texts and forwards its buttons here.
#include "foundation/text/LIdent.h"
#include "foundation/text/LString.h"
#include "foundation/text/TPtr.h"
#include "repositorydb/model/QvdbConnect.h"
#include "repositorydb/model/QvdbRepository.h"

#include <functional>
#include <string>

class CAddRepositoryDlgLogic {
public:
    static constexpr int kResultLocate = 1139;
    static constexpr unsigned kHelpTopic = 2300;
    static constexpr size_t kMaxDatabaseName = 128;
    enum EField { eNoField, eHostField, eDatabaseField };

    // The caller's connection gives the host and database name shown; it, the name and the
    // identifier change only on success. legacy: through the older repository back end.
    CAddRepositoryDlgLogic(QVDB::SConnect& connect, QVFC::LString& name, QVFC::LIdent& id, bool legacy);
    virtual ~CAddRepositoryDlgLogic() = default;

    bool IsDatabaseFieldShown() const { return m_bDatabaseShown; }

    // The edit texts, read and written by the window around each call.
    std::string m_strHost;
    std::string m_strDatabase;

    // "...": the computer picker; true when a computer was chosen (it becomes the host text).
    bool OnBrowse();
    // The input check; on failure the message was shown and `focus` names the edit.
    bool ValidateInput(EField& focus);
    // OK: true when connected (close the dialog with OK); the edits may have changed.
    bool OnOK(EField& focus);
    void OnHelp();

    // The older back end's builder maker, installed by that back end; none until then.
    using LegacyBuilderMaker = std::function<QVFC::TPtr<QVDB::IFactoryBuilder>(const QVDB::SConnect&)>;
    static void SetLegacyBuilderMaker(LegacyBuilderMaker maker);

protected:
    virtual QVFC::TPtr<QVDB::IFactoryBuilder> MakeFactoryBuilder(const QVDB::SConnect& connect);

private:
    QVDB::SConnect& m_connect;
    QVFC::LString& m_name;
    QVFC::LIdent& m_id;
    bool m_bLegacy;
    bool m_bDatabaseShown;
};

// The rename dialog's logic: a new name for the open repository.
class CChangeReposNameDlgLogic {
public:
    static constexpr size_t kMaxName = 255;

    explicit CChangeReposNameDlgLogic(QVFC::LString& name);

    // The edit text (at most 255 characters).
    std::string m_strName;

    // True when the name was stored into the caller's name (close with OK); otherwise the
    // message was shown and the edit keeps the focus.
    bool OnOK();

private:
    QVFC::LString& m_name;
};
