// SPDX-License-Identifier: GPL-3.0-or-later
#include "view_accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>

#include <vector>

#include "frequencyview.h"
#include "qstring.h"

namespace velmarin {

namespace {

// One marker of the view's plot, for which no QObject exists. It keeps only an index and reads the
// plot anew at each call, so it describes whichever marker stands at that index now.
class MarkerItem : public QAccessibleInterface {
public:
    MarkerItem(FrequencyView* view, int index) : view_(view), index_(index) {}
    // A client can hold an item after its marker or the view is gone: with 3 markers index 2 is
    // valid and 3 is not, and the QPointer turns null with the view.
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
        // A square of 9 pixels centred on the marker's point, reaching 4 to each side of it.
        return QRect(view_->mapToGlobal(p) - QPoint(4, 4), QSize(9, 9));
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override { return {}; }

private:
    QPointer<FrequencyView> view_;
    int index_;
};

class ViewInterface : public QAccessibleWidget {
public:
    explicit ViewInterface(FrequencyView* view) : QAccessibleWidget(view, QAccessible::Window) {}
    ~ViewInterface() override {
        // Registering handed the items to Qt's cache, which frees them only when asked by id;
        // otherwise they would outlive this interface.
        for (QAccessible::Id id : ids_) QAccessible::deleteAccessibleInterface(id);
    }
    int childCount() const override { return int(view()->plot().markers.size()); }
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= childCount()) return nullptr;
        // Items are made on demand and in order, so that ids_[i] is always marker i: asking first
        // for child 2 makes 0, 1 and 2. The list never shrinks; the check above hides items past
        // the present count, and they serve again if markers return.
        while (int(ids_.size()) <= index)
            ids_.push_back(QAccessible::registerAccessibleInterface(new MarkerItem(view(), int(ids_.size()))));
        return QAccessible::accessibleInterface(ids_[std::size_t(index)]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        // Finds only items that child() has already made.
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
    // Null lets Qt go on to its other factories for any other class.
    return nullptr;
}

}  // namespace

void install_view_accessibility() {
    // A static's initialiser runs once, so further calls install nothing; the comma gives it a
    // value, as installFactory returns none.
    static const bool installed = (QAccessible::installFactory(view_interface), true);
    Q_UNUSED(installed);
}

}  // namespace velmarin
