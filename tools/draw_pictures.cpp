// Draws the program's pictures at their usual sizes into C++ source, so that the program
// shows them without reading an SVG:
//   draw_pictures <icons folder> <output .cpp>
#include "pictures/PictureFiles.h"

#include <QFile>

#include <cstdio>

int main(int argc, char **argv)
{
    // Exits with 2 on wrong arguments and with 1 on an unreadable picture or a failed write, so a
    // build step can stop on either.
    if (argc != 3) {
        std::fprintf(stderr, "usage: draw_pictures <icons folder> <output .cpp>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QByteArray out = "// Made by draw_pictures at the build: not to be edited.\n"
                     "#include \"pictures/PictureFiles.h\"\n\n#include <cstdint>\n#include "
                     "<cstring>\n\nnamespace {\n\n";
    QByteArray table = "struct Drawn {\n    const char *stem;\n    int width;\n    int height;\n"
                       "    const std::uint32_t *pixels;\n};\n\nconst Drawn drawn[] = {\n";
    int count = 0;
    for (const PictureFile &file : PictureFiles) {
        const QString path =
            folder + QLatin1Char('/') + QLatin1String(file.stem) + QStringLiteral(".svg");
        // Each picture is drawn once per usual size. Each drawing becomes its own array, named
        // pixels0, pixels1 and so on, plus one row in the table.
        for (const QSize pixels : UsualPixelSizes(file)) {
            const QImage image = DrawPicture(path, pixels);
            if (image.isNull()) {
                std::fprintf(stderr, "draw_pictures: cannot read %s\n", qPrintable(path));
                return 1;
            }
            const QByteArray name = "pixels" + QByteArray::number(count++);
            out += "const std::uint32_t " + name + "[] = {";
            for (int y = 0; y < image.height(); ++y) {
                // Each scan line is read as 32-bit pixels written as eight-digit hex. The index x
                // + y * width counts across rows, so a new source line starts every 8 pixels
                // regardless of row ends. In a 12 wide image, the second line holds row 0's pixels
                // 8 to 11 and row 1's pixels 0 to 3.
                const auto *line = reinterpret_cast<const quint32 *>(image.constScanLine(y));
                for (int x = 0; x < image.width(); ++x)
                    out += ((x + y * image.width()) % 8 == 0 ? "\n    0x" : " 0x") +
                           QByteArray::number(line[x], 16).rightJustified(8, '0') + ',';
            }
            out += "\n};\n\n";
            table += "    {\"" + QByteArray(file.stem) + "\", " +
                     QByteArray::number(pixels.width()) + ", " +
                     QByteArray::number(pixels.height()) + ", " + name + "},\n";
        }
    }
    // The generated lookup scans the table for an exact stem and size match and returns an image
    // over the static array, with rows packed at width * 4 bytes. When nothing matches, it returns
    // a null image.
    out += table + "};\n\n} // namespace\n\n"
                   "QImage DrawnAtBuild(const char *stem, QSize pixels)\n{\n"
                   "    for (const Drawn &d : drawn) {\n"
                   "        if (d.width == pixels.width() && d.height == pixels.height() &&\n"
                   "            std::strcmp(d.stem, stem) == 0)\n"
                   "            return QImage(reinterpret_cast<const uchar *>(d.pixels), "
                   "d.width, d.height,\n"
                   "                          d.width * 4, "
                   "QImage::Format_ARGB32_Premultiplied);\n"
                   "    }\n    return QImage();\n}\n";
    QFile file(QString::fromLocal8Bit(argv[2]));
    // A short write counts as a failure, just as a failed open does.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(out) != out.size()) {
        std::fprintf(stderr, "draw_pictures: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
