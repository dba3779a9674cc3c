// SPDX-License-Identifier: GPL-3.0-or-later
#include "frequencyview.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QClipboard>
#include <QGuiApplication>
#include <QHideEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <QShowEvent>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "colour.h"
#include "window_font.h"
#include "x11hints.h"

namespace {

QString from(const std::string& s) { return QString::fromStdString(s); }

// Room around the plot: for the tick labels at the left and below, and for
// the note and the legend above.
constexpr int gap = 6;

// The Okabe-Ito blue and vermillion, told apart by every kind of colour
// vision; lighter ones of the same pair on a dark background.
QColor pick(bool dark, bool capacitive) {
    if (capacitive) return dark ? QColor(86, 180, 233) : QColor(0, 114, 178);
    return dark ? QColor(230, 159, 0) : QColor(213, 94, 0);
}

// The markers, for a screen reader: one item each, with what the eye gets.
class MarkerItem : public QAccessibleInterface {
public:
    MarkerItem(FrequencyView* view, int index) : view_(view), index_(index) {}
    bool isValid() const override { return view_ && index_ < int(view_->plot().markers.size()); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return view_->windowHandle(); }
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(QAccessible::Relation) const override {
        return {};
    }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(view_); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Name || !isValid()) return {};
        return from(velmarin::marker_read_out(view_->plot(), std::size_t(index_)));
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!isValid()) return {};
        const velmarin::Marker& m = view_->plot().markers[std::size_t(index_)];
        const QPoint p = view_->point_of(m.frequency, std::fabs(m.reactance)).toPoint();
        return QRect(view_->mapToGlobal(p) - QPoint(4, 4), QSize(9, 9));
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override { return {}; }

private:
    QPointer<FrequencyView> view_;
    int index_;
};

// The view: a window named by its title, described by what it plots, with
// the markers as its children.
class ViewInterface : public QAccessibleWidget {
public:
    explicit ViewInterface(FrequencyView* view) : QAccessibleWidget(view, QAccessible::Window) {}
    ~ViewInterface() override {
        for (QAccessible::Id id : ids_) QAccessible::deleteAccessibleInterface(id);
    }
    int childCount() const override { return int(view()->plot().markers.size()); }
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= childCount()) return nullptr;
        while (int(ids_.size()) <= index)
            ids_.push_back(QAccessible::registerAccessibleInterface(new MarkerItem(view(), int(ids_.size()))));
        return QAccessible::accessibleInterface(ids_[std::size_t(index)]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (std::size_t i = 0; i < ids_.size(); ++i)
            if (QAccessible::accessibleInterface(ids_[i]) == child) return int(i);
        return -1;
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Description) return from(view()->plot().description);
        return QAccessibleWidget::text(t);
    }

private:
    FrequencyView* view() const { return static_cast<FrequencyView*>(widget()); }
    mutable std::vector<QAccessible::Id> ids_;
};

QAccessibleInterface* view_interface(const QString&, QObject* object) {
    if (auto* view = qobject_cast<FrequencyView*>(object)) return new ViewInterface(view);
    return nullptr;
}

}  // namespace

// On X11 a window transient for the main one is held above it by every
// window manager, and a utility window (the main one) above the program's
// ordinary windows by most: the view is a window of its own there, of the
// main window's kind, so that whichever of the two is activated comes to
// the front. On Windows it stays owned by the main window, which keeps it
// out of the taskbar.
FrequencyView::FrequencyView(QWidget* owner)
    : QWidget(X11Hints::active() ? nullptr : owner, Qt::Window), owner_(owner) {
    static const bool factory = (QAccessible::installFactory(view_interface), true);
    Q_UNUSED(factory);
    setWindowTitle(QStringLiteral("Velmarin: across frequency"));
    // The window's family, at its size, in a regular weight for the labels.
    QFont f = window_font();
    f.setBold(false);
    setFont(f);
    // Closing the main window ends the program, with this one open or not.
    setAttribute(Qt::WA_QuitOnClose, false);
    setMinimumSize(480, 300);
    resize(640, 400);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
}

void FrequencyView::show_screen(velmarin::ViewScreen screen) {
    plot_ = std::move(screen.plot);
    earlier_ = screen.earlier;
    chosen_ = std::min(chosen_, int(plot_.markers.size()) - 1);
    setAccessibleDescription(from(plot_.description));
    lay_out();
    update();
}

void FrequencyView::lay_out() {
    const QFontMetrics m(font());
    int widest = 0;
    for (const velmarin::Tick& t : plot_.x_ticks) widest = std::max(widest, m.horizontalAdvance(from(t.label)));
    const int top = m.height() + 2 * gap;  // the note and the legend
    area_ = rect().adjusted(widest + 2 * gap, top, -3 * gap, -(m.height() + 2 * gap));
}

QRect FrequencyView::plot_area() const { return area_; }

void FrequencyView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    lay_out();
}

void FrequencyView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) lay_out();
}

