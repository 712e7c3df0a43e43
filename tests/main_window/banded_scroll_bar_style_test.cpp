// Scroll bars drawn in bands: the same pixels as the application's style draws, and no thread
// started for the drawing where a unit is a pixel.
#include "main_window/BandedScrollBarStyle.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTest>

namespace {

int threadCount()
{
    return int(QDir(QStringLiteral("/proc/self/task"))
                   .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
                   .size());
}

// The bar as it draws itself on a device of that pixel ratio.
QImage drawing(QScrollBar &bar, qreal ratio)
{
    QImage image(bar.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    bar.render(&image);
    return image;
}

void setUp(QScrollBar &bar, Qt::Orientation orientation, QSize size, int value)
{
    bar.setOrientation(orientation);
    bar.setRange(0, 1000);
    bar.setPageStep(40);
    bar.setValue(value);
    bar.resize(size);
}

} // namespace

class BandedScrollBarStyleTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void drawsAsTheStyle_data()
    {
        QTest::addColumn<Qt::Orientation>("orientation");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("value");
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<QString>("style");
        QTest::addColumn<bool>("enabled");
        // The tallest first: the first fill of many lines is the one that would start threads.
        QTest::newRow("tall, at the end")
            << Qt::Vertical << QSize(14, 1000) << 1000 << 1.0 << u"fusion"_qs << true;
        QTest::newRow("list height, at the top")
            << Qt::Vertical << QSize(14, 300) << 0 << 1.0 << u"fusion"_qs << true;
        QTest::newRow("list height, midway")
            << Qt::Vertical << QSize(14, 300) << 500 << 1.0 << u"fusion"_qs << true;
        QTest::newRow("one band") << Qt::Vertical << QSize(14, BandedScrollBarStyle::Band) << 0
                                  << 1.0 << u"fusion"_qs << true;
        QTest::newRow("one band and a line")
            << Qt::Vertical << QSize(14, BandedScrollBarStyle::Band + 1) << 300 << 1.0
            << u"fusion"_qs << true;
        QTest::newRow("two bands and a line")
            << Qt::Vertical << QSize(14, 2 * BandedScrollBarStyle::Band + 1) << 999 << 1.0
            << u"fusion"_qs << true;
        QTest::newRow("list height, twice the pixels")
            << Qt::Vertical << QSize(14, 300) << 500 << 2.0 << u"fusion"_qs << true;
        QTest::newRow("list height, one and a half the pixels")
            << Qt::Vertical << QSize(14, 300) << 700 << 1.5 << u"fusion"_qs << true;
        QTest::newRow("horizontal")
            << Qt::Horizontal << QSize(300, 14) << 400 << 1.0 << u"fusion"_qs << true;
        // The Windows style fills a disabled bar with a pattern on the painter's background.
        QTest::newRow("disabled, Windows style")
            << Qt::Vertical << QSize(14, 300) << 500 << 1.0 << u"windows"_qs << false;
        QTest::newRow("enabled, Windows style")
            << Qt::Vertical << QSize(14, 300) << 200 << 1.0 << u"windows"_qs << true;
    }
    void drawsAsTheStyle()
    {
        QFETCH(Qt::Orientation, orientation);
        QFETCH(QSize, size);
        QFETCH(int, value);
        QFETCH(qreal, ratio);
        QFETCH(QString, style);
        QFETCH(bool, enabled);
        QApplication::setStyle(style);
        const auto restore = qScopeGuard([] { QApplication::setStyle(u"fusion"_qs); });
        QScrollBar banded;
        banded.setStyle(new BandedScrollBarStyle(&banded));
        setUp(banded, orientation, size, value);
        QScrollBar plain;
        setUp(plain, orientation, size, value);
        banded.setEnabled(enabled);
        plain.setEnabled(enabled);

        const int threads = threadCount();
        const QImage drawn = drawing(banded, ratio);
        // Elsewhere the bar is drawn whole, and its fills may start threads.
        if (ratio == 1.0)
            QCOMPARE(threadCount(), threads);
        QCOMPARE(drawn, drawing(plain, ratio));
    }
    // Through a painter moved by half a pixel a band's edge would fall inside a pixel: the bar
    // is drawn whole.
    void halfPixelOffset_drawsAsTheStyle()
    {
        QScrollBar banded;
        banded.setStyle(new BandedScrollBarStyle(&banded));
        setUp(banded, Qt::Vertical, QSize(14, 300), 500);
        QScrollBar plain;
        setUp(plain, Qt::Vertical, QSize(14, 300), 500);
        const auto drawn = [](QScrollBar &bar) {
            QImage image(16, 302, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::white);
            QPainter painter(&image);
            painter.translate(0.5, 0.5);
            bar.render(&painter);
            return image;
        };
        QCOMPARE(drawn(banded), drawn(plain));
    }
};

QTEST_MAIN(BandedScrollBarStyleTest)
#include "banded_scroll_bar_style_test.moc"
