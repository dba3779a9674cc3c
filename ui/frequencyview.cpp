// SPDX-License-Identifier: GPL-3.0-or-later
#include "frequencyview.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>
#include <vector>

#include "companion.h"
#include "keys.h"
#include "qcolour.h"
#include "qstring.h"
#include "textbox.h"
#include "touchstone.h"
#include "whole_file.h"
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
        return qstring(marker_read_out(view_->plot(), std::size_t(index_)));
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!isValid()) return {};
        const QPoint p = view_->marker_point(std::size_t(index_)).toPoint();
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
        if (t == QAccessible::Description) return qstring(view()->plot().description);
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

FrequencyView::FrequencyView(QWidget* owner) : CompanionWindow(owner) {
    static const bool factory = (QAccessible::installFactory(view_interface), true);
    Q_UNUSED(factory);
    setWindowTitle(window_title(u"across frequency"));
    setMinimumSize(480, 300);
    resize(640, 400);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
}

void FrequencyView::show_screen(ViewScreen screen) {
    plot_ = std::move(screen.plot);
    earlier_ = screen.earlier;
    chosen_ = std::min(chosen_, int(plot_.markers.size()) - 1);
    setAccessibleDescription(qstring(plot_.description));
    lay_out();
    update();
}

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
    if (event->type() == QEvent::FontChange) lay_out();
}

QPointF FrequencyView::point_of(double ghz, double ohm) const {
    const QRect a = plot_area();
    return {to_pixel(ghz, plot_.f_min, plot_.f_max, a.left(), a.right()),
            to_pixel(ohm, plot_.x_min, plot_.x_max, a.bottom(), a.top())};
}

QPointF FrequencyView::marker_point(std::size_t marker) const {
    const QRect a = plot_area();
    const Point p = velmarin::marker_point(plot_, {a.x(), a.y(), a.width(), a.height()}, marker);
    return {p.x, p.y};
}

QColor FrequencyView::colour(Kind kind) const {
    return pick(palette().color(QPalette::Base).lightnessF() < 0.5, kind == Kind::capacitive);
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
        for (const Tick& t : plot_.f_ticks) {
            if (t.decade != decades) continue;
            const QString text = qstring(t.label);
            const int x = qRound(point_of(t.value, plot_.x_min).x()), w = m.horizontalAdvance(text);
            const QRect r(x - w / 2, a.bottom() + gap, w, m.height());
            if (fits(r)) placed.append({text, r});
        }
        for (const Tick& t : plot_.x_ticks) {
            if (t.decade != decades) continue;
            const QString text = qstring(t.label);
            const int y = qRound(point_of(plot_.f_min, t.value).y()), w = m.horizontalAdvance(text);
            const QRect r(a.left() - gap - w, y - m.height() / 2, w, m.height());
            if (fits(r)) placed.append({text, r});
        }
    }
    return placed;
}

QList<FrequencyView::Label> FrequencyView::labels() const { return tick_labels(plot_area()); }

std::vector<PlacedLabel> FrequencyView::marker_labels() const {
    const QFontMetrics m(font());
    std::vector<int> widths;
    for (const Marker& mk : plot_.markers) widths.push_back(m.horizontalAdvance(qstring(mk.label)));
    const QRect a = plot_area();
    return place_labels(plot_, {a.x(), a.y(), a.width(), a.height()}, widths, m.height());
}

QString FrequencyView::read_out_text() const {
    if (plot_.samples.empty()) return {};
    if (chosen_ >= 0) return qstring(marker_read_out(plot_, std::size_t(chosen_)));
    return hover_ ? qstring(read_out(plot_.inputs, *hover_)) : QString();
}

void FrequencyView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paint(p, false);
}

