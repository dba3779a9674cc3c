// SPDX-License-Identifier: GPL-3.0-or-later
// The built images, read back with Qt's own decoders and checked against
// what the window and the desktop need of them.
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QSet>
#include <QTest>
#include <QtEndian>

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "prepared_qimage.h"

// Checks the built GIF, PNG and icon files twice over: as raw bytes at the fixed offsets of their
// formats, and as pixels decoded by Qt. One decoded copy of the circuit picture, loaded before the
// first test, is shared by the tests of its shape and of its larger drawings; the icon tests read
// their files afresh. The last test compares the pixel arrays linked into the program with the
// stored files. Its data table carries pointers to those arrays, which is why their type is
// declared to Qt's meta-type system here, outside any namespace as the macro requires.
Q_DECLARE_METATYPE(const velmarin::PreparedImage*)

namespace velmarin {

namespace {

// A file that cannot be opened ends the whole run through qFatal, so callers use the result
// without checking it.
QByteArray bytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) qFatal("cannot read %s", qPrintable(path));
    return file.readAll();
}

// The directory is a string literal set by the build and joined to the slash at compile time, so
// the tests do not depend on the working directory.
QString built(const char* name) { return QStringLiteral(VELMARIN_IMAGES_DIR "/") + QLatin1String(name); }

// Returns the first image in the data. The reader opens the buffer itself, and a failed decode
// ends the run, so a caller never gets a null image.
QImage decoded(const QByteArray& data, const char* format) {
    QBuffer buffer;
    buffer.setData(data);
    QImageReader reader(&buffer, format);
    const QImage image = reader.read();
    if (image.isNull()) qFatal("Qt cannot decode the %s: %s", format, qPrintable(reader.errorString()));
    return image;
}

// Neither reader checks bounds: the caller must know that two or four bytes exist at the offset.
// The offset need not be aligned.
quint16 le16(const QByteArray& d, int at) { return qFromLittleEndian<quint16>(d.constData() + at); }
quint32 le32(const QByteArray& d, int at) { return qFromLittleEndian<quint32>(d.constData() + at); }

// qRgb sets alpha to 255, so comparing a whole pixel with this also requires it to be fully
// opaque.
const QRgb blue = qRgb(0, 0, 255);

// The classic 16-colour palette.
const QSet<QRgb> classic16{qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
                           qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
                           qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
                           qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255)};

}  // namespace

class ImagesTest : public QObject {
    Q_OBJECT

    QImage circuit;

    // A partly transparent blue does not count. The coordinates must lie inside the picture, as
    // QImage::pixel does not accept others.
    bool isBlue(int x, int y) const { return circuit.pixel(x, y) == blue; }

    // The smallest rectangle around the blue pixels in columns x0..x1.
    QRect blueBounds(int x0, int x1) const {
        // Starts as a null rectangle, which a union ignores, so the first blue pixel sets the
        // bounds. With no blue at all it stays null and matches none of the expected rectangles.
        QRect r;
        for (int y = 0; y < circuit.height(); ++y)
            for (int x = x0; x <= x1; ++x)
                if (isBlue(x, y)) r |= QRect(x, y, 1, 1);
        return r;
    }

private slots:
    // Qt Test runs this once, ahead of the other slots. The conversion from palette indexes to
    // ARGB gives each pixel its own alpha.
    void initTestCase() {
        circuit = decoded(bytes(built("circuit.gif")), "gif").convertToFormat(QImage::Format_ARGB32);
    }

    void circuitIsAGif89aWithA256EntryPaletteAndATransparentColour() {
        const QByteArray gif = bytes(built("circuit.gif"));
        QCOMPARE(gif.left(6), QByteArray("GIF89a"));
        QCOMPARE(le16(gif, 6), quint16(116));
        QCOMPARE(le16(gif, 8), quint16(24));
        // The header is 13 bytes: the signature, width and height in the first 10, then this
        // packed byte and two more. The colour table follows directly.
        const auto packed = static_cast<quint8>(gif[10]);
        QVERIFY(packed & 0x80);      // a global colour table ...
        QCOMPARE(packed & 0x07, 7);  // ... of 2^(7+1) = 256 entries
        // 13 + 768 = 781, the first byte after 256 entries of three bytes. The test requires the
        // graphic control extension to come right there, before any other block.
        const int extension = 13 + 256 * 3;
        QCOMPARE(static_cast<quint8>(gif[extension]), quint8(0x21));      // extension introducer
        QCOMPARE(static_cast<quint8>(gif[extension + 1]), quint8(0xF9));  // graphic control
        // The byte skipped at +2 is the block's length; bit 0 of the flags after it says that a
        // transparent index is given.
        QVERIFY(static_cast<quint8>(gif[extension + 3]) & 0x01);          // transparency on
    }

