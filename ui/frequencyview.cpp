// SPDX-License-Identifier: GPL-3.0-or-later
#include "frequencyview.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "companion.h"
#include "keys.h"
#include "qcolour.h"
#include "qstring.h"
#include "view_accessibility.h"
#include "view_export.h"
#include "window_system.h"

namespace velmarin {

namespace {

// Room around the plot: for the tick labels at the left and below, and for
// the note and the legend above.
constexpr int gap = 6;

// The Okabe-Ito blue and vermillion, told apart by every kind of colour
// vision; lighter ones of the same pair on a dark background.
QColor pick(bool dark, bool capacitive) {
    if (capacitive) return dark ? QColor(86, 180, 233) : QColor(0, 114, 178);
    return dark ? QColor(230, 159, 0) : QColor(213, 94, 0);
}

}  // namespace

// Ownership of the callback moves into the TouchstoneExport, which is the object the context menu
// and Ctrl+Shift+C call on.
FrequencyView::FrequencyView(QWidget* owner, std::function<std::string(double z0)> touchstone)
    : CompanionWindow(owner), touchstone_(new TouchstoneExport(this, std::move(touchstone))) {
    install_view_accessibility();
    setWindowTitle(window_title(u"across frequency"));
    setMinimumSize(480, 300);
    resize(640, 400);
    // Without tracking, Qt reports mouse moves only while a button is held, and the read-out would
    // not follow the cursor.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    // The base colour has to be the background: colour() picks the light or the dark pair by the
    // lightness of that same colour, and copy_picture() fills with it.
    setBackgroundRole(QPalette::Base);
}

// The hover frequency is kept, so a read-out under a resting mouse is worked out afresh from the
// new inputs. The plot must be stored before lay_out(), which measures its tick labels.
void FrequencyView::show_screen(ViewScreen screen) {
    plot_ = std::move(screen.plot);
    earlier_ = screen.earlier;
    // A chosen marker the new plot lacks falls back to the last one, or to -1 if there are none:
    // min(3, 0 - 1) is -1. The size is made an int before the subtraction, since an unsigned 0 - 1
    // would wrap to a huge number.
    chosen_ = std::min(chosen_, int(plot_.markers.size()) - 1);
    setAccessibleDescription(qstring(plot_.description));
    lay_out();
    update();
}

// Everything drawn takes its place from area_, so this must run whenever the size, the font or the
// ticks change. With a font 16 high and a widest label of 30, a 640 x 400 window leaves 64 at the
// left, 28 above, 18 at the right and 50 below: a plot of 558 x 322.
void FrequencyView::lay_out() {
    const QFontMetrics m(font());
    int widest = 0;
    for (const Tick& t : plot_.x_ticks) widest = std::max(widest, m.horizontalAdvance(qstring(t.label)));
    const int top = m.height() + 2 * gap;  // the note and the legend
    // The tick labels and, outside them, the axes' titles: the y axis's
    // turned along the left edge.
    area_ = rect().adjusted(m.height() + widest + 3 * gap, top, -3 * gap, -(2 * m.height() + 3 * gap));
}

QRect FrequencyView::plot_area() const { return area_; }

void FrequencyView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    lay_out();
}

void FrequencyView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The margins are multiples of the font's height and label widths, so a new font moves the
    // plot even at the same window size.
    if (event->type() == QEvent::FontChange) lay_out();
}

Rect FrequencyView::area_rect() const { return {area_.x(), area_.y(), area_.width(), area_.height()}; }

QPointF FrequencyView::point_of(double ghz, double ohm) const {
    const Point p = scales(plot_, area_rect()).at(ghz, ohm);
    return {p.x, p.y};
}

QPointF FrequencyView::marker_point(std::size_t marker) const {
    // Qualified, because the member of the same name hides the free function here.
    const Point p = velmarin::marker_point(plot_, area_rect(), marker);
    return {p.x, p.y};
}

QColor FrequencyView::colour(Kind kind) const {
    return pick(palette().color(QPalette::Base).lightnessF() < 0.5, kind == Kind::capacitive);
}

QColor FrequencyView::grid_colour() const {
    // Before "::" the language looks only for namespaces and types, so this does not meet the
    // member function colour().
    return colour::visible_line(palette().color(QPalette::Mid), palette().color(QPalette::Base),
                                palette().color(QPalette::Text));
}

