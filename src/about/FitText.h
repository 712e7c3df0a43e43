#pragma once

#include <QString>

class QPushButton;

// For windows laid out at fixed places: how wide a push button must be to show a caption
// whole, so that a window can grow where a translation is longer than the English text.

// The caption as it is drawn: a single '&' marks the mnemonic and is not shown, "&&" is '&'.
QString ShownCaption(const QString &text);

// The width `button` needs to show `text` whole, in its own style and font.
int ButtonWidthFor(const QPushButton *button, const QString &text);