    void circuitIsPureBlueOnTransparent() {
        QCOMPARE(circuit.size(), QSize(116, 24));
        QVERIFY(circuit.hasAlphaChannel());
        int opaque = 0;
        for (int y = 0; y < circuit.height(); ++y)
            for (int x = 0; x < circuit.width(); ++x) {
                const QRgb p = circuit.pixel(x, y);
                // A fully transparent pixel may carry any colour. Whatever is left must be exactly
                // opaque blue, so a half-transparent edge fails.
                if (qAlpha(p) == 0) continue;
                QCOMPARE(p, qRgba(0, 0, 255, 255));
                ++opaque;
            }
        // Without this count an entirely transparent picture would pass.
        QVERIFY(opaque > 0);
    }

    void circuitParts_data() {
        // The column ranges are chosen so that each holds one part and none of the wire beside it;
        // a wire pixel in the range would widen the bounds.
        QTest::addColumn<int>("x0");
        QTest::addColumn<int>("x1");
        QTest::addColumn<QRect>("bounds");
        // Columns searched, and the part's expected left, top, right and bottom.
        QTest::newRow("terminal ring") << 0 << 8 << QRect(QPoint(2, 9), QPoint(8, 14));
        QTest::newRow("coil") << 18 << 58 << QRect(QPoint(18, 4), QPoint(58, 12));
        QTest::newRow("junction") << 65 << 69 << QRect(QPoint(65, 9), QPoint(69, 14));
        QTest::newRow("straight plate") << 82 << 83 << QRect(QPoint(82, 2), QPoint(83, 22));
        // The search starts at 84, right after the straight plate, yet the part starts at 87:
        // columns 84 to 86 are the gap between the plates.
        QTest::newRow("curved plate") << 84 << 93 << QRect(QPoint(87, 2), QPoint(93, 22));
        QTest::newRow("second ring") << 108 << 115 << QRect(QPoint(108, 9), QPoint(113, 14));
    }
    void circuitParts() {
        QFETCH(int, x0);
        QFETCH(int, x1);
        QFETCH(QRect, bounds);
        // QRect built from two points includes both corners, as blueBounds does: the first ring, 2
        // to 8 by 9 to 14, is 7 wide and 6 high.
        QCOMPARE(blueBounds(x0, x1), bounds);
    }

    void circuitWireRunsOnRows11And12BetweenTheParts() {
        // These spans fill exactly the columns between the parts' bounds: 9 to 17, for example,
        // lies between the ring's last column, 8, and the coil's first, 18.
        for (const auto& [x0, x1] : {std::pair{9, 17}, {59, 64}, {70, 81}, {94, 107}})
            for (int x = x0; x <= x1; ++x) {
                QVERIFY2(isBlue(x, 11) && isBlue(x, 12), qPrintable(QString("wire at x=%1").arg(x)));
                QVERIFY2(!isBlue(x, 10) && !isBlue(x, 13), qPrintable(QString("wire too thick at x=%1").arg(x)));
            }
    }

    void straightPlateIsSolidAndTheGapIsClear() {
        // The bounds test would accept a plate with holes, so each of its pixels is checked here.
        for (int y = 2; y <= 22; ++y) QVERIFY(isBlue(82, y) && isBlue(83, y));
        for (int x = 84; x <= 86; ++x)
            for (int y = 0; y < circuit.height(); ++y) QVERIFY2(!isBlue(x, y), "gap between the plates");
    }

    void coilHasFourTurns() {
        // Just under the tops of the humps each turn is one run of blue.
        for (int row : {4, 5}) {
            int runs = 0;
            // A run is counted at its left end, where a blue pixel follows one that is not.
            // Looking one column back is within the picture, as x starts at 18.
            for (int x = 18; x <= 58; ++x)
                if (isBlue(x, row) && !isBlue(x - 1, row)) ++runs;
            QCOMPARE(runs, 4);
        }
    }

    void curvedPlateBowsTowardTheStraightPlate() {
        // The -1 for an empty row cannot slip through: row 12 must give 87, and the other rows
        // must give more than that.
        auto leftmost = [this](int y) {
            for (int x = 84; x <= 93; ++x)
                if (isBlue(x, y)) return x;
            return -1;
        };
        QCOMPARE(leftmost(12), 87);
        QVERIFY(leftmost(2) > leftmost(7));
        QVERIFY(leftmost(7) > leftmost(12));
        QVERIFY(leftmost(22) > leftmost(17));
        QVERIFY(leftmost(17) > leftmost(12));
        QCOMPARE(leftmost(2), leftmost(22));
    }

