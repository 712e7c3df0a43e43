// Prints how a few fonts resolve, one per line, then the font families the system offers.
// The argument says when the font configuration is loaded:
//   cold     by the first text, on this thread, as without any warm-up;
//   waited   on the warm-up's thread, waited for before the first text;
//   raced    on the warm-up's thread, which the first text does not wait for (both threads may
//            load it at once) and which only the program's end waits for.
#include "platform/FontConfigWarmUp.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    const QByteArray mode = argc == 2 ? QByteArray(argv[1]) : QByteArray();
    if (mode != "cold" && mode != "waited" && mode != "raced")
        return 2;
    if (mode != "cold")
        FontConfigWarmUp::start();
    QGuiApplication app(argc, argv);
    if (mode == "waited")
        FontConfigWarmUp::finish();
    // Families that are installed, that are missing (fallbacks), and generic ones.
    for (const char *family : {"Tahoma", "MS Sans Serif", "DejaVu Sans", "sans-serif", "serif",
                               "monospace", "No Such Family At All"}) {
        for (const bool bold : {false, true}) {
            QFont font(QString::fromLatin1(family));
            font.setPixelSize(11);
            font.setBold(bold);
            const QFontInfo info(font);
            std::printf("%s%s -> %s, %s, %d px\n", family, bold ? " bold" : "",
                        qPrintable(info.family()), qPrintable(info.styleName()), info.pixelSize());
        }
    }
    std::printf("families: %s\n", qPrintable(QFontDatabase::families().join(u", ")));
    return 0;
}
