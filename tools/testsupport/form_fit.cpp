/*
 * Finds texts on a form that are cut off, by working out the room each needs from font and style
 * metrics and comparing it with the laid-out geometry. textFitFaults shows the form, lets its
 * layouts settle, and runs checkShown over the widgets and checkViews over the item views. Both
 * pass over what is hidden, so the two checks are repeated with each page of the tab widgets and
 * stacks turned up. Every pass adds to one set of messages, so a fault met on several pages is
 * reported once. It needs a running QApplication and belongs on the GUI thread.
 */
#include "tools/testsupport/form_fit.h"

#include <algorithm>
#include <vector>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractItemModel>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QScrollBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QStackedWidget>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>

namespace test_support {

namespace {

// The text as shown: "&&" is one "&", a single "&" marks the access key and is not drawn.
QString shownText(const QString& text) {
    QString shown;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Skipping the "&" and taking the next character as it is handles both cases: "&Save"
        // gives "Save" and "R&&D" gives "R&D". A lone "&" at the very end is kept.
        if (text[i] == '&' && i + 1 < text.size()) {
            ++i;
        }
        shown += text[i];
    }
    return shown;
}

bool hasAccessKey(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != '&') continue;
        // A doubled "&" is stepped over as a pair, so its second half is not taken for a mark:
        // "R&&D" has no access key, "&Save" has one.
        if (i + 1 < text.size() && text[i + 1] == '&') {
            ++i;
            continue;
        }
        return true;
    }
    return false;
}

