/*
 * Drives expat over a byte array and builds pugixml nodes from its callbacks. Reader registers
 * static handlers that recover the Reader from expat's user data and update a shared cursor node,
 * a pending text buffer and the flat-item state. ReadXmlDocument reads a whole document into a
 * frame and hands each child of the root to the item callback, then removes it, so at most one
 * item is built at a time. Items of the flat shape are gathered into a reused FlatItem and offered
 * to the flat callback first; they become nodes only when it declines or the item turns out not to
 * be flat. ReadWrittenNode wraps written bytes in an element and reads them back under
 * written-mode whitespace rules.
 */
#include "store/XmlRead.h"

#include "messages/Failure.h"

#include <QHash>
#include <QSet>
#include <QStringDecoder>

// Debian's expat is built with DTD support, whose billion-laughs limits are declared only then.
#define XML_DTD
#include <expat.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// The four characters XML counts as white space; no other Unicode space counts.
bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// True for an empty array as well, since std::all_of is true on an empty range, so an empty text
// counts as white space.
bool allSpace(const QByteArray &text)
{
    return std::all_of(text.begin(), text.end(), isSpace);
}

// The names of the general entities a replacement text refers to.
QList<QByteArray> referencedEntities(const QByteArray &value)
{
    QList<QByteArray> names;
    // Each '&' is paired with the next ';'. Character references (&#...) are skipped, as is an '&'
    // with no ';' after it or an empty name. For example, 'a &b; &#65; &c;' gives b and c.
    for (qsizetype at = value.indexOf('&'); at >= 0; at = value.indexOf('&', at + 1)) {
        const qsizetype end = value.indexOf(';', at);
        if (end > at + 1 && value[at + 1] != '#')
            names.append(value.mid(at + 1, end - at - 1));
    }
    return names;
}

// One parse of one byte array: the constructor sets up the parser with every handler, read() feeds
// it, and the destructor frees it. It keeps a reference to the bytes, so they must outlive it, and
// copying is deleted because two copies would free one parser.
class Reader {
public:
    using ItemFunction = std::function<void(pugi::xml_node, QByteArrayView)>;
    using FlatFunction = std::function<bool(const FlatItem &, QByteArrayView)>;

    Reader(const QByteArray &bytes, bool written, const XmlLimits &limits)
        : m_bytes(bytes), m_written(written), m_limits(limits), m_parser(XML_ParserCreate(nullptr))
    {
        // XML_ParserCreate gives null when it cannot allocate; that is turned into bad_alloc.
        if (!m_parser)
            throw std::bad_alloc();
        // Where UTF-16 is told by its first bytes, an item's bytes are never the file's.
        if (bytes.size() >= 2) {
            // FE FF, or a zero byte before '<', means big-endian UTF-16. FF FE, or '<' followed by
            // a zero byte, means little-endian. Anything else stays UTF-8 until a declaration
            // names a single-byte encoding.
            const auto b0 = uchar(bytes[0]);
            const auto b1 = uchar(bytes[1]);
            if ((b0 == 0xFE && b1 == 0xFF) || (b0 == 0 && b1 == '<'))
                m_encoding = Encoding::Utf16BigEndian;
            else if ((b0 == 0xFF && b1 == 0xFE) || (b0 == '<' && b1 == 0))
                m_encoding = Encoding::Utf16LittleEndian;
        }
        // Every handler finds this Reader through the user data; the unknown-encoding handler gets
        // it through its own data argument instead.
        XML_SetUserData(m_parser, this);
        // Nothing outside the document is fetched, so an entity only an external source could
        // declare reaches skippedEntity.
        XML_SetParamEntityParsing(m_parser, XML_PARAM_ENTITY_PARSING_NEVER);
        XML_SetBillionLaughsAttackProtectionMaximumAmplification(m_parser, limits.maxAmplification);
        XML_SetBillionLaughsAttackProtectionActivationThreshold(m_parser, limits.entityThreshold);
        XML_SetElementHandler(m_parser, &Reader::startElement, &Reader::endElement);
        XML_SetCharacterDataHandler(m_parser, &Reader::characters);
        XML_SetCdataSectionHandler(m_parser, &Reader::startCdata, &Reader::endCdata);
        XML_SetCommentHandler(m_parser, &Reader::comment);
        XML_SetProcessingInstructionHandler(m_parser, &Reader::instruction);
        XML_SetXmlDeclHandler(m_parser, &Reader::declaration);
        XML_SetDoctypeDeclHandler(m_parser, &Reader::startDoctype, &Reader::endDoctype);
        XML_SetEntityDeclHandler(m_parser, &Reader::entityDeclaration);
        XML_SetSkippedEntityHandler(m_parser, &Reader::skippedEntity);
        XML_SetExternalEntityRefHandler(m_parser, &Reader::externalEntity);
        XML_SetUnknownEncodingHandler(m_parser, &Reader::unknownEncoding, this);
    }
    ~Reader() { XML_ParserFree(m_parser); }
    Reader(const Reader &) = delete;
    Reader &operator=(const Reader &) = delete;