    void iconIsOne32x32SixteenColourImage() {
        // An .ico has a 6-byte header and a 16-byte entry per image, so the only entry fills bytes
        // 6 to 21, with the data's length at 14 and its offset at 18.
        const QByteArray ico = bytes(built("velmarin.ico"));
        QCOMPARE(le16(ico, 2), quint16(1));  // an icon ...
        QCOMPARE(le16(ico, 4), quint16(1));  // ... with one image
        QCOMPARE(static_cast<quint8>(ico[6]), quint8(32));
        QCOMPARE(static_cast<quint8>(ico[7]), quint8(32));
        QCOMPARE(static_cast<quint8>(ico[8]), quint8(16));  // colours
        QCOMPARE(le16(ico, 12), quint16(4));                // bits per pixel
        const quint32 offset = le32(ico, 18);
        // The bitmap's own header, 14 bytes in, must give the same depth as the directory entry.
        QCOMPARE(le16(ico, static_cast<int>(offset) + 14), quint16(4));
        // The image must run to the very end of the file, with nothing after it.
        QCOMPARE(le32(ico, 14), quint32(ico.size()) - offset);
    }

    // The circuit's drawings for larger scales follow the pixmap: brought
    // down to 116 x 24 they cover its pixels and little else, in its blue,
    // and their straight edges are one device pixel wide.
    void circuitDrawingsFollowThePixmap_data() {
        QTest::addColumn<int>("percent");
        for (const auto& drawing : velmarin::images::circuit_drawings)
            QTest::addRow("%d", drawing.percent) << drawing.percent;
    }
    void circuitDrawingsFollowThePixmap() {
        QFETCH(int, percent);
        const QImage drawing = decoded(bytes(built(qPrintable(QString("circuit-%1.png").arg(percent)))), "png")
                                   .convertToFormat(QImage::Format_ARGB32);
        // Adding 50 before dividing rounds to the nearest pixel; 125 % gives 145 x 30.
        QCOMPARE(drawing.size(), QSize((116 * percent + 50) / 100, (24 * percent + 50) / 100));
        // Alpha is masked off, so smoothed edges may be partly transparent but must still be pure
        // blue.
        for (int y = 0; y < drawing.height(); ++y)
            for (int x = 0; x < drawing.width(); ++x)
                if (qAlpha(drawing.pixel(x, y)) > 0) QCOMPARE(drawing.pixel(x, y) & 0xffffff, QRgb(0x0000ff));
        // Across the left wire and across the straight plate: whole pixels
        // between at most one part-covered pixel on each side.
        const qreal scale = percent / 100.0;
        // Walks `length` pixels from a starting point and counts the opaque and the part-covered
        // ones. The whole walk must stay inside the drawing.
        const auto profile = [&](QPoint from, QPoint step, int length) {
            int whole = 0, part = 0;
            for (QPoint p = from; length-- > 0; p += step) {
                const int alpha = qAlpha(drawing.pixel(p));
                whole += alpha == 255;
                part += alpha > 0 && alpha < 255;
            }
            return std::pair{whole, part};
        };
        // Column 10 of the picture lies in the left wire, clear of the ring and the coil. At 125 %
        // this is column 12, walked from top to bottom.
        const auto [wire_whole, wire_part] = profile(QPoint(int(10 * scale), 0), QPoint(0, 1), drawing.height());
        // Row 5 is above the wire, so only the plate is crossed. At 125 % the walk covers columns
        // 97 to 106, and the plate's place, 82 to 84 scaled, is 102.5 to 105.
        const auto [plate_whole, plate_part] =
            profile(QPoint(int(78 * scale), int(5 * scale)), QPoint(1, 0), int(8 * scale));
        QVERIFY(wire_whole >= 1 && wire_part <= 2);
        QVERIFY(plate_whole >= 1 && plate_part <= 2);
        const QImage small = drawing.scaled(116, 24, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        int pixmap_blue = 0, covered = 0, drawn = 0, drawn_on_blue = 0;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 116; ++x) {
                // After smoothing, a pixel counts as drawn from half coverage upward. The local
                // `blue` hides the colour constant of that name.
                const bool blue = isBlue(x, y), ink = qAlpha(small.pixel(x, y)) >= 128;
                pixmap_blue += blue;
                covered += blue && ink;
                drawn += ink;
                drawn_on_blue += ink && blue;
            }
        // Two shares are needed: this one fails when parts of the picture are missing, the next
        // when there is ink where the picture has none. Multiplying out avoids a rounded
        // percentage: of 200 blue pixels, 160 must be covered.
        QVERIFY2(covered * 100 >= pixmap_blue * 80,
                 qPrintable(QString("%1 of %2 covered").arg(covered).arg(pixmap_blue)));
        QVERIFY2(drawn_on_blue * 100 >= drawn * 80,
                 qPrintable(QString("%1 of %2 on blue").arg(drawn_on_blue).arg(drawn)));
    }