// Greedy: a label once placed stays, and a later one that would touch it is dropped. The labels of
// both axes share one list, so they also keep clear of each other near the corner.
QList<FrequencyView::Label> FrequencyView::tick_labels(const QRect& a) const {
    // Decades first, then 2 and 5 where they fit: no label overlaps another
    // or leaves the window.
    const QFontMetrics m(font());
    QList<Label> placed;
    const auto fits = [&](const QRect& r) {
        if (!rect().contains(r)) return false;
        // Only the placed label is widened, so the space between two is one gap, not two: a label
        // over pixels 100 to 129 blocks up to 135, and the next may start at 136.
        for (const Label& l : placed)
            if (l.rect.adjusted(-gap, -1, gap, 1).intersects(r)) return false;
        return true;
    };
    for (const bool decades : {true, false}) {
        for (const Tick& t : plot_.f_ticks) {
            if (t.decade != decades) continue;
            const QString text = qstring(t.label);
            // Only the horizontal coordinate is used; x_min merely supplies some value on the
            // other axis.
            const int x = qRound(point_of(t.value, plot_.x_min).x()), w = m.horizontalAdvance(text);
            const QRect r(x - w / 2, a.bottom() + gap, w, m.height());
            if (fits(r)) placed.append({text, r});
        }
        for (const Tick& t : plot_.x_ticks) {
            if (t.decade != decades) continue;
            const QString text = qstring(t.label);
            const int y = qRound(point_of(plot_.f_min, t.value).y()), w = m.horizontalAdvance(text);
            // Set flush right against the plot: with its left edge at 64 and a label 20 wide, the
            // label covers 38 to 57 and six pixels stay free.
            const QRect r(a.left() - gap - w, y - m.height() / 2, w, m.height());
            if (fits(r)) placed.append({text, r});
        }
    }
    return placed;
}

QList<FrequencyView::Label> FrequencyView::labels() const { return tick_labels(plot_area()); }

// The widths go in marker order, and paint_markers() reads the result by the same index.
std::vector<PlacedLabel> FrequencyView::marker_labels() const {
    const QFontMetrics m(font());
    std::vector<int> widths;
    for (const Marker& mk : plot_.markers) widths.push_back(m.horizontalAdvance(qstring(mk.label)));
    return place_labels(plot_, area_rect(), widths, m.height());
}

// A marker chosen by keyboard wins over the mouse; a mouse move clears the choice and so hands the
// read-out back.
QString FrequencyView::read_out_text() const {
    if (plot_.samples.empty()) return {};
    if (chosen_ >= 0) return qstring(marker_read_out(plot_, std::size_t(chosen_)));
    return hover_ ? qstring(read_out(plot_.inputs, *hover_)) : QString();
}

void FrequencyView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paint(p, false);
}

// Serves both the window and the copied picture. Later parts cover earlier ones, so the grid comes
// first and the read-out last.
void FrequencyView::paint(QPainter& p, bool for_copy) {
    const QFontMetrics m(font());
    // A copy carries what was drawn from, in the place of the note.
    p.setPen(palette().color(QPalette::Text));
    const QRect note(gap, gap, width() - 2 * gap, m.height());
    if (for_copy) p.drawText(note, Qt::AlignLeft, qstring(plot_.inputs_text));
    else if (earlier_)
        p.drawText(note, Qt::AlignLeft, QStringLiteral("The last calculation failed: this is the last completed one."));
    // With no samples there is no curve to draw or scale to show, so the description stands in for
    // the whole plot.
    if (plot_.samples.empty()) {
        p.drawText(plot_area(), Qt::AlignCenter | Qt::TextWordWrap, qstring(plot_.description));
        return;
    }
    paint_grid(p);
    paint_curve(p);
    paint_markers(p);
    paint_legend(p);
    if (!for_copy) paint_read_out(p);
}

void FrequencyView::paint_grid(QPainter& p) const {
    // The grid at the ticks, their labels, the axes' titles and the frame.
    const QRect a = plot_area();
    const QFontMetrics m(font());
    const QColor text = palette().color(QPalette::Text);
    // Width 0 is Qt's cosmetic pen, a hairline that no transformation widens.
    p.setPen(QPen(grid_colour(), 0, Qt::DotLine));
    for (const Tick& t : plot_.f_ticks) {
        const qreal x = point_of(t.value, plot_.x_min).x();
        p.drawLine(QPointF(x, a.top()), QPointF(x, a.bottom()));
    }
    for (const Tick& t : plot_.x_ticks) {
        const qreal y = point_of(plot_.f_min, t.value).y();
        p.drawLine(QPointF(a.left(), y), QPointF(a.right(), y));
    }
    p.setPen(text);
    for (const Label& l : tick_labels(a)) p.drawText(l.rect, Qt::AlignCenter, l.text);
    p.drawText(QRect(a.left(), height() - gap - m.height(), a.width(), m.height()), Qt::AlignCenter,
               qstring(frequency_title));
    p.save();
    // After the turn by -90 degrees, x runs up the window and y to the right, so a rectangle as
    // wide as the plot is high, centred on the origin, lies along the left edge. The restore must
    // come before the frame, or that would be turned too.
    p.translate(gap, a.center().y());
    p.rotate(-90);
    p.drawText(QRect(-a.height() / 2, 0, a.height(), m.height()), Qt::AlignCenter, qstring(reactance_title));
    p.restore();
    p.setPen(QPen(text, 1));
    p.drawRect(a);
}

