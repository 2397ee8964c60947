#pragma once
// The words of a printed PDF's pages with their boxes (poppler-glib), and the check that each
// page's foot line ("<title> ... Page N of M") lies clear of everything else on the page and
// inside the printable area. Boxes are in points from the page's top left.
#include <glib.h>
#include <poppler.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace pdftest {

struct SWord {
    std::string text;
    double left = 0, top = 0, right = 0, bottom = 0;
};

struct SPageWords {
    double width = 0, height = 0;
    std::vector<SWord> words;
};

// Every page's words, split at white space, each with the union of its characters' boxes.
inline std::vector<SPageWords> ReadWords(const std::string& path)
{
    std::vector<SPageWords> pages;
    gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
    PopplerDocument* document = uri ? poppler_document_new_from_file(uri, nullptr, nullptr) : nullptr;
    g_free(uri);
    if (!document)
        return pages;
    for (int i = 0; i < poppler_document_get_n_pages(document); ++i) {
        PopplerPage* page = poppler_document_get_page(document, i);
        SPageWords read;
        poppler_page_get_size(page, &read.width, &read.height);
        gchar* text = poppler_page_get_text(page);
        PopplerRectangle* boxes = nullptr;
        guint count = 0;
        if (text && poppler_page_get_text_layout(page, &boxes, &count)) {
            SWord word;
            guint index = 0;
            for (const gchar* c = text; *c && index < count; c = g_utf8_next_char(c), ++index) {
                const gunichar u = g_utf8_get_char(c);
                if (g_unichar_isspace(u)) {
                    if (!word.text.empty())
                        read.words.push_back(word);
                    word = SWord();
                    continue;
                }
                const PopplerRectangle& box = boxes[index];
                if (word.text.empty()) {
                    word.left = box.x1, word.top = box.y1, word.right = box.x2, word.bottom = box.y2;
                } else {
                    word.left = std::min(word.left, box.x1), word.top = std::min(word.top, box.y1);
                    word.right = std::max(word.right, box.x2), word.bottom = std::max(word.bottom, box.y2);
                }
                word.text.append(c, static_cast<size_t>(g_utf8_next_char(c) - c));
            }
            if (!word.text.empty())
                read.words.push_back(word);
        }
        g_free(boxes);
        g_free(text);
        g_object_unref(page);
        pages.push_back(std::move(read));
    }
    g_object_unref(document);
    return pages;
}

// What is wrong with page `page` (1-based) of `pages`: empty when its foot line, the title's
// words and "Page N of M" on one line (in any reading order), lies below every other word, within the printable area
// the margins leave (left, right, bottom, in points), else what is out of place.
inline std::string FootProblem(const SPageWords& read, int page, int pages, const std::string& title, double left,
                               double right, double bottom)
{
    const std::vector<SWord>& words = read.words;
    auto split = [](const std::string& text) {
        std::vector<std::string> parts;
        std::istringstream in(text);
        for (std::string w; in >> w;)
            parts.push_back(w);
        return parts;
    };
    // The last run of words that spells the text, all on one line (near `line` when it is given).
    auto find = [&](const std::vector<std::string>& run, double line) {
        for (size_t i = words.size(); i-- > 0;) {
            if (i + run.size() > words.size())
                continue;
            bool match = line < 0 || std::abs(words[i].bottom - line) < 1.0;
            for (size_t k = 0; k < run.size() && match; ++k)
                match = words[i + k].text == run[k] && std::abs(words[i + k].bottom - words[i].bottom) < 1.0;
            if (match)
                return i;
        }
        return words.size();
    };
    const std::vector<std::string> number = split("Page " + std::to_string(page) + " of " + std::to_string(pages));
    const std::vector<std::string> named = split(title);
    const size_t numberAt = find(number, -1);
    const size_t titleAt = numberAt == words.size() ? words.size() : find(named, words[numberAt].bottom);
    if (numberAt == words.size() || (!named.empty() && titleAt == words.size()))
        return "no foot line \"" + title + " ... Page " + std::to_string(page) + " of " + std::to_string(pages) + "\"";
    auto inFoot = [&](size_t i) {
        return (i >= numberAt && i < numberAt + number.size()) || (i >= titleAt && i < titleAt + named.size());
    };
    double footTop = read.height, footBottom = 0, footLeft = read.width, footRight = 0;
    for (size_t k = 0; k < words.size(); ++k)
        if (inFoot(k)) {
            footTop = std::min(footTop, words[k].top), footBottom = std::max(footBottom, words[k].bottom);
            footLeft = std::min(footLeft, words[k].left), footRight = std::max(footRight, words[k].right);
        }
    std::ostringstream problem;
    if (footBottom > read.height - bottom + 0.5 || footLeft < left - 0.5 || footRight > read.width - right + 0.5)
        problem << "the foot line (" << footLeft << "," << footTop << ")-(" << footRight << "," << footBottom
                << ") leaves the printable area; ";
    for (size_t i = 0; i < words.size(); ++i)
        if (!inFoot(i) && words[i].bottom > footTop)
            problem << "\"" << words[i].text << "\" (bottom " << words[i].bottom << ") reaches the foot line (top "
                    << footTop << "); ";
    return problem.str();
}

} // namespace pdftest
