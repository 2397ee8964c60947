#pragma once
// Old Kestrin projects made by the tests: a link file "<name>.zxl" naming "<name>.mdb" (a SQLite
// file holding the project's tables) beside the data folder "<name>.dir" with its Transcripts,
// Video, Exhibits and OCR folders. Tables are made with the columns the conversion reads, of the
// layout asked for; rows go in through bound values.
#include "CorvantisDB/connection/CCorvantisDB.h"
#include "kestrindb/core/ZelDbLinkFile.h"
#include "transcripts/tests/support/TxBuilder.h"

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace kestrintest {

class CKestrinProjectBuilder {
public:
    // layoutA: the 0x00100000 layout; else the 0x00110002 one. version goes into CaseCX (0 for no
    // CaseCX table at all).
    CKestrinProjectBuilder(const std::string& folder, const std::string& name, bool layoutA, uint32_t version)
        : m_folder(folder), m_name(name), m_bLayoutA(layoutA)
    {
        std::filesystem::create_directories(DataFolder());
        for (const char* sub : {"Transcripts", "Video", "Exhibits", "OCR"})
            std::filesystem::create_directories(DataFolder() + "/" + sub);
        const int fd = ::open(DatabasePath().c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (fd < 0)
            throw std::runtime_error("cannot make " + DatabasePath());
        ::close(fd);
        std::string error;
        if (!m_db.Open(DatabasePath().c_str(), &error))
            throw std::runtime_error(error);
        CZelDbInit link;
        link.Provider = CZelDbInit::eJet;
        link.Location = DatabasePath();
        if (link.WriteLinkFile(LinkPath()) != 1)
            throw std::runtime_error("cannot write " + LinkPath());
        MakeTables(version);
    }
    ~CKestrinProjectBuilder() { m_db.Close(); }

    std::string LinkPath() const { return m_folder + "/" + m_name + ".zxl"; }
    std::string DatabasePath() const { return m_folder + "/" + m_name + ".mdb"; }
    std::string DataFolder() const { return m_folder + "/" + m_name + ".dir"; }
    std::string Folder(const char* sub) const { return DataFolder() + "/" + sub; }

    void Exec(const std::string& sql, const std::vector<_variant_t>& values = {})
    {
        std::string error;
        if (!m_db.ExecuteNoRecords(sql, values, &error))
            throw std::runtime_error(sql + ": " + error);
    }
    // A transcript file of the GUID whose pages are printed from firstPrinted.
    void WriteTranscriptFile(const std::string& guid, int pages, int firstPrinted)
    {
        txtest::Transcript tx;
        for (int p = 0; p < pages; ++p) {
            txtest::Page page;
            page.printedNumber = firstPrinted + p;
            for (int l = 1; l <= 25; ++l) {
                txtest::Line line;
                line.number = l;
                line.text = "Line " + std::to_string(l) + " of page " + std::to_string(firstPrinted + p);
                page.lines.push_back(line);
            }
            tx.pages.push_back(page);
        }
        txtest::WriteFile(Folder("Transcripts") + "/" + guid + ".ptx", txtest::BuildPlain(tx));
    }
    void WriteFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

    void AddUser(uint32_t id, const std::string& name)
    {
        Exec("INSERT INTO UserCX (UserID, UserNameShort) VALUES (?, ?)", {V(id), _variant_t(name)});
    }
    void AddIssue(uint32_t id, const std::string& name, uint32_t colour)
    {
        Exec("INSERT INTO IssueCX (IssueItemID, IssueName, ColorIndex) VALUES (?, ?, ?)",
             {V(id), _variant_t(name), V(colour)});
    }
    void AddTranscript(uint32_t id, const std::string& guid, const std::string& description, uint32_t date,
                       uint32_t time, uint32_t flags = 0, bool video = false)
    {
        if (m_bLayoutA)
            Exec("INSERT INTO TranscriptCX (TranscriptItemID, szGUID, szDescription, dwDocType, dwFlags, szDeponent, "
                 "szVolume, dwDate, dwTime, szDepoAttorney, szDepoParty, szNotes) VALUES (?, ?, ?, 1, ?, 'Smith', "
                 "'I', ?, ?, 'Jones', 'Plaintiff', '')",
                 {V(id), _variant_t(guid), _variant_t(description), V(flags), V(date), V(time)});
        else
            Exec("INSERT INTO TranscriptsCX (TranscriptItemID, szGUID, szDescription, dwDocType, dwFlags, szDeponent, "
                 "szVolume, dwDate, dwTime, szDepoAttorney, szDepoParty, szNotes, VideoPresent) VALUES (?, ?, ?, 1, "
                 "?, 'Smith', 'I', ?, ?, 'Jones', 'Plaintiff', '', ?)",
                 {V(id), _variant_t(guid), _variant_t(description), V(flags), V(date), V(time), V(video ? 1 : 0)});
    }
    // A null recipient when recipient is null.
    void AddDocument(uint32_t id, const std::string& guid, const std::string& title, uint32_t dateValid,
                     uint32_t date, bool ocr = false, const char* recipient = "Roe")
    {
        const _variant_t to = recipient ? _variant_t(std::string(recipient)) : _variant_t();
        Exec(std::string("INSERT INTO ") + (m_bLayoutA ? "PubExhibitCX" : "DocumentsCX") +
                 " (PubExhibitItemID, GUID, " + (m_bLayoutA ? "Flags" : "OCR") +
                 ", FullTitle, Type, Author, Recipient, BeginBatesStr, EndBatesStr, DateValid, Date) VALUES (?, ?, ?, "
                 "?, 'Letter', 'Doe', ?, 'B1', 'B9', ?, ?)",
             {V(id), _variant_t(guid), V(ocr ? 1 : 0), _variant_t(title), to, V(dateValid), V(date)});
    }
    void AddDocumentFile(uint32_t fileId, uint32_t document, const std::string& guid, const std::string& original,
                         uint32_t order, bool visible = true)
    {
        Exec("INSERT INTO PubExhibitFileCX (dwPubExhibitFileID, dwPubExhibitId, szGUID, szOrigPath, bVisible, "
             "dwOrderNum) VALUES (?, ?, ?, ?, ?, ?)",
             {V(fileId), V(document), _variant_t(guid), _variant_t(original), V(visible ? 1 : 0),
              V(order)});
    }
    void AddEntry(uint32_t id, uint32_t parent, uint32_t transcript, uint32_t top, const std::string& title,
                  uint32_t document = 0, uint32_t display = 0)
    {
        if (m_bLayoutA)
            Exec("INSERT INTO TranscriptTOCEntryCX (TOCEntryItemID, EntryTypeID, ParentItemID, TopPoint, BottomPoint, "
                 "TranscriptItemID, PubExhibitID, ActionID, EntryTitle, MetaData) VALUES (?, 1, ?, ?, ?, ?, ?, 0, ?, "
                 "'')",
                 {V(id), V(parent), V(top), V(top + 5), V(transcript), V(document), _variant_t(title)});
        else
            Exec("INSERT INTO TranscriptTOCEntryCX (TOCEntryItemID, EntryTypeID, ParentItemID, TopPoint, BottomPoint, "
                 "TranscriptItemID, PubExhibitID, ActionID, EntryTitle, MetaData, DisplayLocation) VALUES (?, 1, ?, "
                 "?, ?, ?, ?, 0, ?, '', ?)",
                 {V(id), V(parent), V(top), V(top + 5), V(transcript), V(document), _variant_t(title), V(display)});
    }
    // Layout B: raw3 null when raw3Null.
    void AddAnnotation(uint32_t id, uint32_t transcript, uint32_t document, const std::string& comments,
                       const std::string& attachment, uint32_t user, uint32_t start, bool raw3Null = false)
    {
        if (m_bLayoutA)
            Exec("INSERT INTO AnnotationCX (AnnotationItemID, Comments, TranscriptItemID, PubExhibitID, StartPoint, "
                 "EndPoint, Attachment, UserID) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                 {V(id), _variant_t(comments), V(transcript), V(document), V(start), V(start + 9),
                  _variant_t(attachment), V(user)});
        else
            Exec("INSERT INTO AllAnnotCX (AnnotID, Comments, TranscriptID, PubExhibitID, RawLocation1, RawLocation2, "
                 "RawLocation3, RawLocation4, DisplayLocation, Attachment, UserID) VALUES (?, ?, ?, ?, ?, ?, ?, 4, "
                 "77, ?, ?)",
                 {V(id), _variant_t(comments), V(transcript), V(document), V(start), V(start + 9),
                  raw3Null ? _variant_t() : V(3), _variant_t(attachment), V(user)});
    }
    void LinkIssue(uint32_t annotation, uint32_t issue)
    {
        Exec("INSERT INTO IssuesListCX (IssueListID, IssueItemID) VALUES (?, ?)", {V(annotation), V(issue)});
    }
    // A small whole project: user 7 "oldbob", issue 1, transcript 11 ("TX-1", with its file) and
    // that user's annotation 41 of the transcript, linked to the issue.
    void AddOneOfEach()
    {
        AddUser(7, "oldbob");
        AddIssue(1, "Damages", 3);
        AddTranscript(11, "tx-1", "Smith", 2019 << 16 | 3 << 8 | 4, 0xFFFF);
        WriteTranscriptFile("TX-1", 2, 1);
        AddAnnotation(41, 11, 0, "Said so", "", 7, 0x00000100);
        LinkIssue(41, 1);
    }
    void AddDocumentAnnotation(uint32_t id, uint32_t fileId, uint32_t page, const std::string& comments,
                               uint32_t user, uint32_t issueList)
    {
        Exec("INSERT INTO ExhibitAnnotationCX (ID, Comments, Top, Bottom, \"Right\", \"Left\", PageNum, PubExhibitFileID, "
             "Attachment, UserID, ProperIssueListID) VALUES (?, ?, 10, 20, 30, 40, ?, ?, '', ?, ?)",
             {V(id), _variant_t(comments), V(page), V(fileId), V(user), V(issueList)});
    }
    void AddProperIssue(uint32_t key, uint32_t list, uint32_t issue)
    {
        Exec("INSERT INTO ProperIssueListCX (ProperIssuePKeyID, ProperIssueListID, IssueID) VALUES (?, ?, ?)",
             {V(key), V(list), V(issue)});
    }
    void AddGroup(uint32_t id, const std::string& description, bool visible)
    {
        Exec("INSERT INTO SearchGroupCX (CaseItemID, SearchGroupItemID, Description, IsVisible) VALUES (1, ?, ?, ?)",
             {V(id), _variant_t(description), V(visible ? 1 : 0)});
    }
    // Layout A: item and RefType; layout B: transcript and document.
    void AddMember(uint32_t member, uint32_t group, uint32_t a, uint32_t b)
    {
        if (m_bLayoutA)
            Exec("INSERT INTO SearchGroupMemberCX (CaseItemID, SearchGroupMemberID, ItemID, SearchGroupItemID, "
                 "RefType) VALUES (1, ?, ?, ?, ?)",
                 {V(member), V(a), V(group), V(b)});
        else
            Exec("INSERT INTO GroupMemberCX (CaseItemID, SearchGroupMemberID, TranscriptItemID, PubExhibitItemID, "
                 "SearchGroupItemID) VALUES (1, ?, ?, ?, ?)",
                 {V(member), V(a), V(b), V(group)});
    }

private:
    static _variant_t V(uint32_t value) { return _variant_t(static_cast<int32_t>(value)); }
    void MakeTables(uint32_t version)
    {
        if (version != 0) {
            Exec("CREATE TABLE CaseCX (Version INTEGER)");
            Exec("INSERT INTO CaseCX (Version) VALUES (?)", {V(version)});
        }
        Exec("CREATE TABLE UserCX (UserID INTEGER, UserNameShort TEXT)");
        Exec("CREATE TABLE IssueCX (IssueItemID INTEGER, IssueName TEXT, ColorIndex INTEGER)");
        const std::string transcriptColumns =
            "TranscriptItemID INTEGER, szGUID TEXT, szDescription TEXT, dwDocType INTEGER, dwFlags INTEGER, "
            "szDeponent TEXT, szVolume TEXT, dwDate INTEGER, dwTime INTEGER, szDepoAttorney TEXT, szDepoParty TEXT, "
            "szNotes TEXT";
        const std::string documentColumns = "PubExhibitItemID INTEGER, GUID TEXT, FullTitle TEXT, Type TEXT, Author "
                                            "TEXT, Recipient TEXT, BeginBatesStr TEXT, EndBatesStr TEXT, DateValid "
                                            "INTEGER, Date INTEGER, ";
        const std::string tocColumns = "TOCEntryItemID INTEGER, EntryTypeID INTEGER, ParentItemID INTEGER, TopPoint "
                                       "INTEGER, BottomPoint INTEGER, TranscriptItemID INTEGER, PubExhibitID INTEGER, "
                                       "ActionID INTEGER, EntryTitle TEXT, MetaData TEXT";
        Exec("CREATE TABLE IssuesListCX (IssueListID INTEGER, IssueItemID INTEGER)");
        Exec("CREATE TABLE SearchGroupCX (CaseItemID INTEGER, SearchGroupItemID INTEGER, Description TEXT, IsVisible "
             "BOOLEAN)");
        if (m_bLayoutA) {
            Exec("CREATE TABLE TranscriptCX (" + transcriptColumns + ")");
            Exec("CREATE TABLE PubExhibitCX (" + documentColumns + "Flags INTEGER)");
            Exec("CREATE TABLE TranscriptTOCEntryCX (" + tocColumns + ")");
            Exec("CREATE TABLE AnnotationCX (AnnotationItemID INTEGER, Comments TEXT, TranscriptItemID INTEGER, "
                 "PubExhibitID INTEGER, StartPoint INTEGER, EndPoint INTEGER, Attachment TEXT, UserID INTEGER)");
            Exec("CREATE TABLE PubExhibitFileCX (dwPubExhibitFileID INTEGER, dwPubExhibitId INTEGER, "
                 "szGUID TEXT, szOrigPath TEXT, bVisible INTEGER, dwOrderNum INTEGER)");
            Exec("CREATE TABLE ExhibitAnnotationCX (ID INTEGER, Comments TEXT, Top INTEGER, Bottom INTEGER, \"Right\" "
                 "INTEGER, \"Left\" INTEGER, PageNum INTEGER, PubExhibitFileID INTEGER, Attachment TEXT, UserID INTEGER, "
                 "ProperIssueListID INTEGER)");
            Exec("CREATE TABLE ProperIssueListCX (ProperIssuePKeyID INTEGER, ProperIssueListID INTEGER, IssueID "
                 "INTEGER)");
            Exec("CREATE TABLE SearchGroupMemberCX (CaseItemID INTEGER, SearchGroupMemberID INTEGER, ItemID INTEGER, "
                 "SearchGroupItemID INTEGER, RefType INTEGER)");
        } else {
            Exec("CREATE TABLE TranscriptsCX (" + transcriptColumns + ", VideoPresent BOOLEAN)");
            Exec("CREATE TABLE DocumentsCX (" + documentColumns + "OCR INTEGER)");
            Exec("CREATE TABLE TranscriptTOCEntryCX (" + tocColumns + ", DisplayLocation INTEGER)");
            Exec("CREATE TABLE AllAnnotCX (AnnotID INTEGER, Comments TEXT, TranscriptID INTEGER, PubExhibitID "
                 "INTEGER, RawLocation1 INTEGER, RawLocation2 INTEGER, RawLocation3 INTEGER, RawLocation4 INTEGER, "
                 "DisplayLocation INTEGER, Attachment TEXT, UserID INTEGER)");
            Exec("CREATE TABLE GroupMemberCX (CaseItemID INTEGER, SearchGroupMemberID INTEGER, TranscriptItemID "
                 "INTEGER, PubExhibitItemID INTEGER, SearchGroupItemID INTEGER)");
        }
    }

    std::string m_folder;
    std::string m_name;
    bool m_bLayoutA;
    CCorvantisDB m_db;
};

} // namespace kestrintest