    // The parser is not reset here, so each Reader reads once. Returns true when expat accepts the
    // whole array; otherwise it fills `failure` with a reason and a located line.
    bool read(pugi::xml_node top, const ItemFunction *item, const FlatFunction *flat,
              XmlReadFailure *failure)
    {
        m_top = m_cursor = top;
        m_item = item;
        // An empty std::function counts as none, so the flat path is off unless a callable is
        // given.
        m_flatFunction = flat && *flat ? flat : nullptr;
        // In pieces: expat copies what it is given into a buffer of its own, and a piece that
        // stays in the cache costs far less than a second copy of the whole document in fresh
        // memory (a quarter of the read of a large file). Positions count from the document's
        // first byte whatever the pieces.
        constexpr qsizetype Piece = qsizetype(256) << 10;
        XML_Status status = XML_STATUS_OK;
        qsizetype at = 0;
        do {
            // For a 600 KiB array the pieces are 256, 256 and 88 KiB, and only the last is marked
            // final. An empty array still makes one final call of size zero, so expat reports that
            // no element was found. The loop ends at the first piece expat refuses.
            const qsizetype size = std::min(Piece, m_bytes.size() - at);
            status = XML_Parse(m_parser, m_bytes.constData() + at, int(size),
                               at + size >= m_bytes.size());
            at += size;
        } while (status == XML_STATUS_OK && at < m_bytes.size());
        if (status == XML_STATUS_OK)
            return true;
        // A reason set by stop() wins, because after XML_StopParser expat's own code says only
        // that parsing was aborted.
        QString reason = m_reason;
        at = m_reasonAt;
        if (reason.isEmpty()) {
            const XML_Error code = XML_GetErrorCode(m_parser);
            at = qsizetype(XML_GetCurrentByteIndex(m_parser));
            reason = QString::fromUtf8(XML_ErrorString(code));
            // Expat's text begins in lower case; its first letter is raised to match the reasons
            // written here.
            reason[0] = reason[0].toUpper();
            // Where expat's text says less than it knows: the names.
            if (code == XML_ERROR_UNKNOWN_ENCODING && !m_unknownEncoding.isEmpty())
                reason = QStringLiteral("Encoding '%1' is not supported").arg(m_unknownEncoding);
            else if (code == XML_ERROR_TAG_MISMATCH && m_cursor != m_top)
                reason = QStringLiteral("End tag '%1' does not match start tag '%2'")
                             .arg(endTagAt(at), openElement());
            else if (code == XML_ERROR_NO_ELEMENTS && m_root && m_cursor != m_top)
                reason = QStringLiteral("Element '%1' not closed").arg(openElement());
        }
        failure->reason = reason;
        // Clamped, so a negative index, or one past the end, still locates a line.
        locate(std::clamp<qsizetype>(at, 0, m_bytes.size()), failure);
        return false;
    }

private:
    enum class Encoding { Utf8, Latin1, Utf16BigEndian, Utf16LittleEndian };

    static Reader &self(void *data) { return *static_cast<Reader *>(data); }

    // Where the current event's bytes begin; positionEnd is just past them. For example, an end
    // tag '</a>' at offset 10 gives 10 and 14.
    qsizetype position() const { return qsizetype(XML_GetCurrentByteIndex(m_parser)); }
    qsizetype positionEnd() const { return position() + XML_GetCurrentByteCount(m_parser); }

