// SPDX-License-Identifier: GPL-3.0-or-later
// The circuit picture: its size, its description and its colours.
#include <QLabel>

#include "picture.h"
#include "window_fixture.h"

namespace velmarin {

class PictureTest : public QObject, WindowFixture {
    Q_OBJECT

private slots:
    void init() { open_window(); }
    void cleanup() { form.reset(); }

    void picture() {
        auto* image = form->findChild<QLabel*>("Image1");
        QVERIFY(!image->hasScaledContents());
        const QPixmap shown = image->pixmap();
        QCOMPARE(shown.size(), QSize(116, 24));
        QVERIFY(shown.hasAlphaChannel());
        QVERIFY(image->accessibleDescription().contains("inductor"));
        QVERIFY(image->accessibleDescription().contains("capacitor"));
    }

    // In a high-contrast theme, or any palette where blue would not stand
    // out, the picture takes the text colour: at least 3:1 against the window.
    void pictureStandsOutWhereBlueWouldNot() {
        auto* label = form->findChild<QLabel*>("Image1");
        const QPalette before = label->palette();
        QPalette dark = before;
        dark.setColor(QPalette::Window, Qt::black);
        dark.setColor(QPalette::WindowText, Qt::white);
        label->setPalette(dark);
        QVERIFY(picture::in_text_colour(dark));
        const QImage shot = label->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        label->setPalette(before);
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                QVERIFY2(std::abs(c.red() - c.blue()) <= 1, "a blue pixel on the dark window");
            }
        const double strongest = strongest_contrast(shot, Qt::black);
        QVERIFY2(strongest >= 3.0, qPrintable(QString::number(strongest)));
        QVERIFY(!picture::in_text_colour(before));
    }
};

}  // namespace velmarin

QTEST_MAIN(velmarin::PictureTest)
#include "picture_test.moc"
