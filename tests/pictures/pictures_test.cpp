#include "pictures/Pictures.h"

#include "pictures/PictureFiles.h"

#include <QApplication>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <cmath>

namespace {

// Share of the clearly opaque pixels whose hue lies within [from, to] degrees
// (wrapping past 360) and that are saturated enough to count as coloured.
double hueShare(const QImage &image, int from, int to)
{
    int opaque = 0;
    int matching = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor colour = image.pixelColor(x, y);
            if (colour.alpha() < 200)
                continue;
            ++opaque;
            const int hue = colour.hsvHue();
            const bool inRange = from <= to ? hue >= from && hue <= to : hue >= from || hue <= to;
            if (colour.hsvSaturationF() > 0.4 && inRange)
                ++matching;
        }
    }
    return opaque == 0 ? 0.0 : double(matching) / opaque;
}

int opaquePixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixelColor(x, y).alpha() > 0 ? 1 : 0;
    return count;
}

// WCAG relative luminance of an opaque colour.
double luminance(const QColor &c)
{
    const auto channel = [](double v) {
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Share of the picture's clearly opaque pixels that stand out from `background` with a
// contrast of at least 3:1 (the least for the parts of a graphic one must see), once the
// picture is drawn on it.
double inkShare(const QString &name, const QColor &background)
{
    const QSize size = PictureSize(name);
    QImage picture = NamedPixmap(name, size, 2.0).toImage();
    picture.setDevicePixelRatio(1.0); // pixel for pixel
    QImage drawn(picture.size(), QImage::Format_ARGB32);
    drawn.fill(background);
    {
        QPainter painter(&drawn);
        painter.drawImage(0, 0, picture);
    }
    int opaque = 0;
    int ink = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (picture.pixelColor(x, y).alpha() < 128)
                continue;
            ++opaque;
            if (contrast(drawn.pixelColor(x, y), background) >= 3.0)
                ++ink;
        }
    }
    return opaque == 0 ? 0.0 : double(ink) / opaque;
}

} // namespace

class PicturesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void everyPicture_rendersAtItsSize_data();
    void everyPicture_rendersAtItsSize();
    void drawnAtTheBuild_areTheSvgDrawnNow();
    void drawnAtAnotherShape_keepsItsProportionsCentred();
    void namesMatchWithoutCase();
    void unknownNameOrEmptySize_givesNull();
    void taskPictures_haveTheirColours_data();
    void taskPictures_haveTheirColours();
    void blankTaskPicture_isFullyTransparent();
    void pictures_areAllDifferent();
    void icons_carryCrispPixmaps();
    void helpPage_isCopiedAndSelfContained();
    void pictures_legibleOnLightAndDarkPalettes();
};

void PicturesTest::everyPicture_rendersAtItsSize_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<qreal>("ratio");
    for (const QString &name : PictureNames()) {
        QTest::addRow("%s@1x", qPrintable(name)) << name << 1.0;
        QTest::addRow("%s@2x", qPrintable(name)) << name << 2.0;
    }
}

void PicturesTest::everyPicture_rendersAtItsSize()
{
    QFETCH(QString, name);
    QFETCH(qreal, ratio);
    const QSize logical = PictureSize(name);
    QVERIFY(logical.isValid());

    const QPixmap pixmap = NamedPixmap(name, logical, ratio);
    QVERIFY(!pixmap.isNull());
    QCOMPARE(pixmap.size(), logical * ratio);
    QCOMPARE(pixmap.devicePixelRatio(), ratio);
    QCOMPARE(pixmap.deviceIndependentSize().toSize(), logical);
    // Only the flash-off picture may be empty; every other one draws something.
    if (name != PictureName::TodoBlank)
        QVERIFY2(opaquePixels(pixmap.toImage()) >
                     logical.width() * logical.height() * ratio * ratio / 20,
                 "picture is (nearly) empty: the resource was not found or did not render");
}