    // Only the first reason and its position are kept, so handlers expat calls before it stops
    // cannot overwrite them. XML_FALSE makes the stop final, and XML_Parse returns an error.
    void stop(const QString &reason)
    {
        if (m_reason.isEmpty()) {
            m_reason = reason;
            m_reasonAt = position();
        }
        XML_StopParser(m_parser, XML_FALSE);
    }

    // The name of the innermost element open.
    QString openElement() const
    {
        // While flat, no node exists: at depth 2 the last child counted is open, and at depth 1
        // the item itself is.
        if (m_flat)
            return QString::fromUtf8(m_flatDepth == 2
                                         ? m_flatItem.children[size_t(m_flatItem.count - 1)].name
                                         : m_flatItem.name);
        return QString::fromUtf8(m_cursor.name());
    }

    // The name of the end tag at `at` (expat points at its name).
    QString endTagAt(qsizetype at) const
    {
        // Decodes from `at` onward so that UTF-16 reads correctly, skips '</' when present and
        // stops at '>' or white space. For example, '</b >' gives 'b'.
        const QString rest = decode(QByteArrayView(m_bytes).sliced(at));
        const qsizetype begin = rest.startsWith(QLatin1String("</")) ? 2 : 0;
        qsizetype end = begin;
        while (end < rest.size() && rest[end] != u'>' && !rest[end].isSpace())
            ++end;
        return rest.mid(begin, end - begin);
    }

    // A document declared US-ASCII is decoded as Latin-1, which agrees with it on every ASCII
    // byte.
    QString decode(QByteArrayView bytes) const
    {
        switch (m_encoding) {
        case Encoding::Utf16BigEndian:
            return QStringDecoder(QStringDecoder::Utf16BE).decode(bytes);
        case Encoding::Utf16LittleEndian:
            return QStringDecoder(QStringDecoder::Utf16LE).decode(bytes);
        case Encoding::Latin1:
            return QString::fromLatin1(bytes);
        case Encoding::Utf8:
            break;
        }
        return QString::fromUtf8(bytes);
    }

    // The line of the byte at `at`, counted as XML counts lines, and that line.
    void locate(qsizetype at, XmlReadFailure *failure) const
    {
        // Indices in `before` are used in `all` too, which holds as long as decoding the prefix
        // gives a prefix of the whole.
        const QString before = decode(QByteArrayView(m_bytes).first(at));
        const QString all = decode(m_bytes);
        int line = 1;
        qsizetype lineStart = 0;
        for (qsizetype i = 0; i < before.size(); ++i) {
            if (before[i] == u'\n' ||
                (before[i] == u'\r' && (i + 1 >= all.size() || all[i + 1] != u'\n'))) {
                ++line;
                lineStart = i + 1;
            }
        }
        qsizetype lineEnd = lineStart;
        // The line runs to the next CR or LF, or to the end of the text.
        while (lineEnd < all.size() && all[lineEnd] != u'\n' && all[lineEnd] != u'\r')
            ++lineEnd;
        QString text = all.mid(lineStart, lineEnd - lineStart);
        // A byte-order mark on the first line is not shown as part of it.
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        // A control character (bytes of another encoding) is shown as a replacement character.
        for (QChar &c : text)
            if (c.unicode() < 0x20 && c != u'\t')
                c = QChar::ReplacementCharacter;
        failure->line = line;
        failure->sourceLine = text;
    }

    // Whether the event's bytes begin with a character reference: a text made of one is no
    // white space standing between markup.
    bool atCharacterReference() const
    {
        const qsizetype at = position();
        // Reads the index-th character as ASCII in the document's encoding. In UTF-16 that is a
        // two-byte unit whose high byte is zero; anything else, or a unit past the end, reads as
        // 0.
        const auto ascii = [&](qsizetype index) -> char {
            switch (m_encoding) {
            case Encoding::Utf16BigEndian:
                return 2 * index + 1 < m_bytes.size() - at && m_bytes[at + 2 * index] == 0
                           ? m_bytes[at + 2 * index + 1]
                           : char(0);
            case Encoding::Utf16LittleEndian:
                return 2 * index + 1 < m_bytes.size() - at && m_bytes[at + 2 * index + 1] == 0
                           ? m_bytes[at + 2 * index]
                           : char(0);
            default:
                return index < m_bytes.size() - at ? m_bytes[at + index] : char(0);
            }
        };
        // Relies on a character reference reaching characters() as an event whose bytes start at
        // '&#'. A negative position gives false.
        return at >= 0 && ascii(0) == '&' && ascii(1) == '#';
    }

