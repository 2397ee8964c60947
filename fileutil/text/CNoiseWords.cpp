/*
 * Reads a word list from a file into a map and keeps it in memory. Get calls Load on first use;
 * Load settles the path, reads the whole file and hands the bytes to Parse. Assign supplies the
 * words without a file, after which Get returns them directly.
 */
#include "fileutil/text/CNoiseWords.h"

#include "foundation/files/ShellFolders.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

std::string CNoiseWords::DefaultPath()
{
    if (!QVFC::ShellFoldersInitialised())
        QVFC::InitShellFolderPaths();
    std::string folder = static_cast<const char*>(QVFC::ShellFolders().commonDocuments);
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder + "noise-words.txt";
}

void CNoiseWords::Parse(const char* bytes, size_t size, NoiseWordMap& target)
{
    std::string word;
    for (size_t i = 0; i < size; ++i) {
        const char c = bytes[i];
        if (c == '\r' || c == '\n') {
            // The LF of a CR LF pair finds the word empty and adds nothing. A repeated word leaves
            // the map as it is.
            if (!word.empty())
                target.emplace(word, 0);
            word.clear();
        } else {
            word.push_back(c);
        }
    }
    // The last line may come without a line end.
    if (!word.empty())
        target.emplace(word, 0);
}

bool CNoiseWords::Load(NoiseWordMap& target) const
{
    const std::string path = m_strPath.empty() ? DefaultPath() : m_strPath;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
        // Made empty, never cut: another process may have made it meanwhile.
        const int made = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (made >= 0)
            ::close(made);
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    }
    if (fd < 0)
        return false;
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            // A file that cannot be read to its end gives no list rather than part of one.
            ::close(fd);
            return false;
        }
        if (n == 0)
            break;
        // Parsing waits for the whole file, because a word may span two reads and a failed read
        // must add nothing.
        bytes.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    Parse(bytes.data(), bytes.size(), target);
    return true;
}

const NoiseWordMap* CNoiseWords::Get()
{
    if (!m_bLoaded) {
        // Loading into a local map leaves the list and the flag as they were on failure, so the
        // next call tries again.
        NoiseWordMap words;
        if (!Load(words))
            return nullptr;
        m_words.swap(words);
        m_bLoaded = true;
    }
    return &m_words;
}

void CNoiseWords::Assign(const NoiseWordMap& words)
{
    m_words = words;
    m_bLoaded = true;
}
