// Load-file descriptions and the manager: descriptions made from format rows, the lists and
// filter Initialize builds, saved formats in the settings store, and the load-file check.
#include "wizard/loadfile/CLoadFileDataStore.h"
#include "wizard/loadfile/CLoadFileMgr.h"

#include "fileutil/tests/support/ScriptedUIServices.h"
#include "platform/registry/tests/TempHome.h"
#include "wizard/tests/support/WizardTestFiles.h"

#include <gtest/gtest.h>

namespace {

// Takes the getter as a member pointer, so one helper reads any of the manager's name lists.
std::vector<std::string> Names(const CLoadFileMgr& mgr, void (CLoadFileMgr::*get)(std::vector<std::string>&) const)
{
    // The leftover entry checks that a getter empties the vector first; one that merely appended
    // would fail the comparisons and counts below.
    std::vector<std::string> names{"stale"};
    (mgr.*get)(names);
    return names;
}

TEST(LoadFileMgr, DescriptionsFromFormatRows)
{
    // Picks the format by its position in the store's table, so moving rows there changes what is
    // tested here.
    const CLoadFileLSPData ipro(CLoadFileDataStore::k_arrLSPDataStore[6]);
    ASSERT_EQ(ipro.m_vecMappings.size(), 5u);
    // Of the five mappings only the third, at index 2, carries a new-document rule.
    const int rules[] = {0, 0, 1, 0, 0};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(ipro.m_vecMappings[i].newDocRule, rules[i]);
        EXPECT_EQ(ipro.m_vecMappings[i].target, i == 4 ? "File Path and Name" : "[none]");
        EXPECT_EQ(ipro.m_vecMappings[i].dataType, 0);
        EXPECT_FALSE(ipro.m_vecMappings[i].doNotImport);
    }
    EXPECT_EQ(ipro.m_subfieldDelim.GetValue(), "|");
    const CLoadFileLSPData concordance(CLoadFileDataStore::k_arrLSPDataStore[1]);
    EXPECT_EQ(concordance.m_fieldDelim.GetValue(), "\x14");
    EXPECT_EQ(concordance.m_textQual.GetValue(), "\xfe");
    EXPECT_EQ(concordance.m_rowDelim.GetValue(), "\r\n");

    CLoadFileLSPData rules2;
    // Split at the commas this gives five cells, and the two empty ones make no mapping. "*"
    // stands for rule 2 and "%" for rule 1; both are taken off the name, so a lone "%" leaves an
    // empty target.
    rules2.AppendMappings(",*Title,,%*Author,%");
    ASSERT_EQ(rules2.m_vecMappings.size(), 3u);
    EXPECT_EQ(rules2.m_vecMappings[0].target, "Title");
    EXPECT_EQ(rules2.m_vecMappings[0].newDocRule, 2);
    EXPECT_EQ(rules2.m_vecMappings[1].newDocRule, 2); // "%" then "*": the second rule holds
    EXPECT_EQ(rules2.m_vecMappings[2].target, "");
    EXPECT_EQ(rules2.m_vecMappings[2].newDocRule, 1);
}

TEST(LoadFileMgr, InitializeBuildsListsAndFilter)
{
    TempHome home;
    CLoadFileDataStore store;
    CLoadFileMgr mgr;
    mgr.Initialize(store, nullptr);
    EXPECT_EQ(mgr.m_strCurrentLSP, "CaseCentral");
    EXPECT_EQ(Names(mgr, &CLoadFileMgr::GetFieldDelimNames),
              (std::vector<std::string>{",", ";", "{space}", "{tab}", "|"}));
    EXPECT_EQ(Names(mgr, &CLoadFileMgr::GetTextQualNames), (std::vector<std::string>{"\"", "'", "{none}"}));
    EXPECT_EQ(Names(mgr, &CLoadFileMgr::GetRowDelimNames), (std::vector<std::string>{"{newline}"}));
    // One more than the seven formats in the filter below: Custom is listed as a name but has no
    // file type of its own.
    EXPECT_EQ(Names(mgr, &CLoadFileMgr::GetLSPNames).size(), 8u);
    EXPECT_EQ(mgr.m_vecMappingTargets.size(), 26u);
    EXPECT_EQ(mgr.m_vecMappingTargets.front(), "[none]");
    EXPECT_EQ(mgr.m_vecMappingTargets.back(), "Type");
    // Each file type is a label and a pattern, both closed by "|", with all files first and the
    // formats following by name.
    EXPECT_EQ(mgr.m_strFilter,
              "All Files (*.*)|*.*|CaseCentral ASCII Load File(*.txt)|*.txt|"
              "Comma Separated Values Load File(*.csv)|*.csv|Concordance ASCII Load File(*.dat)|*.dat|"
              "IPRO ASCII Load File(*.lfp)|*.lfp|Lextranet ASCII Load File(*.txt)|*.txt|"
              "Opticon ASCII Load File(*.opt)|*.opt|Summation ASCII Load File(*.txt)|*.txt|");

    // A store without formats still gives Custom and the all-files filter.
    struct EmptyStore : CLoadFileDataStore {
        // Initialize takes the store by reference, so this override is what it calls, and the
        // manager starts without any format rows.
        void GetLSPData(std::vector<CLSPDataStore>& formats) override { formats.clear(); }
    } empty;
    CLoadFileMgr bare;
    bare.Initialize(empty, nullptr);
    EXPECT_EQ(Names(bare, &CLoadFileMgr::GetLSPNames), std::vector<std::string>{"Custom"});
    EXPECT_EQ(bare.m_strFilter, "All Files (*.*)|*.*|");
}