int widestLine(const QFontMetrics& metrics, const QString& text) {
    int widest = 0;
    // Lines are measured one by one, since the width of a text with line breaks is that of its
    // longest line, not of the lines together.
    for (const QString& line : text.split('\n')) widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

QString nameOf(const QWidget& widget) {
    // A widget without an object name is reported by its class, so a message never begins with an
    // empty name.
    return widget.objectName().isEmpty() ? QString::fromLatin1(widget.metaObject()->className())
                                         : widget.objectName();
}

QString tooNarrow(const QWidget& widget, const QString& text, int needed, int available) {
    return QStringLiteral("%1: '%2' needs %3 px, has %4 px")
        .arg(nameOf(widget), text)
        .arg(needed)
        .arg(available);
}

// Checks each widget shown on the form by the rule for its kind. The branches end in continue, so
// a widget is judged by one kind only, and buttons come last as what is left.
void checkShown(QWidget& form, QSet<QString>& faults) {
    QList<QWidget*> widgets = form.findChildren<QWidget*>();
    for (QWidget* widget : widgets) {
        // Visibility is asked relative to the form, which leaves out the widgets on pages not
        // turned up; textFitFaults reaches those by turning the pages.
        if (!widget->isVisibleTo(&form) || widget->width() <= 0) continue;
        const QFontMetrics metrics = widget->fontMetrics();
        // The part of the control its frame or form leaves in sight: a control placed partly
        // outside its parent is cut by it.
        QWidget* parent = widget->parentWidget();
        // Inside a scroll area a widget may well lie outside the visible part, since the user can
        // scroll to it. So neither a child of the area nor a child of its viewport counts as cut.
        const bool clips =
            parent && !parent->inherits("QAbstractScrollArea") &&
            !(parent->parentWidget() && parent->parentWidget()->inherits("QAbstractScrollArea"));
        const QRect seen = clips ? (widget->geometry() & parent->rect()) : widget->geometry();
        // For example, a widget 100 px wide with 20 px beyond its parent's right edge has a
        // cutWidth of 20.
        const int cutWidth = widget->width() - seen.width();
        const bool boxed = qobject_cast<QLineEdit*>(widget) || qobject_cast<QGroupBox*>(widget) ||
                           qobject_cast<QPushButton*>(widget) || qobject_cast<QComboBox*>(widget);
        // The seen part differs from the geometry only when clips is true, so there is a parent to
        // name here.
        if (boxed && seen != widget->geometry()) {
            faults.insert(
                QStringLiteral("%1 runs past the edge of %2").arg(nameOf(*widget), nameOf(*parent)));
        }
        if (auto* list = qobject_cast<QComboBox*>(widget)) {
            // A drop-down list shows its choice whole beside its arrow.
            if (list->isEditable() || list->currentText().isEmpty()) continue;
            QStyle* style = list->style();
            // The scroll bar's extent stands in for the width of the arrow. With a text of 60 px,
            // an extent of 16 and a frame of 2, the list needs 60 + 4 + 16 + 4 = 84 px.
            const int needed = metrics.horizontalAdvance(list->currentText()) + 4 +
                               style->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list) +
                               2 * style->pixelMetric(QStyle::PM_ComboBoxFrameWidth, nullptr, list);
            if (needed > list->width())
                faults.insert(tooNarrow(*list, list->currentText(), needed, list->width()));
            continue;
        }
        if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            // A box the user cannot type in shows a value, which must be seen whole.
            if (edit->isEnabled() && !edit->isReadOnly()) continue;
            if (edit->echoMode() != QLineEdit::Normal || edit->text().isEmpty()) continue;
            const QMargins margins = edit->textMargins();
            // Besides the text, this counts the box's own text margins, 4 px of padding and the
            // frame on both sides.
            const int needed = metrics.horizontalAdvance(edit->text()) + margins.left() + margins.right() +
                               4 +
                               2 * edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit);
            if (needed > edit->width()) faults.insert(tooNarrow(*edit, edit->text(), needed, edit->width()));
            continue;
        }
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            const QString text = label->text();
            // Rich text is left out because the plain font metrics would measure its tags as if
            // they were drawn.
            if (text.isEmpty() || label->textFormat() == Qt::RichText ||
                (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text)))
                continue;
            // QLabel treats "&" as an access key mark only when it has a buddy; without one the
            // character is drawn as it stands. That is also why the text is measured unstripped
            // below.
            if (hasAccessKey(text) && !label->buddy()) {
                faults.insert(QStringLiteral("%1: '%2' shows a literal & (it names no control)")
                                  .arg(nameOf(*label), text));
            }
            const QString shown = label->buddy() ? shownText(text) : text;
            const QRect room = label->contentsRect().adjusted(label->margin(), label->margin(),
                                                              -label->margin(), -label->margin());
            // A wrapped label breaks its lines to fit the width, so what it can run out of is
            // height, and its width is not checked.
            if (label->wordWrap()) {
                const int height = label->heightForWidth(label->width());
                if (height > label->height()) {
                    faults.insert(QStringLiteral("%1: '%2' needs %3 px of height, has %4 px")
                                      .arg(nameOf(*label), text)
                                      .arg(height)
                                      .arg(label->height()));
                }
                continue;
            }
            const int needed = widestLine(metrics, shown);
            // The part cut off by the parent is no room for text: 100 px inside the margins with
            // 20 px cut leaves 80.
            const int available = room.width() - cutWidth;
            if (needed > available) faults.insert(tooNarrow(*label, text, needed, available));
            // The limit is one line of text, or the label's own height if that is less, so a low
            // label is not blamed on its parent. With a line of 16 px, a label 40 px high of which
            // 10 px show is a fault.
            if (seen.height() < std::min(label->height(), metrics.height())) {
                faults.insert(QStringLiteral("%1: '%2' is cut to %3 px of height by %4")
                                  .arg(nameOf(*label), text)
                                  .arg(seen.height())
                                  .arg(nameOf(*parent)));
            }
            continue;
        }
        if (auto* group = qobject_cast<QGroupBox*>(widget)) {
            if (group->title().isEmpty()) continue;
            // Two spaces' width is added to the title as the least room around it.
            const int needed =
                metrics.horizontalAdvance(shownText(group->title())) + metrics.horizontalAdvance("  ");
            if (needed > group->width())
                faults.insert(tooNarrow(*group, group->title(), needed, group->width()));
            continue;
        }
        auto* button = qobject_cast<QAbstractButton*>(widget);
        if (!button || button->text().isEmpty()) continue;
        // An icon-only tool button does not draw its text, so there is nothing to fit.
        if (auto* tool = qobject_cast<QToolButton*>(button);
            tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly)
            continue;
        const int textWidth = widestLine(metrics, shownText(button->text()));
        QStyle* style = button->style();
        int needed = textWidth;
        // Check boxes and radio buttons draw an indicator and a gap before their text, and each
        // kind has its own metrics for them.
        if (qobject_cast<QCheckBox*>(button)) {
            needed += style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, button) +
                      style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, button);
        } else if (qobject_cast<QRadioButton*>(button)) {
            needed += style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, button) +
                      style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, button);
        } else {
            // A push button's frame and the least room a style leaves beside its text.
            needed += 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button) + 2;
            if (!button->icon().isNull()) needed += button->iconSize().width() + 4;
        }
        if (needed > button->width())
            faults.insert(tooNarrow(*button, button->text(), needed, button->width()));
    }
}