// The pictures drawn at the build are, pixel for pixel, what drawing the SVG gives now; sizes
// not drawn at the build are drawn now.
void PicturesTest::drawnAtTheBuild_areTheSvgDrawnNow()
{
    for (const PictureFile &file : PictureFiles) {
        const QString svg = QStringLiteral(":/icons/%1.svg").arg(QLatin1String(file.stem));
        for (const QSize pixels : UsualPixelSizes(file)) {
            const QImage atBuild = DrawnAtBuild(file.stem, pixels);
            QVERIFY2(!atBuild.isNull(), file.stem);
            QCOMPARE(atBuild, DrawPicture(svg, pixels));
        }
        QVERIFY(DrawnAtBuild(file.stem, file.size * 3).isNull());
    }
    const QString name = PictureName::BtnNew;
    QCOMPARE(NamedPixmap(name, GlyphSize).toImage(),
             DrawPicture(QStringLiteral(":/icons/btn_new.svg"), GlyphSize));
    QImage tripled = NamedPixmap(name, GlyphSize, 3.0).toImage();
    tripled.setDevicePixelRatio(1.0);
    QCOMPARE(tripled, DrawPicture(QStringLiteral(":/icons/btn_new.svg"), GlyphSize * 3));
}

// A picture drawn into a room of another shape fills it one way and is centred the other: the
// banner (88 x 31) in a square, a square button picture in a wide room.
void PicturesTest::drawnAtAnotherShape_keepsItsProportionsCentred()
{
    const auto inkIn = [](const QImage &image, const QRect &area) {
        return opaquePixels(image.copy(area));
    };
    const QImage banner = DrawPicture(QStringLiteral(":/icons/banner.svg"), QSize(88, 88));
    QCOMPARE(banner.size(), QSize(88, 88));
    QCOMPARE(inkIn(banner, QRect(0, 0, 88, 28)), 0);
    QCOMPARE(inkIn(banner, QRect(0, 59, 88, 29)), 0);
    QVERIFY(inkIn(banner, QRect(0, 28, 88, 31)) > 88 * 31 / 2);
    QVERIFY(inkIn(banner, QRect(0, 28, 88, 2)) > 0);
    QVERIFY(inkIn(banner, QRect(0, 57, 88, 2)) > 0);

    const QImage button = DrawPicture(QStringLiteral(":/icons/btn_new.svg"), QSize(60, 20));
    QCOMPARE(inkIn(button, QRect(0, 0, 20, 20)), 0);
    QCOMPARE(inkIn(button, QRect(40, 0, 20, 20)), 0);
    QCOMPARE(button.copy(20, 0, 20, 20),
             DrawPicture(QStringLiteral(":/icons/btn_new.svg"), QSize(20, 20)));
}

void PicturesTest::namesMatchWithoutCase()
{
    const QImage up = NamedPixmap(PictureName::UpBmp, QSize(16, 16)).toImage();
    const QImage down = NamedPixmap(PictureName::DownBmp, QSize(16, 16)).toImage();
    QCOMPARE(NamedPixmap(QStringLiteral("upbmp"), QSize(16, 16)).toImage(), up);
    QCOMPARE(NamedPixmap(QStringLiteral("UpBmp"), QSize(16, 16)).toImage(), up);
    QCOMPARE(NamedPixmap(QStringLiteral("DOWNBMP"), QSize(16, 16)).toImage(), down);
    QCOMPARE(NamedPixmap(QStringLiteral("DownBmp"), QSize(16, 16)).toImage(), down);
    QCOMPARE(PictureSize(QStringLiteral("banner")), QSize(88, 31));
    QVERIFY(!NamedPicture(QStringLiteral("btn_new")).isNull());
}

void PicturesTest::unknownNameOrEmptySize_givesNull()
{
    for (const QString &name : {QString(), QStringLiteral("NOPE"), QStringLiteral("UPBMP "),
                                QStringLiteral("icons/upbmp.svg")}) {
        QVERIFY(NamedPixmap(name, QSize(16, 16)).isNull());
        QVERIFY(NamedPicture(name).isNull());
        QVERIFY(!PictureSize(name).isValid());
    }
    QVERIFY(NamedPixmap(PictureName::UpBmp, QSize(0, 16)).isNull());
    QVERIFY(NamedPixmap(PictureName::UpBmp, QSize(16, 16), 0.0).isNull());
}

void PicturesTest::taskPictures_haveTheirColours_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("hueFrom");
    QTest::addColumn<int>("hueTo");
    QTest::newRow("alarm is red") << PictureName::TodoAlarm << 345 << 15;
    QTest::newRow("info is blue") << PictureName::TodoInfo << 195 << 240;
}

void PicturesTest::taskPictures_haveTheirColours()
{
    QFETCH(QString, name);
    QFETCH(int, hueFrom);
    QFETCH(int, hueTo);
    for (const qreal ratio : {1.0, 2.0}) {
        const QImage image = NamedPixmap(name, QSize(16, 16), ratio).toImage();
        const double share = hueShare(image, hueFrom, hueTo);
        QVERIFY2(
            share > 0.6,
            qPrintable(QStringLiteral("only %1 of the opaque pixels have the hue").arg(share)));
    }
}

