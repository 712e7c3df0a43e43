/*
 * Serializes a pugixml tree into a QByteArray with no white space added, escaping text and
 * attribute values through two byte tables built at compile time. AppendXml walks the tree in a
 * loop: it opens an element and descends into its first child, writes each leaf, then climbs,
 * writing closing tags, until it is back at the node it started from. MatchXmlText reads the same
 * text table and the same references as appendEscaped, so what it accepts is exactly what
 * AppendXmlText would write.
 */
#include "store/XmlWrite.h"

#include <cstring>

namespace {

// How a byte of text is written: as it is, as an entity or character reference, or not at
// all (control characters XML cannot hold, which never reach the tree from a file).
enum class Escape : unsigned char { None, Reference, Drop };

// Indexed by the byte as unsigned char; bytes from 0x80 up stay None, so UTF-8 sequences pass
// through whole.
struct EscapeTable {
    Escape text[256];
    Escape attribute[256];
};

// Order matters: every control is first set to Drop, then tab and LF are restored in text.
// Attributes reference tab, LF, CR, & , < and the quote; text references CR, &, < and >.
constexpr EscapeTable escapeTable = [] {
    EscapeTable table{};
    for (int c = 0; c < 0x20; ++c)
        table.text[c] = table.attribute[c] = Escape::Drop;
    table.text[size_t('\t')] = table.text[size_t('\n')] = Escape::None;
    for (char c : {'\t', '\n', '\r', '&', '<', '"'})
        table.attribute[size_t(static_cast<unsigned char>(c))] = Escape::Reference;
    for (char c : {'\r', '&', '<', '>'})
        table.text[size_t(static_cast<unsigned char>(c))] = Escape::Reference;
    return table;
}();

// Only the seven bytes the tables mark as Reference reach here, so the default case stands for CR
// alone.
const char *reference(char c)
{
    switch (c) {
    case '&':
        return "&amp;";
    case '<':
        return "&lt;";
    case '>':
        return "&gt;";
    case '"':
        return "&quot;";
    case '\t':
        return "&#09;";
    case '\n':
        return "&#10;";
    default:
        return "&#13;";
    }
}

// Copies each run of None bytes in one append. The terminating null counts as Drop, so the last
// run is flushed before returning. Example: "a<b" appends "a", then "&lt;", then "b" at the null.
void appendEscaped(QByteArray &out, const char *text, const Escape (&escapes)[256])
{
    const char *run = text;
    for (const char *p = text;; ++p) {
        const Escape escape = *p ? escapes[static_cast<unsigned char>(*p)] : Escape::Drop;
        if (escape == Escape::None)
            continue;
        out.append(run, p - run);
        if (!*p)
            return;
        if (escape == Escape::Reference)
            out.append(reference(*p));
        // For a Drop byte nothing was appended, so moving the run start past it leaves the byte
        // out.
        run = p + 1;
    }
}

// Values are always double-quoted, which is why the attribute table references the quote and
// leaves '>' bare. Names are written unescaped.
void appendAttributes(QByteArray &out, pugi::xml_node node)
{
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
        out += ' ';
        out += a.name();
        out += "=\"";
        appendEscaped(out, a.value(), escapeTable.attribute);
        out += '"';
    }
}

} // namespace

void AppendXml(QByteArray &out, pugi::xml_node top)
{
    // A document node is only a container; its children are written one by one.
    if (top.type() == pugi::node_document) {
        for (pugi::xml_node child = top.first_child(); child; child = child.next_sibling())
            AppendXml(out, child);
        return;
    }
    pugi::xml_node node = top;
    for (;;) {
        switch (node.type()) {
        case pugi::node_element:
            out += '<';
            out += node.name();
            appendAttributes(out, node);
            // An element without children is written self-closing, so no closing tag is left to
            // write when climbing.
            if (node.first_child()) {
                out += '>';
                node = node.first_child();
                continue;
            }
            out += "/>";
            break;
        case pugi::node_pcdata:
            appendEscaped(out, node.value(), escapeTable.text);
            break;
        // A "]]>" inside the value would end the section early, so it is split across two
        // sections. "a]]>b" becomes "<![CDATA[a]]]]><![CDATA[>b]]>", which reads back as "a]]>b".
        case pugi::node_cdata: {
            out += "<![CDATA[";
            QByteArray value(node.value());
            out += value.replace("]]>", "]]]]><![CDATA[>");
            out += "]]>";
            break;
        }
        case pugi::node_comment:
            out += "<!--";
            out += node.value();
            out += "-->";
            break;
        case pugi::node_pi:
            out += "<?";
            out += node.name();
            if (*node.value()) {
                out += ' ';
                out += node.value();
            }
            out += "?>";
            break;
        case pugi::node_declaration:
            out += "<?";
            out += node.name();
            appendAttributes(out, node);
            out += "?>";
            break;
        case pugi::node_doctype:
            out += "<!DOCTYPE";
            if (*node.value()) {
                out += ' ';
                out += node.value();
            }
            out += '>';
            break;
        default:
            break;
        }
        // On to the next node, closing every element whose last child this was.
        while (node != top && !node.next_sibling()) {
            node = node.parent();
            out += "</";
            out += node.name();
            out += '>';
        }
        if (node == top)
            return;
        node = node.next_sibling();
    }
}

void AppendXmlText(QByteArray &out, const char *text)
{
    appendEscaped(out, text, escapeTable.text);
}

// Works on a local copy of the position, so *at moves only when the whole text matched.
bool MatchXmlText(QByteArrayView written, qsizetype *at, QByteArrayView text)
{
    qsizetype i = *at;
    // Runs written as they are compared whole, each reference on its own.
    const auto matches = [&](const char *bytes, qsizetype size) {
        // The size check comes first, so memcmp never reads past the end of `written`.
        if (size > written.size() - i || std::memcmp(written.data() + i, bytes, size_t(size)))
            return false;
        i += size;
        return true;
    };
    const auto *p = reinterpret_cast<const unsigned char *>(text.data());
    const auto *end = p + text.size();
    for (;;) {
        const auto *run = p;
        while (p != end && escapeTable.text[*p] == Escape::None)
            ++p;
        if (!matches(reinterpret_cast<const char *>(run), p - run))
            return false;
        // The table marks the null byte as Drop, so the scan above always stops on it.
        if (p == end || !*p)
            break; // a null byte ends the written text
        // A Drop byte was never written, so it is skipped without consuming any of `written`.
        // Example: "a\rb" matches "a&#13;b".
        if (escapeTable.text[*p] == Escape::Reference) {
            const char *ref = reference(char(*p));
            if (!matches(ref, qsizetype(std::strlen(ref))))
                return false;
        }
        ++p;
    }
    *at = i;
    return true;
}

QByteArray WriteXmlDocument(const pugi::xml_document &doc, qsizetype sizeHint)
{
    QByteArray out;
    out.reserve(sizeHint);
    bool declared = false;
    // Only the top-level children can be a declaration.
    for (pugi::xml_node node = doc.first_child(); node; node = node.next_sibling())
        declared = declared || node.type() == pugi::node_declaration;
    if (!declared)
        out += "<?xml version=\"1.0\"?>";
    AppendXml(out, doc);
    return out;
}
