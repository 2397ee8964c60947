/*
 * Converts between values and the escaped fields of PostgreSQL's text COPY. AppendCopyText escapes
 * a value and CopyTextValue undoes the escapes of a field. AppendCopyRow walks a line by its tabs
 * and uses both where a column's rule may change a field; the other fields pass through as they
 * came, still escaped.
 */
#include "platform/ado/postgres/PgCopyText.h"

#include "platform/win/HexDigits.h"
#include "platform/win/Utf8.h"

#include <charconv>
#include <cstdio>

namespace ado {

void AppendCopyText(const Variant& v, std::string& out)
{
    if (v.IsNullOrEmpty()) {
        out += "\\N";
        return;
    }
    switch (v.vt()) {
    case VT_BOOL: out += v.ToBool() ? "true" : "false"; return;
    case VT_DATE: out += FormatIsoDate(v.ToDate()); return;
    case VT_I2:
    case VT_I4:
    case VT_I8: {
        char buf[24];
        // to_chars writes no terminating zero, so the end it returns bounds the text; the lowest
        // 64-bit integer takes 20 characters.
        const auto done = std::to_chars(buf, buf + sizeof buf, v.ToInt64());
        out.append(buf, done.ptr);
        return;
    }
    case VT_R8: {
        char buf[40];
        // 17 significant digits let a finite double read back as the same value.
        std::snprintf(buf, sizeof buf, "%.17g", v.ToDouble());
        out += buf;
        return;
    }
    case VT_BLOB: {
        static const char kHex[] = "0123456789abcdef";
        // Two backslashes go out, since COPY's unescaping takes one away and leaves the \x that
        // begins bytea's hexadecimal form: the bytes 0a ff become \\x0aff.
        out += "\\\\x";
        for (unsigned char c : v.Text()) {
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
        return;
    }
    default: break;
    }
    const std::string text = v.vt() == VT_BSTR ? std::string() : v.ToString();
    for (char c : v.vt() == VT_BSTR ? v.Text() : text) {
        // Doubling the backslash also keeps a text that is itself \N from reading as NULL: it goes
        // out as \\N.
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default: out += c; break;
        }
    }
}

std::string CopyTextValue(std::string_view field)
{
    // \N is not told apart here and comes out as N, so a caller must check for NULL first.
    std::string v;
    v.reserve(field.size());
    for (size_t i = 0; i < field.size(); ++i) {
        // A backslash that ends the field has nothing to escape and is kept.
        if (field[i] != '\\' || i + 1 == field.size()) {
            v += field[i];
            continue;
        }
        const char e = field[++i];
        switch (e) {
        case 'b': v += '\b'; break;
        case 'f': v += '\f'; break;
        case 'n': v += '\n'; break;
        case 'r': v += '\r'; break;
        case 't': v += '\t'; break;
        case 'v': v += '\v'; break;
        case 'x': {
            int code = 0, digits = 0;
            // At most two hexadecimal digits belong to the escape: \x414 gives A and then 4.
            while (digits < 2 && i + 1 < field.size() && std::isxdigit(static_cast<unsigned char>(field[i + 1]))) {
                code = code * 16 + HexNibbleValue(field[++i]);
                ++digits;
            }
            if (digits == 0)
                v += 'x';
            else
                v += static_cast<char>(code);
            break;
        }
        default:
            if (e >= '0' && e <= '7') {
                // Up to three octal digits count, the first already read: \101 is 64 + 0 + 1 = 65,
                // an A.
                int code = e - '0';
                for (int digits = 1; digits < 3 && i + 1 < field.size() && field[i + 1] >= '0' && field[i + 1] <= '7';
                     ++digits)
                    code = code * 8 + (field[++i] - '0');
                v += static_cast<char>(code);
            } else {
                v += e;
            }
            break;
        }
    }
    return v;
}

void AppendCopyRow(std::string_view line, const RowCopy& copy, size_t row, std::string& out)
{
    const size_t end = !line.empty() && line.back() == '\n' ? line.size() - 1 : line.size();
    for (size_t start = 0, column = 0;; ++column) {
        size_t stop = line.find('\t', start);
        if (stop == std::string_view::npos || stop > end)
            stop = end;
        const std::string_view field = line.substr(start, stop - start);
        const RowCopy::Column* c = column < copy.columns.size() ? &copy.columns[column] : nullptr;
        if (c && field == "\\N" && !c->nullAs.IsNullOrEmpty()) {
            AppendCopyText(c->nullAs, out);
        } else if (c && c->maxChars > 0 && field.size() > c->maxChars && field != "\\N") {
            // The limit counts characters of the value, not of its escaped form, and a cut there
            // could split an escape. With maxChars 3, the four bytes a\tb stand for three
            // characters, so nothing is cut.
            std::string text = CopyTextValue(field);
            if (Utf8Length(text) > c->maxChars) {
                std::string cut = Utf8Left(text, c->maxChars);
                if (copy.onCut)
                    copy.onCut(row, column, text, cut);
                text = std::move(cut);
            }
            AppendCopyText(Variant(std::move(text)), out);
        } else {
            out.append(field);
        }
        out += stop == end ? '\n' : '\t';
        // Comparing with end rather than looking for another tab keeps an empty last field: "a"
        // and a tab give two fields.
        if (stop == end)
            break;
        start = stop + 1;
    }
}

} // namespace ado