    // The cursor is m_top before the root opens and after it closes, so this holds only inside the
    // root.
    bool belowRoot() const { return m_root && m_cursor != m_top; }

    // A text ends where anything else begins. White space alone is kept only as an element's
    // only content (and never directly under the root); read back, every text is kept.
    void flushText(bool atEndTag)
    {
        if (!m_textPending)
            return;
        m_textPending = false;
        // A text is kept in written mode, or when it is not all white space, or when part of it
        // came from a character reference. A blank text is also kept when it is the only content
        // of a closing element other than the root. For example, '<a> </a>' keeps ' ', while ' '
        // before a child element is dropped.
        const bool keep = m_written || !(m_textBlank && allSpace(m_text)) ||
                          (atEndTag && !m_cursor.first_child() && m_cursor != m_root);
        if (keep && belowRoot()) {
            pugi::xml_node text = m_cursor.append_child(pugi::node_pcdata);
            text.set_value(m_text.constData(), size_t(m_text.size()));
            // A text directly under the root is an item of its own, handed on with no source
            // bytes.
            if (isItemParent())
                finishItem(text, {});
        }
        // resize(0) keeps the capacity, so one buffer serves every text.
        m_text.resize(0);
    }

    // Items exist only when reading a document: in written mode nothing is handed on or removed.
    bool isItemParent() const { return !m_written && m_cursor == m_root; }

    void finishItem(pugi::xml_node node, QByteArrayView source)
    {
        if (!m_item)
            return;
        // White space alone inside an item is no content of it.
        const pugi::xml_node first = node.first_child();
        if (first && !first.next_sibling() && first.type() == pugi::node_pcdata &&
            allSpace(QByteArray(first.value())))
            node.remove_child(first);
        (*m_item)(node, source);
        // Removed once handed on, so the callback must not keep the node, and the frame never
        // holds more than one item.
        m_root.remove_child(node);
    }

    QByteArrayView itemSource() const
    {
        // Runs from the item's start tag to the end of the current event. For example, an item
        // starting at 100 whose end tag ends at 140 gives bytes 100 to 139. m_itemBegin is -1
        // before any item, which gives an empty view.
        const qsizetype end = positionEnd();
        const bool own = m_encoding == Encoding::Utf8 || m_encoding == Encoding::Latin1;
        return own && m_itemBegin >= 0 && end > m_itemBegin
                   ? QByteArrayView(m_bytes).sliced(m_itemBegin, end - m_itemBegin)
                   : QByteArrayView();
    }

    // A flat item gives way to a built one: its nodes so far are made, and reading goes on in
    // them.
    void materialise()
    {
        if (!m_flat)
            return;
        m_flat = false;
        // Rebuilds the item under the root from the flat record, in order; the text of each closed
        // child goes in as pcdata now.
        pugi::xml_node item = m_root.append_child(m_flatItem.name.constData());
        m_cursor = item;
        for (int i = 0; i < m_flatItem.count; ++i) {
            const FlatItem::Child &child = m_flatItem.children[size_t(i)];
            pugi::xml_node element = item.append_child(child.name.constData());
            if (m_flatDepth == 2 && i == m_flatItem.count - 1) {
                // Still open: its text is pending.
                m_cursor = element;
                if (child.hasText) {
                    // The open child's text becomes the pending text with its blankness, so
                    // flushText applies the usual rule when the child ends.
                    m_text = QByteArray(child.text.data(), qsizetype(child.text.size()));
                    m_textPending = true;
                    m_textBlank = child.rawBlank;
                }
            } else if (child.hasText) {
                element.append_child(pugi::node_pcdata)
                    .set_value(child.text.data(), child.text.size());
            }
        }
    }

    // White space directly inside a flat item is dropped, as the built item drops it; any
    // other text makes it a built one.
    void flushFlatText()
    {
        if (!m_textPending)
            return;
        // Text directly in a flat item that is all white space and came from no character
        // reference is dropped. Any other text builds the item so that the text is not lost.
        if (m_textBlank && allSpace(m_text)) {
            m_textPending = false;
            m_text.resize(0);
        } else {
            materialise();
        }
    }