QPointF FrequencyView::point_of(double ghz, double ohm) const {
    const QRect a = plot_area();
    return {velmarin::to_pixel(ghz, plot_.f_min, plot_.f_max, a.left(), a.right()),
            velmarin::to_pixel(ohm, plot_.x_min, plot_.x_max, a.bottom(), a.top())};
}

QColor FrequencyView::colour(velmarin::Kind kind) const {
    return pick(palette().color(QPalette::Base).lightnessF() < 0.5, kind == velmarin::Kind::capacitive);
}

QList<FrequencyView::Label> FrequencyView::tick_labels(const QRect& a) const {
    // Decades first, then 2 and 5 where they fit: no label overlaps another
    // or leaves the window.
    const QFontMetrics m(font());
    QList<Label> placed;
    const auto fits = [&](const QRect& r) {
        if (!rect().contains(r)) return false;
        for (const Label& l : placed)
            if (l.rect.adjusted(-gap, -1, gap, 1).intersects(r)) return false;
        return true;
    };
    for (const bool decades : {true, false}) {
        for (const velmarin::Tick& t : plot_.f_ticks) {
            if (t.decade != decades) continue;
            const QString text = from(t.label);
            const int x = qRound(point_of(t.value, plot_.x_min).x()), w = m.horizontalAdvance(text);
            const QRect r(x - w / 2, a.bottom() + gap, w, m.height());
            if (fits(r)) placed.append({text, r});
        }
        for (const velmarin::Tick& t : plot_.x_ticks) {
            if (t.decade != decades) continue;
            const QString text = from(t.label);
            const int y = qRound(point_of(plot_.f_min, t.value).y()), w = m.horizontalAdvance(text);
            const QRect r(a.left() - gap - w, y - m.height() / 2, w, m.height());
            if (fits(r)) placed.append({text, r});
        }
    }
    return placed;
}

QList<FrequencyView::Label> FrequencyView::labels() const { return tick_labels(plot_area()); }

QString FrequencyView::read_out_text() const {
    if (plot_.samples.empty()) return {};
    if (chosen_ >= 0) return from(velmarin::marker_read_out(plot_, std::size_t(chosen_)));
    return hover_ ? from(velmarin::read_out(plot_.inputs, *hover_)) : QString();
}

void FrequencyView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect a = plot_area();
    const QFontMetrics m(font());
    const QColor text = palette().color(QPalette::Text);
    const QColor grid = colour::visible_line(palette().color(QPalette::Mid), palette().color(QPalette::Base), text);

    if (earlier_)
        p.setPen(text), p.drawText(QRect(gap, gap, width() - 2 * gap, m.height()), Qt::AlignLeft,
                                   QStringLiteral("The last calculation failed: this is the last completed one."));
    if (plot_.samples.empty()) {
        p.setPen(text);
        p.drawText(a, Qt::AlignCenter | Qt::TextWordWrap, from(plot_.description));
        return;
    }

    // Grid and ticks.
    p.setPen(QPen(grid, 0, Qt::DotLine));
    for (const velmarin::Tick& t : plot_.f_ticks) {
        const qreal x = point_of(t.value, plot_.x_min).x();
        p.drawLine(QPointF(x, a.top()), QPointF(x, a.bottom()));
    }
    for (const velmarin::Tick& t : plot_.x_ticks) {
        const qreal y = point_of(plot_.f_min, t.value).y();
        p.drawLine(QPointF(a.left(), y), QPointF(a.right(), y));
    }
    p.setPen(text);
    for (const Label& l : tick_labels(a)) p.drawText(l.rect, Qt::AlignCenter, l.text);
    p.setPen(QPen(text, 1));
    p.drawRect(a);

    // The curve, clipped to the plot: one line through each run of one kind.
    p.save();
    p.setClipRect(a);
    p.setRenderHint(QPainter::Antialiasing);
    QPolygonF run;
    for (std::size_t i = 0; i < plot_.samples.size(); ++i) {
        const velmarin::Sample& s = plot_.samples[i];
        run << point_of(s.frequency, s.magnitude);
        const bool last = i + 1 == plot_.samples.size();
        if (last || plot_.samples[i + 1].kind != s.kind) {
            if (!last) run << point_of(plot_.samples[i + 1].frequency, plot_.samples[i + 1].magnitude);
            p.setPen(QPen(colour(s.kind), 2));
            p.drawPolyline(run);
            run.clear();
        }
    }
    p.restore();

    // The resonance, and the markers with their values.
    for (std::size_t i = 0; i < plot_.markers.size(); ++i) {
        const velmarin::Marker& mk = plot_.markers[i];
        const QPointF at = point_of(mk.frequency, std::fabs(mk.reactance));
        const QString label = from(mk.label);
        const int w = m.horizontalAdvance(label);
        if (!mk.effective) {
            p.setPen(QPen(text, 1, Qt::DashLine));
            p.drawLine(QPointF(at.x(), a.top()), QPointF(at.x(), a.bottom()));
            const int x = std::clamp(qRound(at.x()) + gap, a.left() + gap, a.right() - gap - w);
            p.setPen(text);
            p.drawText(QRect(x, a.top() + gap, w, m.height()), Qt::AlignLeft, label);
            continue;
        }
        p.setPen(QPen(text, int(i) == chosen_ ? 2 : 1));
        p.setBrush(colour(mk.effective->kind));
        p.setRenderHint(QPainter::Antialiasing);
        p.drawEllipse(at, 4, 4);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setBrush(Qt::NoBrush);
        // Beside the marker, staggered so that close ones do not collide,
        // and inside the plot.
        const int x = std::clamp(qRound(at.x()) + gap, a.left() + gap, a.right() - gap - w);
        const int y = std::clamp(qRound(at.y()) - gap - m.height() - int(i) * (m.height() / 2),
                                 a.top() + m.height() + 2 * gap, a.bottom() - gap - m.height());
        p.drawText(QRect(x, y, w, m.height()), Qt::AlignLeft, label);
    }

    // The legend, at the top right, above the plot.
    int x = a.right();
    for (const auto& [word, kind] : {std::pair{QStringLiteral("Ind"), velmarin::Kind::inductive},
                                     std::pair{QStringLiteral("Cap"), velmarin::Kind::capacitive}}) {
        const int w = m.horizontalAdvance(word);
        x -= w;
        p.setPen(text);
        p.drawText(QRect(x, gap, w, m.height()), Qt::AlignLeft, word);
        x -= 24 + gap;
        p.setPen(QPen(colour(kind), 3));
        p.drawLine(x, gap + m.height() / 2, x + 20, gap + m.height() / 2);
        x -= 2 * gap;
    }

    // The read-out, at the cursor or the chosen marker, kept inside the plot.
    const QString shown = read_out_text();
    if (!shown.isEmpty()) {
        const double ghz = chosen_ >= 0 ? plot_.markers[std::size_t(chosen_)].frequency : *hover_;
        const qreal cx = point_of(ghz, plot_.x_min).x();
        p.setPen(QPen(grid, 1));
        p.drawLine(QPointF(cx, a.top()), QPointF(cx, a.bottom()));
        const QRect box = m.boundingRect(shown).adjusted(-4, -2, 4, 2);
        QRect r = box.translated(qRound(cx) + gap - box.left(), a.bottom() - gap - box.height() - box.top());
        if (r.right() > a.right() - gap) r.moveRight(qRound(cx) - gap);
        r.moveLeft(std::max(r.left(), a.left() + gap));
        p.fillRect(r, palette().color(QPalette::ToolTipBase));
        p.setPen(palette().color(QPalette::ToolTipText));
        p.drawText(r, Qt::AlignCenter, shown);
    }
}