void FrequencyView::paint_curve(QPainter& p) const {
    // Clipped to the plot: one line through each run of one kind, which
    // takes the next run's first point so that the line is unbroken.
    const std::vector<Point> points = curve_points(plot_, area_rect());
    // The clip must end with the curve, since the legend and some labels stand outside the plot.
    p.save();
    p.setClipRect(plot_area());
    p.setRenderHint(QPainter::Antialiasing);
    QPolygonF run;
    for (std::size_t i = 0; i < plot_.samples.size(); ++i) {
        run << QPointF(points[i].x, points[i].y);
        const bool last = i + 1 == plot_.samples.size();
        if (last || plot_.samples[i + 1].kind != plot_.samples[i].kind) {
            if (!last) run << QPointF(points[i + 1].x, points[i + 1].y);
            p.setPen(QPen(colour(plot_.samples[i].kind), 2));
            p.drawPolyline(run);
            run.clear();
        }
    }
    p.restore();
}

void FrequencyView::paint_markers(QPainter& p) const {
    // The resonance, the markers, and their labels where the placement puts them.
    const QRect a = plot_area();
    const QColor text = palette().color(QPalette::Text);
    const std::vector<PlacedLabel> placed = marker_labels();
    for (std::size_t i = 0; i < plot_.markers.size(); ++i) {
        const Marker& mk = plot_.markers[i];
        const QPointF at = marker_point(i);
        const Rect& r = placed[i].rect;
        const QRect box(r.x, r.y, r.w, r.h);
        // A marker without an effective value has no height on the curve, so it becomes a dashed
        // line across the full plot.
        if (!mk.effective) {
            p.setPen(QPen(text, 1, Qt::DashLine));
            p.drawLine(QPointF(at.x(), a.top()), QPointF(at.x(), a.bottom()));
        } else {
            if (placed[i].leader) {
                p.setPen(QPen(grid_colour(), 1));
                // Clamping finds the box's nearest point: from a marker at (100, 50) to a box
                // spanning 120 to 160 and 20 to 36, the line ends at (120, 36). It is drawn before
                // the circle, which covers its start.
                const QPointF end(std::clamp(at.x(), qreal(box.left()), qreal(box.right())),
                                  std::clamp(at.y(), qreal(box.top()), qreal(box.bottom())));
                p.drawLine(at, end);
            }
            p.setPen(QPen(text, int(i) == chosen_ ? 2 : 1));
            p.setBrush(colour(mk.effective->kind));
            p.setRenderHint(QPainter::Antialiasing);
            p.drawEllipse(at, 4, 4);
            p.setRenderHint(QPainter::Antialiasing, false);
            // The painter is not saved in this loop, so brush and antialiasing are put back by
            // hand for whatever is drawn next.
            p.setBrush(Qt::NoBrush);
        }
        p.setPen(text);
        p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, qstring(mk.label));
    }
}

void FrequencyView::paint_legend(QPainter& p) const {
    // At the top right, above the plot.
    const QFontMetrics m(font());
    // Laid out from right to left, x being the edge still free. From 600, a word 50 wide starts at
    // 550, its line runs from 520 to 540, and the next entry ends at 508.
    int x = plot_area().right();
    for (const Kind kind : {Kind::inductive, Kind::capacitive}) {
        const QString word = qstring(words_of(kind).word);
        const int w = m.horizontalAdvance(word);
        x -= w;
        p.setPen(palette().color(QPalette::Text));
        p.drawText(QRect(x, gap, w, m.height()), Qt::AlignLeft, word);
        x -= 24 + gap;
        p.setPen(QPen(colour(kind), 3));
        p.drawLine(x, gap + m.height() / 2, x + 20, gap + m.height() / 2);
        x -= 2 * gap;
    }
}