    void appendOther(pugi::xml_node_type type, const char *name, const char *value)
    {
        // Outside the root the node goes under m_top; inside, under the cursor. Directly under the
        // root it is handed on at once as an item.
        pugi::xml_node node = (m_root && belowRoot() ? m_cursor : m_top).append_child(type);
        if (name)
            node.set_name(name);
        node.set_value(value);
        if (m_root && belowRoot() && isItemParent())
            finishItem(node, {});
    }

    static void XMLCALL startElement(void *data, const XML_Char *name, const XML_Char **attributes)
    {
        Reader &r = self(data);
        // Expat gives attributes as a null-terminated list of names and values, so an empty list
        // means no attributes.
        const bool plain = !attributes[0];
        if (r.m_flat) {
            r.flushFlatText();
            // A plain element directly in a flat item becomes its next child. Anything else builds
            // the item: attributes, an element inside a child, or a non-blank text.
            if (r.m_flat && r.m_flatDepth == 1 && plain) {
                // Slots grow only when count reaches the vector's size, so storage sized by the
                // largest item is reused for every item after it.
                if (size_t(r.m_flatItem.count) == r.m_flatItem.children.size())
                    r.m_flatItem.children.emplace_back();
                FlatItem::Child &child = r.m_flatItem.children[size_t(r.m_flatItem.count++)];
                // Most items name their fields as the one before.
                if (std::strcmp(child.name.constData(), name) != 0)
                    child.name = name;
                child.text.clear();
                child.hasText = false;
                child.rawBlank = true;
                r.m_flatDepth = 2;
                ++r.m_depth;
                return;
            }
            r.materialise();
        }
        r.flushText(false);
        // A flat item starts only for a plain child of the root when a flat callback is given. The
        // item and one child inside it must both stay within maxElementDepth, since this path
        // skips the check below.
        if (r.m_flatFunction && plain && r.isItemParent() &&
            r.m_depth + 1 < r.m_limits.maxElementDepth) {
            r.m_itemBegin = r.position();
            r.m_flat = true;
            r.m_flatDepth = 1;
            if (std::strcmp(r.m_flatItem.name.constData(), name) != 0)
                r.m_flatItem.name = name;
            r.m_flatItem.count = 0;
            ++r.m_depth;
            return;
        }
        // The root counts as depth 1, so with the default of 10000 the 10001st nested element
        // stops the parse.
        if (++r.m_depth > r.m_limits.maxElementDepth) {
            r.stop(QStringLiteral("Elements nest more than %1 levels deep")
                       .arg(r.m_limits.maxElementDepth));
            return;
        }
        // Remembers where an item's start tag begins, for its source bytes.
        if (r.isItemParent())
            r.m_itemBegin = r.position();
        pugi::xml_node element = r.m_cursor.append_child(name);
        // Only the attributes the document gives: declared defaults are not added.
        const int specified = XML_GetSpecifiedAttributeCount(r.m_parser);
        // The count covers names and values, two entries per attribute, and the specified
        // attributes come first in expat's list.
        for (int i = 0; i < specified; i += 2)
            element.append_attribute(attributes[i]).set_value(attributes[i + 1]);
        // The first element is the root; it goes under m_top and stays in the frame.
        if (!r.m_root)
            r.m_root = element;
        r.m_cursor = element;
    }

    static void XMLCALL endElement(void *data, const XML_Char *)
    {
        Reader &r = self(data);
        // The end of a flat child only steps back into the item.
        if (r.m_flat && r.m_flatDepth == 2) {
            r.m_flatDepth = 1;
            --r.m_depth;
            return;
        }
        if (r.m_flat) {
            r.flushFlatText();
            if (r.m_flat) {
                // True means the callback took the item, so nothing is built. False builds the
                // item, and it then ends as any built item does below.
                if ((*r.m_flatFunction)(r.m_flatItem, r.itemSource())) {
                    r.m_flat = false;
                    --r.m_depth;
                    return;
                }
                r.materialise();
            }
        }
        r.flushText(true);
        --r.m_depth;
        pugi::xml_node element = r.m_cursor;
        // An empty-element tag's end event has no bytes of its own, so only an element written
        // with two tags gets an empty text, as ReadWrittenNode promises.
        if (r.m_written && !element.first_child() && XML_GetCurrentByteCount(r.m_parser) > 0)
            element.append_child(pugi::node_pcdata);
        // Closing the root returns the cursor to m_top, so comments and instructions after it go
        // into the frame.
        r.m_cursor = element == r.m_root ? r.m_top : element.parent();
        if (r.isItemParent()) {
            const qsizetype end = r.positionEnd();
            const bool own = r.m_encoding == Encoding::Utf8 || r.m_encoding == Encoding::Latin1;
            r.finishItem(element,
                         own && r.m_itemBegin >= 0 && end > r.m_itemBegin
                             ? QByteArrayView(r.m_bytes).sliced(r.m_itemBegin, end - r.m_itemBegin)
                             : QByteArrayView());
        }
    }