void PicturesTest::blankTaskPicture_isFullyTransparent()
{
    for (const qreal ratio : {1.0, 2.0}) {
        const QPixmap pixmap = NamedPixmap(PictureName::TodoBlank, QSize(16, 16), ratio);
        QVERIFY(!pixmap.isNull());
        QCOMPARE(opaquePixels(pixmap.toImage()), 0);
    }
}

void PicturesTest::pictures_areAllDifferent()
{
    // Each name must lead to its own drawing, not to a neighbour's file.
    const QStringList names = PictureNames();
    QList<QImage> images;
    for (const QString &name : names)
        images.append(NamedPixmap(name, QSize(32, 32)).toImage());
    for (qsizetype i = 0; i < names.size(); ++i)
        for (qsizetype j = i + 1; j < names.size(); ++j)
            QVERIFY2(images[i] != images[j],
                     qPrintable(names[i] + QStringLiteral(" = ") + names[j]));
}

void PicturesTest::icons_carryCrispPixmaps()
{
    const QIcon up = NamedPicture(PictureName::UpBmp);
    QVERIFY(up.availableSizes().contains(QSize(16, 16)));
    const QPixmap sharp = up.pixmap(QSize(16, 16), 2.0);
    QCOMPARE(sharp.size(), QSize(32, 32));
    QCOMPARE(sharp.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
             NamedPixmap(PictureName::UpBmp, QSize(16, 16), 2.0).toImage());

    // The program's icon is drawn afresh at the sizes a desktop asks for.
    const QIcon app = NamedPicture(PictureName::AppIcon);
    for (const qreal ratio : {1.0, 2.0}) {
        for (const int side : {16, 22, 32, 48}) {
            const QPixmap pixmap = app.pixmap(QSize(side, side), ratio);
            QCOMPARE(pixmap.size(), QSize(side, side) * ratio);
            QCOMPARE(pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
                     NamedPixmap(PictureName::AppIcon, QSize(side, side), ratio).toImage());
        }
    }
    // A disabled button's picture comes from the drawn one.
    QCOMPARE(up.pixmap(QSize(16, 16), 1.0, QIcon::Disabled).size(), QSize(16, 16));
    QVERIFY(up.pixmap(QSize(16, 16), 1.0, QIcon::Disabled).toImage() !=
            up.pixmap(QSize(16, 16), 1.0).toImage());
    QVERIFY(QFile::exists(AppIconPath));
    QVERIFY(!QIcon(AppIconPath).pixmap(QSize(32, 32)).isNull());
}

void PicturesTest::helpPage_isCopiedAndSelfContained()
{
    QFile file(QStringLiteral(KARVEL_HELP_PAGE));
    QVERIFY2(file.open(QIODevice::ReadOnly), KARVEL_HELP_PAGE);
    const QString page = QString::fromUtf8(file.readAll()).toLower();
    QVERIFY(page.contains(QLatin1String("<title>")));
    // Opened from disk without a network: no scripts and nothing fetched from elsewhere.
    for (const char *banned : {"<script", "src=", "<link", "@import", "url("})
        QVERIFY2(!page.contains(QLatin1String(banned)), banned);
}

void PicturesTest::pictures_legibleOnLightAndDarkPalettes()
{
    // White and the light window colour, a dark window colour and a darker base colour.
    const QList<QColor> backgrounds = {QColor(0xffffff), QColor(0xefefef), QColor(0x353535),
                                       QColor(0x1e1e1e)};
    // The bar's glyphs are drawn as silhouettes in the bar's text colour; the banner and the
    // program's icon carry their own background; the blank picture shows nothing.
    const QStringList exempt = {PictureName::UpBmp,  PictureName::DownBmp, PictureName::Close,
                                PictureName::Banner, PictureName::AppIcon, PictureName::TodoBlank};
    QStringList illegible;
    for (const QString &name : PictureNames()) {
        if (exempt.contains(name))
            continue;
        for (const QColor &background : backgrounds) {
            // A third of the picture standing out shows its shape.
            const double share = inkShare(name, background);
            if (share < 1.0 / 3)
                illegible.append(QStringLiteral("%1 on %2: %3")
                                     .arg(name, background.name())
                                     .arg(share, 0, 'f', 2));
        }
    }
    QVERIFY2(illegible.isEmpty(), qPrintable(illegible.join(QStringLiteral("; "))));
}

QTEST_MAIN(PicturesTest)
#include "pictures_test.moc"
