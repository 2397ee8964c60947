/*
 * Gives an image test its own surroundings for as long as an ImageHome lives: the constructor
 * redirects the registry store, the log and FreeImage's message callback, and the destructor
 * undoes this. Messages go into one list for the whole process, guarded by one mutex, so two homes
 * must not be alive at once. The registry writers need a live home, or they would write to the
 * store in use outside the test. The small wrappers tie FreeImage handles to a scope.
 */
#pragma once
// What the image tests share: a registry store of the test's own, the log in memory, FreeImage's
// output messages collected, the plug-ins registered, and bitmaps and memory streams that free
// themselves.
#include "images/codecs/FreeImageApi.h"
#include "images/codecs/PluginJBIG2.h"
#include "images/codecs/PluginPDF.h"
#include "images/codecs/QvImage.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/registry/RegKeyHandle.h"
#include "platform/win/tests/support/TestFolder.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <stdlib.h>

namespace imagetest {

inline std::mutex& MessageMutex()
{
    static std::mutex mutex;
    return mutex;
}

// One list across all source files that include this header. Callers must hold MessageMutex while
// they use the reference.
inline std::vector<std::string>& Messages()
{
    static std::vector<std::string> messages;
    return messages;
}

inline void DLL_CALLCONV CollectMessage(FREE_IMAGE_FORMAT, const char* message)
{
    std::lock_guard<std::mutex> lock(MessageMutex());
    // A null message is stored as an empty string, since a std::string cannot be built from null.
    Messages().emplace_back(message ? message : "");
}

// Returns a copy made under the lock, so a message arriving later cannot change it.
inline std::string LastMessage()
{
    std::lock_guard<std::mutex> lock(MessageMutex());
    return Messages().empty() ? std::string() : Messages().back();
}

inline void ClearMessages()
{
    std::lock_guard<std::mutex> lock(MessageMutex());
    Messages().clear();
}

class ImageHome {
public:
    ImageHome()
    {
        // Set before the logger starts; folder and sink already exist, as members are built before
        // this body runs.
        setenv("TAVREL_HOME", folder.Path().c_str(), 1);
        CCXLogger::InitLoggerWithSink(sink, CXLOG_DEBUG);
        FreeImage_SetOutputMessage(CollectMessage);
        ClearMessages();
    }
    // Runs before the members are destroyed, so the callback and the logger are detached while
    // sink and folder still exist.
    ~ImageHome()
    {
        FreeImage_SetOutputMessage(nullptr);
        CCXLogger::Destroy();
        unsetenv("TAVREL_HOME");
    }
    ImageHome(const ImageHome&) = delete;
    ImageHome& operator=(const ImageHome&) = delete;

    // Registers the JBIG2 and PDF plug-ins as start-up does and stores their numbers.
    void RegisterPlugins()
    {
        FreeImage_RegisterLocalPlugin(JBig2Init);
        FreeImage_RegisterLocalPlugin(PDFInit);
        QvImage::SetPluginFormats(FreeImage_GetFIFFromFormat("JBIG2"), FreeImage_GetFIFFromFormat("PEX"),
                                  FreeImage_GetFIFFromFormat("PDF"));
    }

    bool Logged(const std::string& part) const
    {
        const auto texts = sink->Texts();
        return std::any_of(texts.begin(), texts.end(), [&](const std::string& t) { return t.find(part) != std::string::npos; });
    }

    static void WriteString(const char* path, const char* name, const std::string& value, DWORD type = REG_SZ)
    {
        RegKeyHandle key;
        RegCreateKeyExA(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_WRITE, nullptr, key.Receive(), nullptr);
        // The size counts the terminating zero, as the registry expects for string values.
        RegSetValueExA(key.Get(), name, 0, type, reinterpret_cast<const BYTE*>(value.c_str()),
                       static_cast<DWORD>(value.size() + 1));
    }
    static void WriteDword(const char* path, const char* name, DWORD value)
    {
        RegKeyHandle key;
        RegCreateKeyExA(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_WRITE, nullptr, key.Receive(), nullptr);
        RegSetValueExA(key.Get(), name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    }

    TestFolder folder;
    std::shared_ptr<CCXMemorySink> sink = std::make_shared<CCXMemorySink>();
};

struct SBitmap {
    FIBITMAP* bitmap = nullptr;
    SBitmap() = default;
    explicit SBitmap(FIBITMAP* b) : bitmap(b) {}
    ~SBitmap()
    {
        if (bitmap)
            FreeImage_Unload(bitmap);
    }
    // A copy would unload the same bitmap twice.
    SBitmap(const SBitmap&) = delete;
    SBitmap& operator=(const SBitmap&) = delete;
    FIBITMAP* get() const { return bitmap; }
    explicit operator bool() const { return bitmap != nullptr; }
};

struct SMemory {
    FIMEMORY* memory = nullptr;
    // FreeImage reads the caller's buffer in place, so the vector must outlive this object and
    // keep its storage.
    explicit SMemory(const std::vector<uint8_t>& bytes)
        : memory(FreeImage_OpenMemory(const_cast<BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size())))
    {
    }
    SMemory() : memory(FreeImage_OpenMemory()) {}
    ~SMemory() { FreeImage_CloseMemory(memory); }
    SMemory(const SMemory&) = delete;
    SMemory& operator=(const SMemory&) = delete;
    std::vector<uint8_t> Bytes() const
    {
        BYTE* data = nullptr;
        DWORD size = 0;
        FreeImage_AcquireMemory(memory, &data, &size);
        // Copies the bytes, because the acquired pointer is valid only while the stream is open
        // and unchanged.
        return std::vector<uint8_t>(data, data + size);
    }
};

} // namespace imagetest