    // Windows' icon group: the 16-colour image first, byte for byte the
    // .ico's, then the full-colour drawings at 16, 20, 24, 32, 40, 48, 64 and
    // 256 (as a PNG), each the rendering of its size with the same
    // transparent corners.
    void windowsIconGroupLeadsWithTheSixteenColourImage() {
        const QByteArray group = bytes(built("velmarin-windows.ico")), single = bytes(built("velmarin.ico"));
        const int sizes[] = {16, 20, 24, 32, 40, 48, 64, 256};
        const int drawings = int(std::size(sizes));
        QCOMPARE(le16(group, 2), quint16(1));
        QCOMPARE(le16(group, 4), quint16(1 + drawings));
        // Position of a field in directory entry i: the length of image 1, field 8, is at 6 + 16 +
        // 8 = 30.
        const auto entry = [&](int i, int at) { return 6 + 16 * i + at; };
        // Byte 22 is where the single icon's data starts, after its header and one entry.
        QCOMPARE(group.mid(int(le32(group, entry(0, 12))), int(le32(group, entry(0, 8)))), single.mid(22));
        // Only the entry's first 8 bytes, from width to bit depth, can be alike; the data offset
        // differs because this directory is longer.
        QCOMPARE(group.mid(entry(0, 0), 8), single.mid(6, 8));
        for (int i = 1; i <= drawings; ++i) {
            const int size = sizes[i - 1];
            // The width is stored in one byte, so 256 is written as 0.
            QCOMPARE(static_cast<quint8>(group[entry(i, 0)]), quint8(size & 0xff));
            QCOMPARE(le16(group, entry(i, 6)), quint16(32));  // bits per pixel
            const QByteArray image = group.mid(int(le32(group, entry(i, 12))), int(le32(group, entry(i, 8))));
            QCOMPARE(image.startsWith("\x89PNG\r\n\x1a\n"), size == 256);
        }
        QBuffer buffer;
        buffer.setData(group);
        QImageReader reader(&buffer, "ico");
        QCOMPARE(reader.imageCount(), 1 + drawings);
        // Starts at 1 because image 0 is the sixteen-colour one, already compared by bytes.
        // Drawing i has the size at index i - 1.
        for (int i = 1; i <= drawings; ++i) {
            QVERIFY(reader.jumpToImage(i));
            const QImage read = reader.read().convertToFormat(QImage::Format_ARGB32);
            const QImage drawn = decoded(bytes(built(qPrintable(QString("velmarin-%1.png").arg(sizes[i - 1])))), "png")
                                     .convertToFormat(QImage::Format_ARGB32);
            QCOMPARE(read.size(), QSize(sizes[i - 1], sizes[i - 1]));
            // Qt's ICO reader goes through premultiplied pixels: a step of
            // rounding where the drawing is partly transparent.
            for (int y = 0; y < read.height(); ++y)
                for (int x = 0; x < read.width(); ++x) {
                    const QRgb r = read.pixel(x, y), d = drawn.pixel(x, y);
                    // The largest difference over the four channels, so errors in several channels
                    // do not add up.
                    const int off = std::max({std::abs(qRed(r) - qRed(d)), std::abs(qGreen(r) - qGreen(d)),
                                              std::abs(qBlue(r) - qBlue(d)), std::abs(qAlpha(r) - qAlpha(d))});
                    QVERIFY2(off <= (qAlpha(d) == 255 ? 0 : 1),
                             qPrintable(QString("%1 x %1, pixel %2,%3").arg(sizes[i - 1]).arg(x).arg(y)));
                }
            QCOMPARE(qAlpha(read.pixel(0, 0)), 0);
        }
    }

    void iconDecodesAlikeFromIcoAndPng() {
        const QImage ico = decoded(bytes(built("velmarin.ico")), "ico").convertToFormat(QImage::Format_ARGB32);
        const QImage png = decoded(bytes(built("velmarin.png")), "png").convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(ico.size(), QSize(32, 32));
        QCOMPARE(png.size(), QSize(32, 32));
        // Compared without premultiplying, so colours hidden under transparent pixels have to
        // match as well.
        QCOMPARE(ico, png);
    }