    static void XMLCALL characters(void *data, const XML_Char *text, int length)
    {
        Reader &r = self(data);
        // A CDATA section may arrive in several calls; its pieces are gathered until it ends.
        if (r.m_inCdata) {
            r.m_cdata.append(text, length);
            return;
        }
        if (r.m_flat && r.m_flatDepth == 2) {
            FlatItem::Child &child = r.m_flatItem.children[size_t(r.m_flatItem.count - 1)];
            // rawBlank ends at the first piece that comes from a character reference.
            if (child.rawBlank && r.atCharacterReference())
                child.rawBlank = false;
            child.text.append(text, length);
            child.hasText = true;
            return;
        }
        // Each new run of text starts out counted as blank.
        if (!r.m_textPending) {
            r.m_textPending = true;
            r.m_textBlank = true;
        }
        if (r.m_textBlank && r.atCharacterReference())
            r.m_textBlank = false;
        r.m_text.append(text, length);
    }

    static void XMLCALL startCdata(void *data)
    {
        Reader &r = self(data);
        // CDATA inside a flat item builds the item, and any pending text is settled first so that
        // the order is kept.
        r.materialise();
        r.flushText(false);
        r.m_inCdata = true;
        r.m_cdata.resize(0);
    }

    static void XMLCALL endCdata(void *data)
    {
        Reader &r = self(data);
        r.m_inCdata = false;
        r.appendOther(pugi::node_cdata, nullptr, r.m_cdata.constData());
    }

    static void XMLCALL comment(void *data, const XML_Char *text)
    {
        Reader &r = self(data);
        // Comments and instructions inside the DOCTYPE are kept as part of its text, not as nodes.
        if (r.m_inDoctype)
            return; // part of the DOCTYPE's text
        r.materialise();
        r.flushText(false);
        r.appendOther(pugi::node_comment, nullptr, text);
    }

    static void XMLCALL instruction(void *data, const XML_Char *target, const XML_Char *text)
    {
        Reader &r = self(data);
        if (r.m_inDoctype)
            return;
        r.materialise();
        r.flushText(false);
        r.appendOther(pugi::node_pi, target, text);
    }

    static void XMLCALL declaration(void *data, const XML_Char *version, const XML_Char *encoding,
                                    int standalone)
    {
        Reader &r = self(data);
        // A byte-order mark names the encoding too; a declaration must name the same.
        if (encoding &&
            ((r.m_bytes.startsWith("\xEF\xBB\xBF") && qstricmp(encoding, "UTF-8") != 0) ||
             ((r.m_bytes.startsWith("\xFE\xFF") || r.m_bytes.startsWith("\xFF\xFE")) &&
              qstrnicmp(encoding, "UTF-16", 6) != 0))) {
            r.stop(QStringLiteral("The document is not in the encoding it declares (%1)")
                       .arg(QString::fromUtf8(encoding)));
            return;
        }
        // Only a document read as UTF-8 switches; decoding for messages and for item bytes then
        // follows the single-byte declaration.
        if (encoding && r.m_encoding == Encoding::Utf8 &&
            (qstricmp(encoding, "ISO-8859-1") == 0 || qstricmp(encoding, "US-ASCII") == 0))
            r.m_encoding = Encoding::Latin1;
        // Read-back nodes get no declaration node.
        if (r.m_written)
            return;
        // The document is written as UTF-8, whatever it said before.
        pugi::xml_node node = r.m_top.append_child(pugi::node_declaration);
        node.set_name("xml");
        if (version)
            node.append_attribute("version").set_value(version);
        // Expat passes -1 when no standalone is declared; then the attribute is left out.
        if (standalone >= 0)
            node.append_attribute("standalone").set_value(standalone ? "yes" : "no");
    }

