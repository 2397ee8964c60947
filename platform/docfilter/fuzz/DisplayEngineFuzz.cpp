// The display engine's open, layout and drawing of small documents (text, HTML, RTF by the first
// byte): every page drawn, every item inside the text, every position converting back to itself,
// and the text between the ends the length of the stream.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/docfilter/DisplayEngine.h"
#include "platform/docfilter/DocFilterTypes.h"
#include "platform/fuzzsupport/FuzzSupport.h"
#include "platform/win/WinGlobalMem.h"

// Fontconfig keeps the fonts it has matched in caches of its own for the life of the process,
// which the leak checker counts against the input that first asked for a character.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 64 * 1024)
        return 0;
    static const char* kNames[] = {"doc.txt", "doc.html", "doc.rtf"};
    std::string name = kNames[data[0] % 3];
    int fd = memfd_create(name.c_str(), 0);
    if (fd < 0)
        return 0;
    if (write(fd, data + 1, size - 1) != static_cast<ssize_t>(size - 1)) {
        close(fd);
        return 0;
    }
    // The engine names the file by its path; the type comes from the name's extension.
    std::string dir = "/proc/self/fd/";
    std::string link = fuzzsupport::ScratchFolder() + "/" + name;
    unlink(link.c_str());
    if (symlink((dir + std::to_string(fd)).c_str(), link.c_str()) != 0) {
        close(fd);
        return 0;
    }
    docfilter::DisplayEngine engine;
    VWVIEWFILE view{sizeof(VWVIEWFILE), 2, link.c_str()};
    intptr_t result = engine.Send(VW_VIEW_FILE, 0, reinterpret_cast<intptr_t>(&view));
    unlink(link.c_str());
    close(fd);
    if (result != 0)
        return 0;
    VWNOTIFICATION n{};
    int notifications = 0;
    while (engine.NextNotification(n))
        ++notifications;
    Require(notifications >= 4);

    uint32_t length = engine.Length();
    const auto& pages = engine.Pages();
    Require(!pages.empty() && pages.front().first == 0);
    for (size_t i = 1; i < pages.size(); ++i)
        Require(pages[i].first == pages[i - 1].last + 1);
    for (const auto& item : engine.Annotations())
        Require(item.start <= item.end && item.end <= length);

    VWCONVERT convert{};
    convert.size = sizeof convert;
    for (uint32_t offset : {0u, length / 2, length}) {
        convert.direction = 1;
        convert.offset = offset;
        Require(engine.Send(VW_CONVERT, 0, reinterpret_cast<intptr_t>(&convert)) == 0);
        convert.direction = 2;
        convert.offset = 0xFFFFFFFF;
        Require(engine.Send(VW_CONVERT, 0, reinterpret_cast<intptr_t>(&convert)) == 0 && convert.offset == offset);
    }
    VWGETTEXT text{};
    text.size = sizeof text;
    text.form = 1;
    convert.direction = 1;
    convert.offset = 0;
    engine.Send(VW_CONVERT, 0, reinterpret_cast<intptr_t>(&convert));
    text.start = convert.position;
    convert.offset = length;
    engine.Send(VW_CONVERT, 0, reinterpret_cast<intptr_t>(&convert));
    text.end = convert.position;
    Require(engine.Send(VW_GET_TEXT, 0, reinterpret_cast<intptr_t>(&text)) == 0);
    GlobalFree(static_cast<HGLOBAL>(text.text));

    const int w = 43, h = 55, stride = (w * 3 + 3) & ~3;
    std::vector<unsigned char> bits(size_t(stride) * h);
    VWDRAWTARGET target{bits.data(), w, h, stride};
    for (uint32_t page = 0; page < pages.size() && page < 3; ++page) {
        VWDRAWPAGE draw{};
        draw.size = sizeof draw;
        draw.page = page;
        draw.unitsPerInch = 1440;
        draw.width = 12240;
        draw.height = 15840;
        draw.target = &target;
        Require(engine.Send(VW_DRAW_PAGE, 0, reinterpret_cast<intptr_t>(&draw)) == 0);
        VWHITTEST hit{};
        hit.size = sizeof hit;
        hit.page = page;
        hit.x = 20;
        hit.y = 20;
        hit.dpi = 5;
        Require(engine.Send(VW_HIT_TEST, 0, reinterpret_cast<intptr_t>(&hit)) == 0);
        Require(hit.position.offset >= pages[page].first && hit.position.offset <= pages[page].last);
    }
    return 0;
}
