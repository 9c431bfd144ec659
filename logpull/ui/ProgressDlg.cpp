/*
 * Shows the progress of a download. The caller gives the number of steps to setRange and then
 * calls stepIt for each one done. The stop key runs the caller's callback and leaves the window
 * open.
 */
#include "logpull/ui/ProgressDlg.h"

#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include "logpull/ui/dialogs.h"

namespace logpull::ui {

ProgressDlg::ProgressDlg(std::function<void()> onStop, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_onStop(std::move(onStop)) {
    setObjectName(QStringLiteral("ProgressDlg"));
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(noticeIcon(this));
    auto* column = new QVBoxLayout;
    auto* text = new QLabel(QStringLiteral("Downloading Logger"), this);
    text->setObjectName(QStringLiteral("txt1010"));
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("prg1002"));
    column->addWidget(text);
    column->addWidget(m_bar);
    layout->addLayout(column);
}

void ProgressDlg::setRange(int count) {
    m_bar->setRange(1, std::max(count, 1));
    m_bar->setValue(0);
}

// QProgressBar ignores a value above its maximum, so surplus steps leave a full bar full.
void ProgressDlg::stepIt() { m_bar->setValue(m_bar->value() + 1); }

void ProgressDlg::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_S && (event->modifiers() & Qt::ControlModifier)) {
        // The callback must hold a function: calling an empty std::function throws.
        m_onStop();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace logpull::ui

#include "moc_ProgressDlg.cpp"