void FrequencyView::mouseMoveEvent(QMouseEvent* event) {
    const QRect a = plot_area();
    hover_.reset();
    if (a.contains(event->position().toPoint()) && !plot_.samples.empty())
        hover_ = plot_.f_min *
                 std::exp((event->position().x() - a.left()) / a.width() * std::log(plot_.f_max / plot_.f_min));
    chosen_ = -1;
    update();
}

void FrequencyView::leaveEvent(QEvent*) {
    hover_.reset();
    update();
}

void FrequencyView::showEvent(QShowEvent* event) {
    // Sent before the window is mapped, which is when the window manager reads its hints.
    if (!event->spontaneous()) X11Hints::apply_companion(this);
    QWidget::showEvent(event);
}

void FrequencyView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // The keyboard goes back to the main window once the view is gone.
    // xfwm4 marks the main window active but can keep the keyboard, and Qt,
    // for which that window has it already, does not take it: so it is
    // taken, once the window manager has moved it where it will.
    if (!event->spontaneous() && owner_ && owner_->isVisible())
        QMetaObject::invokeMethod(
            owner_,
            [w = owner_] {
                if (!w || !w->isVisible()) return;
                w->activateWindow();
                for (const int ms : {100, 300, 700})
                    QTimer::singleShot(ms, w, [w] {
                        if (w && w->isActiveWindow()) X11Hints::take_keyboard(w);
                    });
            },
            Qt::QueuedConnection);
}

void FrequencyView::keyPressEvent(QKeyEvent* event) {
    const int count = int(plot_.markers.size());
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_F2: close(); return;
    case Qt::Key_Right:
    case Qt::Key_Left:
        if (count == 0) return;
        chosen_ = event->key() == Qt::Key_Right ? (chosen_ + 1) % count : (chosen_ <= 0 ? count - 1 : chosen_ - 1);
        update();
        return;
    default: break;
    }
    if (event->matches(QKeySequence::Copy)) {
        // The picture and the markers' table.
        auto* data = new QMimeData;
        data->setImageData(grab().toImage());
        data->setText(from(velmarin::markers_table(plot_)));
        QGuiApplication::clipboard()->setMimeData(data);
        return;
    }
    QWidget::keyPressEvent(event);
}