    void iconUsesTheClassicPaletteOnATransparentBackground() {
        const QImage icon = decoded(bytes(built("velmarin.png")), "png").convertToFormat(QImage::Format_ARGB32);
        QSet<QRgb> used;
        int transparent = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                const QRgb p = icon.pixel(x, y);
                if (qAlpha(p) == 0) {
                    ++transparent;
                    continue;
                }
                // Pixels are either clear or fully opaque; smoothed edges are not allowed in this
                // icon.
                QCOMPARE(qAlpha(p), 255);
                used.insert(p | 0xff000000);
            }
        for (const QRgb c : used) QVERIFY2(classic16.contains(c), qPrintable(QString::number(c, 16)));
        QVERIFY(used.size() <= 16);
        QCOMPARE(qAlpha(icon.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(icon.pixel(31, 0)), 0);
        QVERIFY(transparent > 100);
        // The chart is red on white.
        QVERIFY(used.contains(qRgb(255, 0, 0)) && used.contains(qRgb(255, 255, 255)));
    }

    // The larger icons are drawn after the same design: brought down to
    // 32 x 32 they cover the same pixels as the pixmap, in its colours.
    void largerIconsFollowThePixmap_data() {
        QTest::addColumn<int>("size");
        for (int size : {64, 128, 256}) QTest::addRow("%d", size) << size;
    }
    void largerIconsFollowThePixmap() {
        QFETCH(int, size);
        const QImage large = decoded(bytes(built(qPrintable(QString("velmarin-%1.png").arg(size)))), "png")
                                 .convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(large.size(), QSize(size, size));
        QCOMPARE(qAlpha(large.pixel(0, 0)), 0);
        const QImage small = large.scaled(32, 32, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const QImage icon = decoded(bytes(built("velmarin.png")), "png").convertToFormat(QImage::Format_ARGB32);
        int alike = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                const QRgb a = small.pixel(x, y), b = icon.pixel(x, y);
                // A pixel is alike if it is clear in both images or solid in both with a similar
                // colour; clear against solid never counts.
                const bool both_clear = qAlpha(a) < 128 && qAlpha(b) == 0;
                // The three channel differences are summed, out of a possible 765, which leaves
                // room for the blending that scaling down causes at edges.
                const bool both_close =
                    qAlpha(a) >= 128 && qAlpha(b) == 255 &&
                    std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) < 160;
                alike += both_clear || both_close;
            }
        // Integer division makes the threshold 870 of the 1024 pixels.
        QVERIFY2(alike >= 32 * 32 * 85 / 100, qPrintable(QString("%1 of 1024 pixels alike").arg(alike)));
    }

    // The window shows pixels the build prepared; they are exactly the
    // stored images' decoded pixels.
    void preparedPixelsAreTheStoredImages_data() {
        QTest::addColumn<const PreparedImage*>("prepared");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("format");
        QTest::newRow("circuit picture, from the GIF") << &velmarin::images::circuit << "circuit.gif"
                                                       << "gif";
        QTest::newRow("icon, from the PNG") << &velmarin::images::icon32 << "velmarin.png"
                                            << "png";
        QTest::newRow("icon, from the ICO") << &velmarin::images::icon32 << "velmarin.ico"
                                            << "ico";
        QTest::newRow("64 x 64 icon") << &velmarin::images::icon64 << "velmarin-64.png"
                                      << "png";
        // Takes its rows from the same table that lists the drawings, so a scale added there is
        // tested too and needs its circuit-<percent>.png among the built files.
        for (const auto& [percent, image] : velmarin::images::circuit_drawings) {
            const QString file = QString("circuit-%1.png").arg(percent);
            QTest::newRow(qPrintable(file)) << image << file << QString("png");
        }
    }
    void preparedPixelsAreTheStoredImages() {
        QFETCH(const PreparedImage*, prepared);
        QFETCH(QString, file);
        QFETCH(QString, format);
        // Premultiplying turns every fully transparent pixel into zero, so a colour hidden under
        // one cannot make the images differ.
        const QImage stored = decoded(bytes(built(qPrintable(file))), qPrintable(format))
                                  .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // qimage_of only wraps the constant array; the conversion writes to a new image and leaves
        // the array untouched.
        const QImage shown = qimage_of(*prepared).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QCOMPARE(shown.size(), stored.size());
        QCOMPARE(shown, stored);
    }
};

}  // namespace velmarin

// The guiless main creates no GUI application, so the tests need no display; QImage and its
// readers work without one.
QTEST_GUILESS_MAIN(velmarin::ImagesTest)
#include "images_test.moc"
