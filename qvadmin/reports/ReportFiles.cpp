#include "qvadmin/reports/ReportFiles.h"

#include "fileutil/files/XFileSys.h"
#include "fileutil/xml/XMLDoc.h"
#include "platform/devkitcx/CCXLogger.h"
#include "qvadmin/base/Util.h"
#include "qvadmin/lists/CListExportWriter.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <system_error>

namespace ReportFiles {

namespace {

std::string Folder(const std::string& path)
{
    std::string folder = std::filesystem::path(path).parent_path().string();
    return folder.empty() ? std::string(".") : folder;
}

void RemoveQuietly(const std::string& path)
{
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
}

} // namespace

bool WriteReplacing(const std::string& path, const std::string& text, bool lineFeedsAsCrLf, std::string& error)
{
    XFileSys files;
    std::string temp;
    if (files.CreateUniqueFile("~rpt", Folder(path).c_str(), temp, "tmp").empty()) {
        error = "Unable to open file: " + path;
        return false;
    }
    CExportFile file;
    if (!file.Open(temp, lineFeedsAsCrLf, false) || !file.Write(text) || !file.Close()) {
        error = file.Error().empty() ? "Unable to write file: " + path : file.Error();
        RemoveQuietly(temp);
        return false;
    }
    std::error_code renamed;
    std::filesystem::rename(temp, path, renamed);
    if (renamed) {
        error = renamed.message();
        RemoveQuietly(temp);
        return false;
    }
    return true;
}

bool CopyReplacing(const std::string& source, const std::string& target, std::string& error)
{
    std::ifstream in(source, std::ios::binary);
    if (!in) {
        error = std::string(std::strerror(errno)) + ": " + source;
        return false;
    }
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        error = "Unable to read file: " + source;
        return false;
    }
    return WriteReplacing(target, bytes, false, error);
}

bool Transform(const std::string& xmlPath, const std::string& xslPath, const std::string& target,
               const char* sourceName, std::string& error)
{
    auto fail = [&](std::string text) {
        error = std::move(text);
        CXLogPP(CXLOG_ERROR, (error + "\t" + sourceName + " bool " + sourceName +
                              "::Transform(const std::string&, const std::string&, std::string&)")
                                 .c_str());
        return false;
    };
    XMLDoc xml(3, true);
    if (!xml.Load(xmlPath.c_str()))
        return fail("Failed to open the xml document: " + xmlPath);
    XMLDoc xsl(3, true);
    if (!xsl.Load(xslPath.c_str()))
        return fail("Failed to open the xsl document: " + xslPath);
    // Into memory first: the target is touched only by a complete output.
    auto output = std::make_shared<CMemoryStream>();
    if (!xsl.Transform(&xml, output, CXslParamList()))
        return fail("An error occurred while transforming the data: " + xslPath);
    std::string written;
    if (!WriteReplacing(target, output->Data(), false, written))
        return fail("Unable to open file: " + target);
    return true;
}

std::string StyleSheetPath(const std::string& reportName, const std::string& suffix)
{
    std::string path;
    if (!Util::GetProgramFolderPath(path, reportName + suffix, "xsl"))
        return {};
    return path;
}

} // namespace ReportFiles