void FrequencyView::paint(QPainter& p, bool for_copy) {
    const QRect a = plot_area();
    const QFontMetrics m(font());
    const QColor text = palette().color(QPalette::Text);
    const QColor grid = colour::visible_line(palette().color(QPalette::Mid), palette().color(QPalette::Base), text);

    // A copy carries what was drawn from, in the place of the note.
    p.setPen(text);
    if (for_copy) p.drawText(QRect(gap, gap, width() - 2 * gap, m.height()), Qt::AlignLeft, qstring(plot_.inputs_text));
    else if (earlier_)
        p.drawText(QRect(gap, gap, width() - 2 * gap, m.height()), Qt::AlignLeft,
                   QStringLiteral("The last calculation failed: this is the last completed one."));
    if (plot_.samples.empty()) {
        p.setPen(text);
        p.drawText(a, Qt::AlignCenter | Qt::TextWordWrap, qstring(plot_.description));
        return;
    }

    // Grid and ticks.
    p.setPen(QPen(grid, 0, Qt::DotLine));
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
               QString::fromUtf8(frequency_title));
    p.save();
    p.translate(gap, a.center().y());
    p.rotate(-90);
    p.drawText(QRect(-a.height() / 2, 0, a.height(), m.height()), Qt::AlignCenter, QString::fromUtf8(reactance_title));
    p.restore();
    p.setPen(QPen(text, 1));
    p.drawRect(a);

    // The curve, clipped to the plot: one line through each run of one kind.
    p.save();
    p.setClipRect(a);
    p.setRenderHint(QPainter::Antialiasing);
    QPolygonF run;
    for (std::size_t i = 0; i < plot_.samples.size(); ++i) {
        const Sample& s = plot_.samples[i];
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

    // The resonance, the markers, and their labels where the placement puts them.
    const std::vector<PlacedLabel> placed = marker_labels();
    for (std::size_t i = 0; i < plot_.markers.size(); ++i) {
        const Marker& mk = plot_.markers[i];
        const QPointF at = marker_point(i);
        const Rect& r = placed[i].rect;
        const QRect box(r.x, r.y, r.w, r.h);
        if (!mk.effective) {
            p.setPen(QPen(text, 1, Qt::DashLine));
            p.drawLine(QPointF(at.x(), a.top()), QPointF(at.x(), a.bottom()));
        } else {
            if (placed[i].leader) {
                p.setPen(QPen(grid, 1));
                const QPointF end(std::clamp(at.x(), qreal(box.left()), qreal(box.right())),
                                  std::clamp(at.y(), qreal(box.top()), qreal(box.bottom())));
                p.drawLine(at, end);
            }
            p.setPen(QPen(text, int(i) == chosen_ ? 2 : 1));
            p.setBrush(colour(mk.effective->kind));
            p.setRenderHint(QPainter::Antialiasing);
            p.drawEllipse(at, 4, 4);
            p.setRenderHint(QPainter::Antialiasing, false);
            p.setBrush(Qt::NoBrush);
        }
        p.setPen(text);
        p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, qstring(mk.label));
    }

    // The legend, at the top right, above the plot.
    int x = a.right();
    for (const auto& [word, kind] :
         {std::pair{QStringLiteral("Ind"), Kind::inductive}, std::pair{QStringLiteral("Cap"), Kind::capacitive}}) {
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
    const QString shown = for_copy ? QString() : read_out_text();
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
        hover_ = from_pixel(event->position().x(), plot_.f_min, plot_.f_max, a.left(), a.right());
    chosen_ = -1;
    update();
}

void FrequencyView::leaveEvent(QEvent*) {
    hover_.reset();
    update();
}

namespace {

const QKeyCombination copy_touchstone_key(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_C);

}  // namespace

bool FrequencyView::event(QEvent* event) {
    if (takes_own_key(event, {copy_touchstone_key})) return true;
    return QWidget::event(event);
}

void FrequencyView::copy_picture() {
    // The picture as drawn, with the inputs it was drawn from and without
    // the passing read-out, and the markers' table.
    QImage picture(size() * devicePixelRatio(), QImage::Format_RGB32);
    picture.setDevicePixelRatio(devicePixelRatio());
    picture.fill(palette().color(QPalette::Base));
    {
        QPainter p(&picture);
        p.setFont(font());
        paint(p, true);
    }
    auto* data = new QMimeData;
    data->setImageData(picture);
    data->setText(qstring(markers_table(plot_)));
    QGuiApplication::clipboard()->setMimeData(data);
}

