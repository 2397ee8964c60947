/*
 * Parses a message with GMime and writes its headers and then its MIME tree as paragraphs. Part
 * descends through the tree: containers recurse, inline plain text and HTML go to Body, and other
 * leaves go to Attachment, which has the caller's NestedReader read the decoded bytes and appends
 * the resulting paragraphs. The builder and the direct appends work on the same document, so
 * pending text must be broken off before paragraphs are added directly. LooksLikeMail parses
 * nothing and judges a first line by its field name.
 */
#include "platform/docfilter/MailReader.h"

#include <gmime/gmime.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>
#include <mutex>
#include <string>

#include "platform/docfilter/LibraryPin.h"

#include "platform/docfilter/DocFilterTypes.h"
#include "platform/docfilter/HtmlReader.h"
#include "platform/docfilter/ParagraphBuilder.h"

namespace docfilter {

namespace {

// Drops one GObject reference, so GPtr is for objects this code owns; pointers borrowed from
// GMime's getters stay raw.
struct Unref {
    void operator()(void* object) const
    {
        if (object)
            g_object_unref(object);
    }
};
template <typename T>
using GPtr = std::unique_ptr<T, Unref>;

struct GFreeString {
    void operator()(char* text) const { g_free(text); }
};
using GString_ = std::unique_ptr<char, GFreeString>;

struct DateUnref {
    void operator()(GDateTime* date) const { g_date_time_unref(date); }
};

void StartGMime()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // Pinned before g_mime_init, so the library is already fixed in memory when its types are
        // registered.
        PinLibraryOf(reinterpret_cast<const void*>(&g_mime_init));
        g_mime_init();
    });
}

class MailWriter {
public:
    MailWriter(FilterDocument& document, bool localTime, const NestedReader& nested)
        : m_document(document), m_out(document), m_localTime(localTime), m_nested(nested)
    {
    }

    // Writes a paragraph for each of these headers that is present, in this fixed order. It serves
    // the outer message and messages forwarded inside it alike.
    void Headers(GMimeMessage* message)
    {
        Addresses("MAIL_FROM", "From: ", g_mime_message_get_from(message));
        Addresses("MAIL_TO", "To: ", g_mime_message_get_to(message));
        Addresses("MAIL_CC", "CC: ", g_mime_message_get_cc(message));
        if (const char* subject = g_mime_message_get_subject(message))
            Field("MAIL_SUBJECT", "Subject: ", subject);
        if (GDateTime* date = g_mime_message_get_date(message)) {
            // The message keeps its own date; the conversion returns a new one to be released
            // here, or null. In UTC, 23:30 at +0200 is shown as 21:30:00 +0000.
            std::unique_ptr<GDateTime, DateUnref> shown(m_localTime ? g_date_time_to_local(date)
                                                                    : g_date_time_to_utc(date));
            if (shown) {
                GString_ text(g_date_time_format(shown.get(), "%Y-%m-%d %H:%M:%S %z"));
                if (text)
                    Field("MAIL_CLIENT_SUBMIT_TIME", "Sent: ", text.get());
            }
        }
        GMimeObject* object = GMIME_OBJECT(message);
        if (const char* importance = g_mime_object_get_header(object, "Importance"))
            Field("MAIL_IMPORTANCE", "Importance: ", importance);
        if (const char* sensitivity = g_mime_object_get_header(object, "Sensitivity"))
            Field("MAIL_SENSITIVITY", "Sensitivity: ", sensitivity);
    }

    // The depth goes on from the value given to ReadMail instead of starting at 0. A part at
    // kMaxMailDepth is still read; deeper ones are left out without an error.
    void Part(GMimeObject* part, int depth)
    {
        if (!part || depth > kMaxMailDepth)
            return;
        if (GMIME_IS_MESSAGE_PART(part)) {
            GMimeMessage* inner = g_mime_message_part_get_message(GMIME_MESSAGE_PART(part));
            if (inner) {
                // A forwarded message is written in line, as further paragraphs of this document,
                // and not as a nested one.
                Headers(inner);
                Part(g_mime_message_get_mime_part(inner), depth + 1);
            }
            return;
        }
        if (GMIME_IS_MULTIPART(part)) {
            GMimeMultipart* multipart = GMIME_MULTIPART(part);
            int count = g_mime_multipart_get_count(multipart);
            GMimeContentType* type = g_mime_object_get_content_type(part);
            if (type && g_mime_content_type_is_type(type, "multipart", "alternative")) {
                // The alternatives hold the same content in several forms, so reading more than
                // one would repeat the text. An empty container gives null, which Part ignores.
                Part(Alternative(multipart, count), depth + 1);
                return;
            }
            for (int i = 0; i < count; ++i)
                Part(g_mime_multipart_get_part(multipart, i), depth + 1);
            return;
        }
        if (!GMIME_IS_PART(part))
            return;
        GMimePart* leaf = GMIME_PART(part);
        GMimeContentType* type = g_mime_object_get_content_type(part);
        bool attachment = g_mime_part_is_attachment(leaf);
        bool text = type && g_mime_content_type_is_type(type, "text", "plain");
        bool html = type && g_mime_content_type_is_type(type, "text", "html");
        // A text part marked as an attachment goes to Attachment, and so does an inline part of
        // another type, such as an image.
        if (!attachment && (text || html)) {
            Body(leaf, html);
            return;
        }
        Attachment(leaf, depth);
    }

private:
    // Of alternative bodies the plain text, else the HTML, else the first.
    static GMimeObject* Alternative(GMimeMultipart* multipart, int count)
    {
        GMimeObject* html = nullptr;
        for (int i = 0; i < count; ++i) {
            GMimeObject* p = g_mime_multipart_get_part(multipart, i);
            GMimeContentType* type = g_mime_object_get_content_type(p);
            // Plain text ends the search at once, while HTML is only remembered: HTML followed by
            // plain gives the plain one, and a container followed by HTML gives the HTML.
            if (type && g_mime_content_type_is_type(type, "text", "plain"))
                return p;
            if (type && g_mime_content_type_is_type(type, "text", "html") && !html)
                html = p;
        }
        return html ? html : count > 0 ? g_mime_multipart_get_part(multipart, 0) : nullptr;
    }