// The cells of a list, tree or table: each shown cell's text whole beside its check box and
// picture. The views elide a text that does not fit ("System Spe..."), which a user cannot widen
// in a list or a fixed column.
void checkCells(QAbstractItemView& view, QSet<QString>& faults) {
    QAbstractItemModel* model = view.model();
    if (!model || !view.isVisible()) return;
    QStyle* style = view.style();
    // Room on both sides of a cell's content: with a focus margin of 2 this is 2 * (2 + 1) = 6 px.
    const int margins = 2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1);
    const QRect seen = view.viewport()->rect();
    std::vector<QModelIndex> parents{QModelIndex()};
    int checked = 0;
    // Walks the model with a stack of parents still to visit, so trees of any depth need no
    // recursion. The count of cells bounds the time on a large model; it is tested between rows,
    // so a row once begun is finished.
    while (!parents.empty() && checked < 2000) {
        const QModelIndex parent = parents.back();
        parents.pop_back();
        for (int row = 0; row < model->rowCount(parent) && checked < 2000; ++row) {
            for (int column = 0; column < model->columnCount(parent); ++column, ++checked) {
                const QModelIndex index = model->index(row, column, parent);
                // Children are looked for under column 0 only, where tree models by convention
                // hang them, so no branch is visited once per column.
                if (column == 0 && model->hasChildren(index)) parents.push_back(index);
                const QString text = index.data(Qt::DisplayRole).toString();
                const QRect cell = view.visualRect(index);
                // Rows under a collapsed branch have an empty rectangle, and cells scrolled out of
                // sight miss the viewport; neither is judged.
                if (text.isEmpty() || cell.isEmpty() || !cell.intersects(seen)) continue;
                // A list of columns shows its first columns whole: none ends past its right edge.
                auto* list = qobject_cast<QListView*>(&view);
                // Only a column with more than half its width in sight counts. With the edge at
                // 199 and cells 100 px wide, one starting at 120 is a fault (120 < 149), while one
                // starting at 160 is taken as the next column, reached by scrolling.
                if (list && list->isWrapping() && list->flow() == QListView::TopToBottom &&
                    view.horizontalScrollBar()->value() == 0 && cell.right() > seen.right() &&
                    cell.left() < seen.right() - cell.width() / 2) {
                    faults.insert(QStringLiteral("%1: the column of '%2' is cut by the edge of the list")
                                      .arg(nameOf(view), text));
                }
                const QVariant fontData = index.data(Qt::FontRole);
                // An item may bring its own font, such as a bold one, which needs a different
                // width from the view's.
                const QFontMetrics metrics(fontData.isValid() ? fontData.value<QFont>() : view.font());
                int needed = widestLine(metrics, text) + margins;
                // The check box and the picture each take their own width plus another pair of
                // margins.
                if (index.data(Qt::CheckStateRole).isValid())
                    needed += style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, &view) + margins;
                if (!index.data(Qt::DecorationRole).isNull()) needed += view.iconSize().width() + margins;
                if (needed > cell.width()) {
                    faults.insert(QStringLiteral("%1: '%2' in column %3 needs %4 px, has %5 px")
                                      .arg(nameOf(view), text)
                                      .arg(column + 1)
                                      .arg(needed)
                                      .arg(cell.width()));
                }
            }
        }
    }
}

void checkViews(QWidget& form, QSet<QString>& faults) {
    for (QAbstractItemView* view : form.findChildren<QAbstractItemView*>()) {
        // The folder list shows the disk's own folder names, whatever their length.
        if (view->objectName() == QLatin1String("Dir1")) continue;
        if (view->isVisibleTo(&form)) checkCells(*view, faults);
    }
}

void settle() {
    // Layout requests are delivered first, then the events that follow from them. Without this,
    // the geometry read after showing the form or turning a page could still be the old one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
}

}  // namespace

QStringList textFitFaults(QWidget& form) {
    // A form not yet shown may have no final geometry, so it is shown here, and it stays shown
    // afterwards.
    if (!form.isVisible()) form.show();
    settle();
    QSet<QString> faults;
    checkShown(form, faults);
    checkViews(form, faults);
    for (QTabWidget* tabs : form.findChildren<QTabWidget*>()) {
        const int current = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            settle();
            checkShown(form, faults);
            checkViews(form, faults);
        }
        // The page the form had is put back, so the next tab widget or stack is checked with the
        // others as they were.
        tabs->setCurrentIndex(current);
    }
    for (QStackedWidget* stack : form.findChildren<QStackedWidget*>()) {
        // A QTabWidget keeps its pages in a stack of its own, and the loop above has already
        // turned those.
        if (qobject_cast<QTabWidget*>(stack->parentWidget())) continue;
        const int current = stack->currentIndex();
        for (int i = 0; i < stack->count(); ++i) {
            stack->setCurrentIndex(i);
            settle();
            checkShown(form, faults);
            checkViews(form, faults);
        }
        stack->setCurrentIndex(current);
    }
    // A QSet has no fixed order; sorting gives the same list for the same faults on every run.
    QStringList sorted(faults.begin(), faults.end());
    sorted.sort();
    return sorted;
}

}  // namespace test_support
