#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <pugixml.hpp>

#include <functional>

// Reading XML with expat, strictly as XML 1.0 asks, into the nodes the task file is kept and
// changed in (see store/XmlWrite.h for how they are written).

// Why a document was refused, and where: the line counted as XML counts lines (CR LF, a lone
// CR and a lone LF each end one) and that line without its line end.
struct XmlReadFailure {
    QString reason;
    int line = 0;
    QString sourceLine;
};

// Limits on what a document may make of itself.
struct XmlLimits {
    // Bytes that entity references may bring in beyond the document's own, as a multiple of
    // them; checked once they pass `entityThreshold` (a billion laughs stops there).
    float maxAmplification = 3.0f;
    unsigned long long entityThreshold = 16ull << 20;
    // Entity references inside the replacement texts of entity references.
    int maxEntityDepth = 32;
    // Elements inside elements.
    int maxElementDepth = 10000;
};

// Reads a document: the nodes around the root element and the root element with its
// attributes go into `frame`; each child of the root (an item) is built under it, handed to
// `item` with the bytes it was read from (empty when they cannot stand for it: another
// encoding, an entity's text), and removed. Whitespace is kept as the task file has always
// read it: a text of white space only where it is an element's only content, never between
// the items nor as an item's only content. A declaration's encoding is not kept, nor a
// byte-order mark.
//
// The encoding is UTF-8, UTF-16 (by its byte-order mark or first characters), ISO-8859-1 or
// US-ASCII; any other is refused. Internal entities are expanded within the limits; external
// entities, the external DTD subset and parameter entities are never read, and a reference to
// an entity only they could declare is refused. Returns false, with the failure, for a
// document that is not well-formed.
bool ReadXmlDocument(const QByteArray &bytes, pugi::xml_document &frame,
                     const std::function<void(pugi::xml_node item, QByteArrayView source)> &item,
                     XmlReadFailure *failure, const XmlLimits &limits = XmlLimits());

// Reads back one node as store/XmlWrite wrote it (no layout of its own: every text counts, and
// an element written in two tags holds an empty text) into `scratch`, and returns it.
pugi::xml_node ReadWrittenNode(const QByteArray &written, pugi::xml_document &scratch);