TEST(LoadFileMgr, SavedFormats)
{
    TempHome home;
    CLoadFileDataStore store;
    {
        CLoadFileMgr mgr;
        mgr.Initialize(store, nullptr);
        CLSPDataStore known("Concordance", "|", "\"", "{newline}", "ignored", 1, "Title");
        // False does not mean that nothing happened: a known name answers false, yet its
        // delimiters are replaced. True is for a new name such as "Mine", while an empty name or
        // one with a backslash answers false and is not stored.
        EXPECT_FALSE(mgr.SaveLSP(known));
        const auto& concordance = mgr.m_mapSupportedLSP.at("Concordance");
        EXPECT_EQ(concordance.m_fieldDelim.GetValue(), "|");
        EXPECT_TRUE(concordance.m_vecMappings.empty()); // mappings untouched
        // The name is trimmed before it becomes the key, and a number in brackets is a character
        // code: "[9]" is a tab, "[13][10]" a line break.
        EXPECT_TRUE(mgr.SaveLSP(CLSPDataStore("  Mine ", "[9]", "'", "[13][10]", "", 1, "")));
        EXPECT_TRUE(mgr.m_mapSupportedLSP.at("Mine").m_bFirstRowNames);
        EXPECT_FALSE(mgr.SaveLSP(CLSPDataStore("", ",", "'", "{newline}", "", 0, "")));
        EXPECT_FALSE(mgr.SaveLSP(CLSPDataStore("a\\b", ",", "'", "{newline}", "", 0, "")));
        EXPECT_FALSE(mgr.m_mapSupportedLSP.count("a\\b") || mgr.m_mapSupportedLSP.count(""));
        // A saved format without a text qualifier.
        mgr.SaveLSP(CLSPDataStore("NoQual", ";", "x", "{newline}", "", 0, ""));
        // Writing null takes the value out of the settings. It affects the format saved last, so
        // it must directly follow the saving of "NoQual"; "Mine" keeps its qualifier.
        mgr.WriteString("Text Qualifier", nullptr);
    }
    // A second manager has nothing in memory from the first, so the changes checked below come
    // from the settings. The temporary home is declared outside the block and lasts for both.
    CLoadFileMgr again;
    again.Initialize(store, nullptr);
    const auto& mine = again.m_mapSupportedLSP.at("Mine");
    EXPECT_EQ(mine.m_fieldDelim.GetValue(), "\t");
    EXPECT_EQ(mine.m_textQual.GetValue(), "'");
    EXPECT_EQ(mine.m_rowDelim.GetValue(), "\r\n");
    EXPECT_FALSE(mine.m_bFirstRowNames); // the stored flag is not loaded
    const auto& concordance = again.m_mapSupportedLSP.at("Concordance");
    // The saved "|" wins over the "\x14" that the built-in Concordance row gives.
    EXPECT_EQ(concordance.m_fieldDelim.GetDisplayText(), "|");
    const auto& noQual = again.m_mapSupportedLSP.at("NoQual");
    EXPECT_EQ(noQual.m_textQual.GetDisplayText(), "");
    EXPECT_EQ(noQual.m_textQual.GetValue(), "");
    // The eight built-in names plus "Mine" and "NoQual". The changed Concordance is not listed
    // twice, and the two refused names were not saved.
    EXPECT_EQ(Names(again, &CLoadFileMgr::GetLSPNames).size(), 10u);
}

TEST(LoadFileMgr, ValidLoadFile)
{
    // Records the message boxes, so the failing checks can run with nobody there to answer and
    // their texts can be read afterwards.
    uitest::CScriptedUIServices ui;
    WizardTestDir dir;
    CLoadFileMgr mgr;
    const std::string path = dir.Write("a.dat", "x");
    EXPECT_TRUE(mgr.ValidLoadFile(path));
    EXPECT_EQ(mgr.m_strLoadFile, path);
    EXPECT_TRUE(ui.CallsOf("MessageBox").empty());
    const std::string missing = (dir.Path() / "b.dat").string();
    EXPECT_FALSE(mgr.ValidLoadFile(missing));
    // A failed check also drops the path accepted before, so m_strLoadFile does not go on naming
    // the earlier file.
    EXPECT_TRUE(mgr.m_strLoadFile.empty());
    EXPECT_FALSE(mgr.ValidLoadFile(missing, "Cannot read %s here"));
    const auto boxes = ui.CallsOf("MessageBox");
    ASSERT_EQ(boxes.size(), 2u);
    // The default text ends with the MFC cause, where 2 means file not found. A caller's own text
    // has its %s replaced by the path and gets no cause added.
    EXPECT_EQ(boxes[0].text, "Unable to open Load File " + missing + ". CFile cause 2");
    EXPECT_EQ(boxes[1].text, "Cannot read " + missing + " here");
}

} // namespace
