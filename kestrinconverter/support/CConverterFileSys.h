#pragma once
// Where the converter's file operations differ from the file layer's: its unique temporary
// names (four characters of a prefix and four hexadecimal digits, 128 tries), its temporary
// folder (TEMP when set) and the folder that stands for the Windows folder. Errors go by name to
// the thread's error handler, as the file layer's do.
#include <cstdint>
#include <functional>
#include <string>

namespace KestrinConv {

class CConverterFileSys {
public:
    // The numbers the names are made of (two per try); the random bytes of the platform unless
    // set. An empty function puts those back.
    using RandomSource = std::function<uint32_t()>;
    static void SetRandomSource(RandomSource source);

    // Makes an empty file under a name nothing had: the folder (none: the current folder), the
    // first four characters of the prefix ("~sfx" for null), four upper-case hexadecimal digits
    // and the extension ("tmp" for null). A taken name, or one that cannot be made (its error
    // raised with the path), goes to the next try; after 128, "XERR_DEVICETEMPLIMIT" and false.
    static bool MakeTempFileName(const char* prefix, const char* folder, std::string& path,
                                 const char* extension = nullptr);
    // TEMP when it is set, else GetWindowsPath.
    static std::string GetTempPath();
    // This user's private temporary folder of the file layer: there is no Windows folder here.
    static std::string GetWindowsPath();
};

} // namespace KestrinConv