    static void XMLCALL startDoctype(void *data, const XML_Char *, const XML_Char *,
                                     const XML_Char *, int)
    {
        Reader &r = self(data);
        r.m_inDoctype = true;
        // The position of the start event is where endDoctype looks back from for '<!DOCTYPE'.
        r.m_doctypeAt = r.position();
    }

    // The DOCTYPE is kept as its text, from its name to its end.
    static void XMLCALL endDoctype(void *data)
    {
        Reader &r = self(data);
        r.m_inDoctype = false;
        const qsizetype end = r.positionEnd();
        const QString before = r.decode(QByteArrayView(r.m_bytes).first(r.m_doctypeAt));
        const QString whole = r.decode(QByteArrayView(r.m_bytes).first(end));
        // Skips the 9 characters of '<!DOCTYPE' and the white space after them, and keeps
        // everything up to the end event's last character, its '>'. For example, '<!DOCTYPE r [
        // ... ]>' keeps 'r [ ... ]'.
        qsizetype begin = before.lastIndexOf(QLatin1String("<!DOCTYPE")) + 9;
        while (begin < whole.size() && (whole[begin] == u' ' || whole[begin] == u'\t' ||
                                        whole[begin] == u'\r' || whole[begin] == u'\n'))
            ++begin;
        const QByteArray text = whole.mid(begin, whole.size() - 1 - begin).toUtf8();
        r.m_top.append_child(pugi::node_doctype).set_value(text.constData());
        // Checked here, once every internal declaration is known and before the root, where
        // entities are used.
        r.checkEntityDepth();
    }

    static void XMLCALL entityDeclaration(void *data, const XML_Char *name, int parameter,
                                          const XML_Char *value, int length, const XML_Char *,
                                          const XML_Char *systemId, const XML_Char *,
                                          const XML_Char *)
    {
        Reader &r = self(data);
        // Internal general entities are kept by name with their replacement text, and external
        // ones by system identifier. Parameter entities are ignored.
        if (!parameter && value)
            r.m_entities.insert(QByteArray(name), QByteArray(value, length));
        else if (!parameter && systemId)
            r.m_external.insert(QByteArray(systemId), QByteArray(name));
    }

    // Entities that refer to entities that refer to entities: expat expands them by recursion,
    // so their depth is bounded before any is used.
    void checkEntityDepth()
    {
        // An iterative depth-first walk that memoises, for each entity, the longest chain of
        // declared entities below it; `open` holds the names on the stack, so a loop is not
        // followed. In a chain a to b to c, c gets 0, b gets 1 and a gets 2. A chain of 33
        // entities reaches the default limit of 32.
        QHash<QByteArray, int> depths;
        QSet<QByteArray> open;
        struct Frame {
            QByteArray name;
            QList<QByteArray> references;
            qsizetype next = 0;
            int depth = 0;
        };
        std::vector<Frame> stack;
        for (auto entity = m_entities.cbegin(); entity != m_entities.cend(); ++entity) {
            if (depths.contains(entity.key()))
                continue;
            stack.push_back(Frame{entity.key(), referencedEntities(entity.value())});
            open.insert(entity.key());
            while (!stack.empty()) {
                Frame &frame = stack.back();
                if (frame.next < frame.references.size()) {
                    const QByteArray next = frame.references[frame.next++];
                    const auto known = depths.constFind(next);
                    // A name already measured adds its depth plus one without a second walk. An
                    // undeclared name adds nothing here.
                    if (known != depths.cend())
                        frame.depth = std::max(frame.depth, *known + 1);
                    else if (m_entities.contains(next) && !open.contains(next)) {
                        // A loop is refused by expat where it is used.
                        stack.push_back(Frame{next, referencedEntities(m_entities.value(next))});
                        open.insert(next);
                    }
                    continue;
                }
                const int depth = frame.depth;
                depths.insert(frame.name, depth);
                open.remove(frame.name);
                stack.pop_back();
                if (depth >= m_limits.maxEntityDepth) {
                    stop(QStringLiteral("Entities nest more than %1 levels deep")
                             .arg(m_limits.maxEntityDepth));
                    return;
                }
                // A finished entity lifts its referrer to at least its own depth plus one.
                if (!stack.empty())
                    stack.back().depth = std::max(stack.back().depth, depth + 1);
            }
        }
    }