    static bool Decoded(GMimePart* part, std::string& bytes)
    {
        GMimeDataWrapper* content = g_mime_part_get_content(part);
        if (!content)
            return false;
        GPtr<GMimeStream> stream(g_mime_stream_mem_new());
        // Writing the wrapper out undoes the transfer encoding, such as base64, so the limit below
        // applies to the decoded size.
        if (g_mime_data_wrapper_write_to_stream(content, stream.get()) < 0)
            return false;
        GByteArray* array = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(stream.get()));
        if (!array || array->len > kMaxMailPartBytes)
            return false;
        // The array belongs to the stream, which is released on return, so the bytes are copied
        // out.
        bytes.assign(reinterpret_cast<const char*>(array->data), array->len);
        return true;
    }

    void Body(GMimePart* part, bool html)
    {
        if (html) {
            std::string bytes;
            if (Decoded(part, bytes))
                ReadHtml(bytes, m_document);
            return;
        }
        GString_ text(g_mime_text_part_get_text(GMIME_TEXT_PART(part)));
        if (!text)
            return;
        std::string line;
        // The loop also handles the terminating NUL, to write a last line that has no newline.
        // "a\r\n\nb" gives "a", an empty line and "b"; a closing newline adds no extra line.
        for (const char* p = text.get();; ++p) {
            if (*p == '\n' || *p == '\0') {
                if (!line.empty() && line.back() == '\r')
                    line.pop_back();
                if (*p == '\0' && line.empty())
                    break;
                m_out.AddUtf8(line);
                m_out.Break(true);
                line.clear();
                if (*p == '\0')
                    break;
            } else {
                line.push_back(*p);
            }
        }
    }

    void Attachment(GMimePart* part, int depth)
    {
        const char* name = g_mime_part_get_filename(part);
        std::string label = std::string("Attachment: ") + (name ? name : "");
        // The name is written first, so an attachment that cannot be decoded or read is still
        // listed. The break puts its paragraph at the end, where back() finds it below.
        m_out.AddUtf8(label);
        m_out.Break(true);
        std::string bytes;
        if (!Decoded(part, bytes) || bytes.empty())
            return;
        FilterDocument inner;
        if (m_nested(bytes, name ? name : "", inner, depth + 1) != VT_OK)
            return;
        // The attachment as a document nested in its name's paragraph.
        m_document.paragraphs.back().opensDocument = inner.typeName;
        for (FilterParagraph& p : inner.paragraphs)
            m_document.paragraphs.push_back(std::move(p));
        // back() is now the nested document's last paragraph, or the name's own when there was
        // none. It is added to and not set: a text file in a mail attached to this one ends two
        // documents, so its last paragraph goes from 1 to 2.
        m_document.paragraphs.back().closesDocuments += 1;
    }

    void Addresses(const char* tag, const char* label, InternetAddressList* list)
    {
        if (!list || internet_address_list_length(list) == 0)
            return;
        GString_ text(internet_address_list_to_string(list, nullptr, FALSE));
        if (text)
            Field(tag, label, text.get());
    }

    // Both stretches cover the label as well as the value, and they end in reverse order so that
    // they nest.
    void Field(const char* tag, const char* label, const char* value)
    {
        m_out.Tag(true, "mailtype_email");
        m_out.Tag(true, tag);
        m_out.AddUtf8(std::string(label) + value);
        m_out.Tag(false, tag);
        m_out.Tag(false, "mailtype_email");
        m_out.Break();
    }

    FilterDocument& m_document;
    ParagraphBuilder m_out;
    bool m_localTime;
    // A reference, so the caller's reader has to outlive the writer, as it does within ReadMail.
    const NestedReader& m_nested;
};

}  // namespace

bool LooksLikeMail(std::string_view head)
{
    static constexpr std::array<std::string_view, 12> kFields{
        "from:", "to:", "subject:", "date:", "received:", "return-path:", "mime-version:",
        "message-id:", "delivered-to:", "reply-to:", "cc:", "x-mailer:"};
    size_t end = head.find('\n');
    // Without a newline, end is npos and the cut falls at 200 characters. Only this first line
    // counts, so a field name further down does not make a text a mail.
    std::string line(head.substr(0, std::min<size_t>(end, 200)));
    std::transform(line.begin(), line.end(), line.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (std::string_view field : kFields)
        if (line.rfind(field, 0) == 0)
            return true;
    return false;
}

uint32_t ReadMail(std::string_view bytes, bool localTime, int depth, const NestedReader& nested,
                  FilterDocument& document)
{
    StartGMime();
    // Released in reverse order of declaration: the message first, then the parser, and the stream
    // they were built from last.
    GPtr<GMimeStream> stream(g_mime_stream_mem_new_with_buffer(bytes.data(), bytes.size()));
    GPtr<GMimeParser> parser(g_mime_parser_new_with_stream(stream.get()));
    GPtr<GMimeMessage> message(g_mime_parser_construct_message(parser.get(), nullptr));
    if (!message)
        return VT_ERR_DAMAGED;
    MailWriter writer(document, localTime, nested);
    writer.Headers(message.get());
    writer.Part(g_mime_message_get_mime_part(message.get()), depth);
    return VT_OK;
}

}  // namespace docfilter
