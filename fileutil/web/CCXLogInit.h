#pragma once
// Logger start-up: where the log goes and at which level, from the log-level XML file (next to
// the program, named in the registry, or given as a full path), the start-up banner, the
// closing lines, and the "AlwaysLogAtDebug" switch of the section "\Settings\Logging".
#include "foundation/settings/CZelSettings.h"
#include "foundation/text/LString.h"

#include <cstdint>

class CCXLogInit : public CZelSettings {
public:
    CCXLogInit(const char* productName, const char* version, const char* notice, const char* logFileName,
               const char* logLevelFileName, const char* logFolder, bool bannerAtInfo, bool showComponents,
               uint32_t maxFileSize, int32_t maxBackupIndex, bool loggerFlag);

    const char* GetSectionName() override { return "\\Settings\\Logging"; }

    // 0 on success; 1 when a log folder could not be made (no logger then); 2 when the logger
    // opened no file.
    int32_t Startup();
    static void Shutdown(const char* productName);

    void EnableAlwaysLogAtDebug();
    void DisableAlwaysLogAtDebug();
    void ToggleAlwaysLogAtDebug();
    bool IsAlwaysLogAtDebug();

    int32_t GetLevel() const { return m_level; }
    const QVFC::LString& GetLogFileName() const { return m_logFileName; }
    const QVFC::LString& GetLogFolder() const { return m_logFolder; }
    uint32_t GetMaxFileSize() const { return m_maxFileSize; }
    int32_t GetMaxBackupIndex() const { return m_maxBackupIndex; }

    // "debug" ... "fatal" (any case) to 0 ... 4; any other text leaves the current level.
    static int32_t ParseLevel(const char* text, int32_t current);

protected:
    int32_t ParseXml();
    QVFC::LString LocateLogLevelFile();
    bool CreateLogFolder(const char* path);
    void WriteBanner();

private:
    QVFC::LString m_productName;
    QVFC::LString m_version;
    QVFC::LString m_notice;
    QVFC::LString m_logFileName;
    QVFC::LString m_logLevelFileName;
    QVFC::LString m_logFolder;
    int32_t m_level = 3;
    bool m_bannerAtInfo;
    bool m_showComponents;
    int32_t m_folderResult = 0;
    uint32_t m_maxFileSize;
    int32_t m_maxBackupIndex;
    bool m_loggerFlag;
};
