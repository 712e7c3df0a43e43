#pragma once

#include <QByteArray>

#include <pugixml.hpp>

// XML as the task file is written: without any white space of its own, in the form pugixml
// writes, except that a CR in a text is written as &#13; (pugixml wrote it bare, and the next
// read turned it into LF) and control characters XML cannot hold are left out. Both walk the
// tree without recursion, so no nesting is too deep.

// Appends the node and everything under it; for a document node, every child of it.
void AppendXml(QByteArray &out, pugi::xml_node node);

// Appends a text (null-terminated UTF-8) as a text node's value is written.
void AppendXmlText(QByteArray &out, const char *text);

// Whether `written` holds, from *at, `text` as AppendXmlText writes it (up to a null byte, as
// there); if so, *at moves past it. Checks an item's bytes against its written form without
// writing it.
bool MatchXmlText(QByteArrayView written, qsizetype *at, QByteArrayView text);

// The whole document, with an XML declaration in front when it has none.
QByteArray WriteXmlDocument(const pugi::xml_document &doc, qsizetype sizeHint = 0);