    static void XMLCALL skippedEntity(void *data, const XML_Char *name, int parameter)
    {
        // A parameter entity left unread may have declared it: a reference to what the
        // document itself does not declare is refused.
        if (!parameter)
            self(data).stop(QStringLiteral("Entity '%1' is not declared in the document "
                                           "(parameter entities and the external DTD are not read)")
                                .arg(QString::fromUtf8(name)));
    }

    static int XMLCALL externalEntity(XML_Parser parser, const XML_Char *, const XML_Char *,
                                      const XML_Char *systemId, const XML_Char *)
    {
        Reader &r = self(XML_GetUserData(parser));
        const QByteArray id(systemId ? systemId : "");
        r.stop(QStringLiteral("External entity '%1' (external entities are not read)")
                   .arg(QString::fromUtf8(r.m_external.value(id, id))));
        return XML_STATUS_ERROR;
    }

    static int XMLCALL unknownEncoding(void *data, const XML_Char *name, XML_Encoding *)
    {
        // Refuses every encoding expat does not know itself, and keeps the name for the message in
        // read().
        self(data).m_unknownEncoding = QString::fromUtf8(name);
        return XML_STATUS_ERROR;
    }

    // Borrowed, not copied; the caller's array must outlive the Reader.
    const QByteArray &m_bytes;
    // Set when reading back written nodes: every text is kept, nothing is handed on as an item,
    // and no declaration node is made.
    const bool m_written;
    const XmlLimits m_limits;
    XML_Parser m_parser;
    // Point at the caller's functions, which must stay alive for read().
    const ItemFunction *m_item = nullptr;
    const FlatFunction *m_flatFunction = nullptr;
    // The item being read flat, and whether inside it (1) or inside one of its children (2).
    bool m_flat = false;
    int m_flatDepth = 0;
    FlatItem m_flatItem;
    Encoding m_encoding = Encoding::Utf8;
    // The frame everything outside the root goes under; m_root stays null until the first start
    // tag.
    pugi::xml_node m_top;
    pugi::xml_node m_root;
    pugi::xml_node m_cursor;
    // Elements open, counting flat items and their children.
    int m_depth = 0;
    // The byte where the current item's start tag begins, or -1 before any item.
    qsizetype m_itemBegin = -1;
    QByteArray m_text;
    bool m_textPending = false;
    bool m_textBlank = true;
    bool m_inCdata = false;
    QByteArray m_cdata;
    bool m_inDoctype = false;
    qsizetype m_doctypeAt = 0;
    QHash<QByteArray, QByteArray> m_entities;
    // The names of the external general entities by their system identifier.
    QHash<QByteArray, QByteArray> m_external;
    // Set by a handler that stopped the parser; when empty, read() takes expat's own error.
    QString m_unknownEncoding;
    QString m_reason;
    qsizetype m_reasonAt = 0;
};

} // namespace

bool ReadXmlDocument(const QByteArray &bytes, pugi::xml_document &frame,
                     const std::function<void(pugi::xml_node, QByteArrayView)> &item,
                     const std::function<bool(const FlatItem &, QByteArrayView)> &flatItem,
                     XmlReadFailure *failure, const XmlLimits &limits)
{
    // Anything left in the frame from an earlier read is dropped first.
    frame.reset();
    Reader reader(bytes, false, limits);
    return reader.read(frame, &item, &flatItem, failure);
}

pugi::xml_node ReadWrittenNode(const QByteArray &written, pugi::xml_document &scratch)
{
    scratch.reset();
    // Inside an element of its own, so that a node that is no element reads back too.
    const QByteArray wrapped = "<i>" + written + "</i>";
    Reader reader(wrapped, true, XmlLimits());
    XmlReadFailure failure;
    if (!reader.read(scratch, nullptr, nullptr, &failure))
        throw Failure(failure.reason); // never seen: the bytes were written as XML
    // The first node inside the wrapper. An empty input gives an empty text node, because the
    // wrapper was written with two tags.
    return scratch.first_child().first_child();
}
