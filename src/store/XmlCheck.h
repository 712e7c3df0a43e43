#pragma once

#include <QByteArray>
#include <QString>

// Limits on what a document's own entities may make of it.
struct XmlLimits {
    // Bytes of replacement text that entity references may bring in, all references together
    // (a billion laughs stops here); the larger of this and twice the document's size.
    qsizetype maxEntityBytes = qsizetype(16) << 20;
    // Entity references inside the replacement texts of entity references.
    int maxEntityDepth = 32;
    // Groups inside groups in an element declaration's content model.
    int maxModelDepth = 256;
};

// The outcome of checking a document.
struct CheckedXml {
    // Empty when the document is well-formed; else why not, and where.
    QString error;
    int errorLine = 0;       // 1-based; CR LF, a lone CR and a lone LF each end one line
    QString errorSourceLine; // the whole line the error is on, without its line end
    // A well-formed document as UTF-8 for a parser that knows only the five predefined
    // entities: the bytes as they came when they were UTF-8 already, else converted; where
    // the document refers to general entities declared in its own DTD, with each reference
    // replaced by the entity's text.
    QByteArray text;
};

// Where an offset into a text lies: its line, counted as XML counts lines (CR LF, a lone CR
// and a lone LF each end one), and that line without its line end.
struct XmlPosition {
    int line = 1;
    QString sourceLine;
};
XmlPosition XmlPositionAt(const QByteArray &text, qsizetype offset);

// Checks that the bytes are a well-formed XML 1.0 document, as strictly as the standard asks:
// one root element with nothing but comments, processing instructions and white space around
// it; an XML declaration only at the very start; names, characters and character references
// XML allows; every entity declared; the internal DTD subset's declarations in their grammar.
// Names follow the character classes of XML 1.0's 4th edition. The encoding is UTF-8, UTF-16
// (by its byte-order mark or the first characters), ISO-8859-1 or US-ASCII as declared; any
// other is refused. External entities and the external DTD subset are never read: a reference
// to an external entity, or to one only they could declare, is refused.
CheckedXml CheckXml(const QByteArray &bytes, const XmlLimits &limits = XmlLimits());