QString FrequencyView::touchstone_text(double z0) const {
    return qstring(touchstone(plot_, utf8(QCoreApplication::applicationVersion()), z0));
}

void FrequencyView::copy_touchstone() {
    const QString text = touchstone_text(50);
    if (!text.isEmpty()) QGuiApplication::clipboard()->setText(text);
}

bool FrequencyView::save_touchstone(const QString& path, double z0, QString* error) const {
    const QByteArray bytes = touchstone_text(z0).toUtf8();
    const QString why =
        bytes.isEmpty() ? QStringLiteral("there is nothing drawn to save.") : write_whole_file(path, bytes);
    if (error) *error = why;
    return why.isEmpty();
}

void FrequencyView::ask_to_save_touchstone() {
    if (plot_.samples.empty()) return;
    // The usual file dialog, with a box for the reference impedance: Qt's
    // own, as a desktop's native one takes no box of a program's.
    auto* dialog = new QFileDialog(this, QStringLiteral("Save as Touchstone"), QString(),
                                   QStringLiteral("Touchstone two-port (*.s2p)"));
    dialog->setObjectName(QStringLiteral("save_touchstone"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setDefaultSuffix(QStringLiteral("s2p"));
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    // Its boxes take what every box takes, and refuse more in the same words.
    for (QLineEdit* name : dialog->findChildren<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
        auto* guard = new LengthGuard(name, true);
        connect(guard, &LengthGuard::refused, dialog,
                [dialog](qsizetype length) { report_refused(dialog, QStringLiteral("File name"), length); });
    }
    auto* impedance = new TextBox(dialog);
    impedance->setText(QStringLiteral("50"));
    impedance->setObjectName(QStringLiteral("reference_impedance"));
    impedance->setAccessibleName(QStringLiteral("Reference impedance (\u03A9)"));
    connect(impedance, &TextBox::refused, dialog,
            [dialog, impedance](qsizetype length) { report_refused(dialog, impedance->accessibleName(), length); });
    if (auto* grid = qobject_cast<QGridLayout*>(dialog->layout())) {
        const int row = grid->rowCount();
        auto* label = new QLabel(QStringLiteral("&Reference impedance (\u03A9):"), dialog);
        label->setBuddy(impedance);
        grid->addWidget(label, row, 0);
        grid->addWidget(impedance, row, 1);
    }
    connect(dialog, &QFileDialog::fileSelected, this, [this, impedance](const QString& path) {
        const Reading z0 = read_reference_impedance(utf8(impedance->text()));
        QString error = qstring(z0.problem);
        if (z0.value && save_touchstone(path, *z0.value, &error)) return;
        QMessageBox::warning(this, window_title(u"not saved"),
                             QStringLiteral("%1 was not saved: %2").arg(QDir::toNativeSeparators(path), error));
    });
    dialog->open();
}

void FrequencyView::contextMenuEvent(QContextMenuEvent* event) {
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* copy = menu->addAction(QStringLiteral("Copy picture and markers"), this, &FrequencyView::copy_picture);
    copy->setShortcut(QKeySequence::Copy);
    QAction* as_touchstone =
        menu->addAction(QStringLiteral("Copy as Touchstone"), this, &FrequencyView::copy_touchstone);
    as_touchstone->setShortcut(QKeySequence(copy_touchstone_key));
    menu->addAction(QStringLiteral("Save as Touchstone\u2026"), this, &FrequencyView::ask_to_save_touchstone);
    for (QAction* a : menu->actions()) a->setEnabled(!plot_.samples.empty());
    menu->popup(event->globalPos());
}

void FrequencyView::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_F2: close(); return;
    case Qt::Key_Right:
    case Qt::Key_Left:
        chosen_ = next_marker(plot_, chosen_, event->key() == Qt::Key_Right);
        update();
        return;
    default: break;
    }
    if (event->keyCombination() == copy_touchstone_key) {
        copy_touchstone();
        return;
    }
    if (event->matches(QKeySequence::Copy)) {
        copy_picture();
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace velmarin
