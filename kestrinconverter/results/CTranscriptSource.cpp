/*
 * Wraps one transcript reader that lives as long as the source, while m_open tells whether a file
 * is open in it. Open drops the previous file first, and pages and head are answered only between
 * a successful Open and Close. The static TranscriptPath needs no instance and gives the path to
 * open.
 */
#include "kestrinconverter/results/CTranscriptSource.h"

#include "kestrinconverter/model/CResultItem.h"
#include "transcripts/auxdata/CTXAuxData.h"

#include <cstring>
#include <sys/stat.h>

namespace KestrinConv {

namespace {

bool IsPlainFile(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace

CTranscriptSource::CTranscriptSource() : m_file(std::make_unique<CTXFile>()) {}

CTranscriptSource::~CTranscriptSource() { Close(); }

bool CTranscriptSource::Open(const std::string& path)
{
    Close();
    if (path.empty() || !IsPlainFile(path))
        return false;
    m_open = m_file->Open(path.c_str(), nullptr);
    return m_open;
}

void CTranscriptSource::Close()
{
    // Close may run twice, as when the destructor follows a caller's own Close; the second does
    // nothing.
    if (!m_open)
        return;
    m_file->FreePages();
    m_file->Close();
    m_open = false;
}

CTranscriptSource::CTranscriptPage* CTranscriptSource::GetPage(int pageIndex)
{
    return m_open ? m_file->GetPage(pageIndex) : nullptr;
}

void CTranscriptSource::ReleasePage(CTranscriptPage* page)
{
    if (page)
        m_file->ReleasePage(page);
}

bool CTranscriptSource::GetHead(CTranscriptHead& head)
{
    ResetTranscriptHead(head);
    if (!m_open)
        return false;
    CTXAuxData aux;
    if (!m_file->ReadBasicAuxData(aux))
        return false;
    head.Reporter = aux.m_pszReporter;
    head.Company = aux.m_pszCompany;
    head.Witness = aux.m_pszWitnessFirst;
    // With both parts the name is first, blank, last; with the last name alone no blank goes in
    // front.
    if (!aux.m_pszWitnessLast.empty())
        head.Witness += (head.Witness.empty() ? "" : " ") + aux.m_pszWitnessLast;
    head.JobNumber = aux.m_pszJobNum;
    // The file keeps the day in byte 0, the month in byte 1 and the year above them, as the head.
    head.Date = static_cast<uint32_t>(aux.m_nDate);
    std::memcpy(&head.Guid, aux.m_guid.data(), sizeof(head.Guid));
    return true;
}

std::string CTranscriptSource::TranscriptPath(const std::string& resultsFolder, const std::string& fileName)
{
    if (!IsPlainFileName(fileName) || resultsFolder.empty())
        return std::string();
    // The results folder ends in its separator: drop it and the folder's own name.
    std::string folder = resultsFolder;
    // For "a/case.dir/Results/" and "x.ptx" the loop leaves "a/case.dir/Results", the cut
    // "a/case.dir/", and the path becomes "a/case.dir/Transcripts/x.ptx".
    while (!folder.empty() && (folder.back() == '/' || folder.back() == '\\'))
        folder.pop_back();
    size_t cut = folder.find_last_of("/\\");
    std::string caseFolder = cut == std::string::npos ? std::string() : folder.substr(0, cut + 1);
    std::string path = caseFolder + "Transcripts/" + fileName;
    // The last three characters give way to "rtx" without a look whether that file exists; Open
    // finds that out.
    if (!IsPlainFile(path) && path.size() >= 3)
        path.replace(path.size() - 3, 3, "rtx");
    return path;
}

} // namespace KestrinConv
