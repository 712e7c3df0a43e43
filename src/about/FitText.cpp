/*
 * Works out how wide a push button must be for a caption: the caption's drawn width, mnemonic
 * markers removed, plus what the button's style keeps around its contents at the button's present
 * width.
 */
#include "about/FitText.h"

#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>

QString ShownCaption(const QString &text)
{
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // An '&' with a character after it is skipped and that character kept: "&&" gives '&',
        // "&Ok" gives "Ok"; a trailing '&' is dropped.
        if (text.at(i) == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        else if (text.at(i) == QLatin1Char('&'))
            continue;
        shown.append(text.at(i));
    }
    return shown;
}

int ButtonWidthFor(const QPushButton *button, const QString &text)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = text;
    // What the style keeps around the caption: the frame and the margins.
    const QRect contents =
        button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    const int around = button->width() - contents.width();
    return button->fontMetrics().horizontalAdvance(ShownCaption(text)) + around;
}
