#pragma once

#include <QFont>

class QWidget;

// The font every window of the program is laid out for: Tahoma at 11 pixels (the system's
// nearest match where it is missing).
inline QFont WindowFont()
{
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    return font;
}

// Places the window at ((screen width - window width) / 2, (screen height - window height) / 2)
// on the primary screen's full geometry, dividing with truncation toward zero.
void CenterOnScreen(QWidget *window);

// The same rule on plain numbers: the left (or top) of a window of the given size.
constexpr int CenteredOffset(int screenSize, int windowSize)
{
    return (screenSize - windowSize) / 2;
}
