#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <pugixml.hpp>

#include <functional>
#include <string>
#include <vector>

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

// An item of the simplest shape, as most are: an element without attributes holding only
// elements without attributes, each holding at most a text. Its first `count` children are its
// own (the rest are room kept for the next).
struct FlatItem {
    struct Child {
        QByteArray name;
        std::string text; // appended to in many small pieces
        bool hasText = false;
        bool rawBlank = true;
    };
    QByteArray name;
    std::vector<Child> children;
    int count = 0;
};

// Reads a document: the nodes around the root element and the root element with its
// attributes go into `frame`; each child of the root (an item) is built under it, handed to
// `item` with the bytes it was read from (empty when they cannot stand for it: another
// encoding, an entity's text), and removed. Whitespace is kept as the task file has always
// read it: a text of white space only where it is an element's only content, never between
// the items nor as an item's only content. A declaration's encoding is not kept, nor a
// byte-order mark. An item of the simplest shape is first handed to `flatItem` (when given)
// without building it: when that returns false, it is built and handed to `item` as any other.
//
// The encoding is UTF-8, UTF-16 (by its byte-order mark or first characters), ISO-8859-1 or
// US-ASCII; any other is refused. Internal entities are expanded within the limits; external
// entities, the external DTD subset and parameter entities are never read, and a reference to
// an entity only they could declare is refused. Returns false, with the failure, for a
// document that is not well-formed.
bool ReadXmlDocument(
    const QByteArray &bytes, pugi::xml_document &frame,
    const std::function<void(pugi::xml_node item, QByteArrayView source)> &item,
    const std::function<bool(const FlatItem &item, QByteArrayView source)> &flatItem,
    XmlReadFailure *failure, const XmlLimits &limits = XmlLimits());

// Reads back one node as store/XmlWrite wrote it (no layout of its own: every text counts, and
// an element written in two tags holds an empty text) into `scratch`, and returns it.
pugi::xml_node ReadWrittenNode(const QByteArray &written, pugi::xml_document &scratch);
