#pragma once
// Content of a case that its word index reads, with the files behind it: a transcript (a
// portable transcript file of the transcript test builder), a document of page images with its
// OCR XML, a key fact and an annotation comment on the document. Each text holds the case's own
// word, so that each case's index can be told apart. The item rows are added as the case's
// triggers would, unless they are there already.
#include "CorvantisDB/connection/CCorvantisDB.h"
#include "transcripts/tests/support/TxBuilder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace admintest {

struct SIndexedWords {
    static constexpr const char* kTranscript = "harbour";
    static constexpr const char* kOcr = "lighthouse";
    static constexpr const char* kKeyFact = "tide";
    static constexpr const char* kComment = "seaweed";
};

class CWordIndexCaseContent {
public:
    CWordIndexCaseContent(CCorvantisDB& db, std::string caseFolder) : m_db(db), m_folder(std::move(caseFolder)) {}

    // The case's own word is the tag; the content folders are made when missing.
    void Add(const std::string& tag)
    {
        namespace fs = std::filesystem;
        const std::string f = m_db.GetDialect().BoolLiteral(false), t = m_db.GetDialect().BoolLiteral(true);
        for (const char* kind : {"Transcripts", "OCR", "Exhibits", "Research", "Pleadings"})
            fs::create_directories(fs::path(m_folder) / kind);

        Exec("INSERT INTO Transcript (GUID, Name, IsDraft, IsRealtime, IsSigned, HasVideo, DocumentType) "
             "VALUES (?, ?, " + f + ", " + f + ", " + f + ", " + f + ", 0)",
             {_variant_t("tx-" + tag), _variant_t("Deposition " + tag)});
        const long transcript = Scalar("SELECT MAX(TranscriptId) FROM Transcript");
        AddItem(0, transcript);
        txtest::Page page;
        txtest::Line question, answer;
        question.number = 1;
        question.text = std::string("Q. Where is the ") + SIndexedWords::kTranscript + "?";
        answer.number = 2;
        answer.text = "A. Beside the " + tag + " quay.";
        page.lines = {question, answer};
        txtest::Transcript tx;
        tx.pages.push_back(page);
        txtest::WriteFile(m_folder + "/Transcripts/tx-" + tag + ".ptx", txtest::BuildPlain(tx));

        Exec("INSERT INTO Document (GUID, Name, HasOCR, IsImage, DatesTimeSet) VALUES (?, ?, " + t + ", " + t + ", " +
                 f + ")",
             {_variant_t("doc-" + tag), _variant_t("Scan " + tag)});
        const long document = Scalar("SELECT MAX(DocumentId) FROM Document");
        AddItem(12, document);
        std::ofstream(m_folder + "/OCR/doc-" + tag + ".xml")
            << "<?xml version=\"1.0\"?><Doc><Page><Word X1=\"10\" Y1=\"20\" X2=\"30\" Y2=\"40\">"
            << SIndexedWords::kOcr << "</Word><Word X1=\"40\" Y1=\"20\" X2=\"60\" Y2=\"40\">" << tag
            << "</Word></Page></Doc>";

        Exec("INSERT INTO KeyFact (Title, Description, IsUndisputed, UserId) VALUES (?, ?, " + f + ", 1)",
             {_variant_t(std::string("High ") + SIndexedWords::kKeyFact), _variant_t("at the " + tag)});
        AddItem(21, Scalar("SELECT MAX(KeyFactId) FROM KeyFact"));

        Exec("INSERT INTO Annotation (UserId, DocumentId, Comments, Attachment, FollowUpFlag, RawLocation1, "
             "RawLocation2, RawLocation3, RawLocation4, RawLocation5, DisplayLocationCache, RepresentativeTextCache, "
             "IsQuickMark) VALUES (1, ?, ?, '', " + f + ", 0, 0, 0, 0, 0, 0, '', " + f + ")",
             {_variant_t(static_cast<int32_t>(document)),
              _variant_t(std::string("Smells of ") + SIndexedWords::kComment + " and " + tag)});
    }

private:
    void Exec(const std::string& sql, const std::vector<_variant_t>& values)
    {
        std::string error;
        ASSERT_TRUE(m_db.ExecuteNoRecords(sql, values, &error)) << sql << ": " << error;
    }
    long Scalar(const std::string& sql)
    {
        _variant_t v;
        EXPECT_TRUE(m_db.ExecuteScalar(sql, v)) << sql;
        return v.IsNullOrEmpty() ? -1 : static_cast<long>(v.ToInt64());
    }
    void AddItem(int type, long id)
    {
        const std::string values = std::to_string(type) + ", " + std::to_string(id);
        Exec("INSERT INTO TVRItem (ItemType, LegacyId) SELECT " + values +
                 " WHERE NOT EXISTS (SELECT 1 FROM TVRItem WHERE ItemType = " + std::to_string(type) +
                 " AND LegacyId = " + std::to_string(id) + ")",
             {});
    }

    CCorvantisDB& m_db;
    std::string m_folder;
};

} // namespace admintest