void FrequencyView::paint_read_out(QPainter& p) const {
    // At the cursor or the chosen marker, kept inside the plot.
    const QString shown = read_out_text();
    if (shown.isEmpty()) return;
    const QRect a = plot_area();
    const QFontMetrics m(font());
    // Reading hover_ is valid here: a text that is not empty means that either a marker is chosen
    // or hover_ has a value.
    const double ghz = chosen_ >= 0 ? plot_.markers[std::size_t(chosen_)].frequency : *hover_;
    const qreal cx = point_of(ghz, plot_.x_min).x();
    p.setPen(QPen(grid_colour(), 1));
    p.drawLine(QPointF(cx, a.top()), QPointF(cx, a.bottom()));
    const QRect box = m.boundingRect(shown).adjusted(-4, -2, 4, 2);
    // The text's bounding rectangle does not start at the origin, its top being above the
    // baseline, so its own left and top are subtracted to land on the wanted corner.
    QRect r = box.translated(qRound(cx) + gap - box.left(), a.bottom() - gap - box.height() - box.top());
    if (r.right() > a.right() - gap) r.moveRight(qRound(cx) - gap);
    // Applied last, so the left edge wins when the box is too wide for both: its start stays
    // readable.
    r.moveLeft(std::max(r.left(), a.left() + gap));
    p.fillRect(r, palette().color(QPalette::ToolTipBase));
    p.setPen(palette().color(QPalette::ToolTipText));
    p.drawText(r, Qt::AlignCenter, shown);
}

void FrequencyView::mouseMoveEvent(QMouseEvent* event) {
    const QRect a = plot_area();
    // Cleared first, so that a move outside the plot removes the read-out instead of leaving the
    // last one standing.
    hover_.reset();
    if (a.contains(event->position().toPoint()) && !plot_.samples.empty())
        hover_ = scales(plot_, area_rect()).f.from_pixel(event->position().x());
    chosen_ = -1;
    update();
}

// Only the hover goes; a marker chosen by keyboard keeps its read-out.
void FrequencyView::leaveEvent(QEvent*) {
    hover_.reset();
    update();
}

namespace {

// Shared by event(), the menu and keyPressEvent(), so the key shown is the key answered. In the
// main window the same keys copy all results; here they copy Touchstone.
const QKeyCombination copy_touchstone_key(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_C);

}  // namespace

bool FrequencyView::event(QEvent* event) {
    // Asked before QWidget::event(), which is what hands key presses on to keyPressEvent().
    if (takes_own_key(event, {copy_touchstone_key})) return true;
    return QWidget::event(event);
}

void FrequencyView::copy_picture() {
    // The picture as drawn, with the inputs it was drawn from and without
    // the passing read-out, and the markers' table.
    QImage picture(size() * devicePixelRatio(), QImage::Format_RGB32);
    // A 640 x 400 window at ratio 2 gives 1280 x 800 pixels, yet the painter still counts in 640 x
    // 400, so area_ fits the copy unchanged.
    picture.setDevicePixelRatio(devicePixelRatio());
    // A new QImage holds undefined pixels until it is filled.
    picture.fill(palette().color(QPalette::Base));
    {
        // The block ends the painter before the image is handed on.
        QPainter p(&picture);
        // A painter on an image does not take the widget's font, with which the layout was
        // measured.
        p.setFont(font());
        paint(p, true);
    }
    auto* data = new QMimeData;
    data->setImageData(picture);
    data->setText(qstring(markers_table(plot_)));
    // The clipboard takes ownership of the data, so it is not deleted here.
    QGuiApplication::clipboard()->setMimeData(data);
}

void FrequencyView::contextMenuEvent(QContextMenuEvent* event) {
    auto* menu = new QMenu(this);
    // popup() returns at once, so the menu must outlive this call; it deletes itself on closing,
    // and none pile up under the view.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* copy = menu->addAction(QStringLiteral("Copy picture and markers"), this, &FrequencyView::copy_picture);
    copy->setShortcut(QKeySequence::Copy);
    QAction* as_touchstone =
        menu->addAction(QStringLiteral("Copy as Touchstone"), touchstone_, &TouchstoneExport::copy);
    as_touchstone->setShortcut(QKeySequence(copy_touchstone_key));
    menu->addAction(QStringLiteral("Save as Touchstone\u2026"), touchstone_, &TouchstoneExport::ask_to_save);
    for (QAction* a : menu->actions()) a->setEnabled(!plot_.samples.empty());
    menu->popup(event->globalPos());
}

void FrequencyView::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape: close(); return;
    case Qt::Key_Right:
    case Qt::Key_Left:
        // From here the read-out follows the marker, though hover_ may still hold a frequency.
        chosen_ = next_marker(plot_, chosen_, event->key() == Qt::Key_Right);
        update();
        return;
    default: break;
    }
    // The whole combination is compared, modifiers included, so plain Ctrl+C falls through to the
    // picture copy below.
    if (event->keyCombination() == copy_touchstone_key) {
        touchstone_->copy();
        return;
    }
    if (event->matches(QKeySequence::Copy)) {
        copy_picture();
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace velmarin
