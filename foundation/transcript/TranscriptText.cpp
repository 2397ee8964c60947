/*
 * Tests, splits and escapes transcript text, each in one pass over the bytes.
 */
#include "foundation/transcript/TranscriptText.h"

#include "platform/win/WriteAll.h"

#include <unistd.h>

bool IsBlankText(const char* text)
{
    if (!text)
        return true;
    for (; *text; ++text)
        if (*text != ' ' && *text != '\n')
            return false;
    return true;
}

// The closing zero ends the last run like a separator, so "a,,b" split at a comma adds "a" and
// "b". Entries already in the list stay and count in the answer.
int SplitText(const char* text, std::vector<std::string>& list, char separator)
{
    if (text) {
        const char* run = text;
        for (const char* p = text;; ++p) {
            if (*p == separator || *p == 0) {
                if (p > run)
                    list.emplace_back(run, p);
                if (*p == 0)
                    break;
                run = p + 1;
            }
        }
    }
    return static_cast<int>(list.size());
}

void WriteRtfEscaped(int file, const char* data, int length)
{
    if (!data || length <= 0)
        return;
    const char* run = data;
    const char* end = data + length;
    for (const char* p = data; p < end; ++p) {
        if (*p == '\\' || *p == '{' || *p == '}') {
            WriteAll(file, run, static_cast<size_t>(p - run));
            WriteAll(file, "\\", 1);
            // The special character begins the next run, so it is written right after its
            // backslash without a write of its own.
            run = p;
        }
    }
    WriteAll(file, run, static_cast<size_t>(end - run));
}
