#pragma once

#include <QByteArray>
#include <QList>

// The comma text that carries a comment's lines in one field.

// No lines give ""; one empty line gives two quotation marks; otherwise the lines joined
// by commas, a line holding a byte 1..32, a quotation mark or a comma written quoted.
QByteArray EncodeCommaText(const QList<QByteArray> &lines);

// The lines of a comma text; the inverse of EncodeCommaText for uncut texts.
QList<QByteArray> DecodeCommaText(const QByteArray &text);
