#include "store/XmlWrite.h"

namespace {

// How a byte of text is written: as it is, as an entity or character reference, or not at
// all (control characters XML cannot hold, which never reach the tree from a file).
enum class Escape : unsigned char { None, Reference, Drop };

struct EscapeTable {
    Escape text[256];
    Escape attribute[256];
};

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
        run = p + 1;
    }
}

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

QByteArray WriteXmlDocument(const pugi::xml_document &doc, qsizetype sizeHint)
{
    QByteArray out;
    out.reserve(sizeHint);
    bool declared = false;
    for (pugi::xml_node node = doc.first_child(); node; node = node.next_sibling())
        declared = declared || node.type() == pugi::node_declaration;
    if (!declared)
        out += "<?xml version=\"1.0\"?>";
    AppendXml(out, doc);
    return out;
}
