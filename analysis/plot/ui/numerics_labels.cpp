/*
 * Builds, places and fills the labels of the numerics panel. The constructor makes entry 0 of both
 * lists, the caption and the cursor row, and show() keeps these two for good. The labels after
 * them are made anew when the number of headings or rows changes and are otherwise only refilled,
 * so heading t sits at lblChannel[t + 1] and row k at lblData[k + 1]. neededWidth() measures the
 * texts as they stand, so it gives the width for the last show().
 */
#include "analysis/plot/ui/numerics_labels.h"

#include <algorithm>

#include <QFont>

#include "analysis/plot/ui/graph_panes.h"
#include "platform/ui/colour.h"
#include "platform/ui/twips.h"

namespace analysis::plot::ui {

namespace {

using platform::ui::kTwipsPerPixel;

// Twips from the top of one label to the top of the next, the same below a heading as below a
// value row.
constexpr int kRowStep = 260;

// A label of the panel at a height in twips: a heading, or a value row.
constexpr int kRowWidth = 1275;      // twips
constexpr int kHeadingWidth = 2400;  // twips

QLabel* makeLabel(QWidget* parent, const QString& name, int topTwips, bool row) {
    return makePanelLabel(parent, name, topTwips, row ? kRowWidth : kHeadingWidth, row ? 240 : 210);
}

QString colourSheet(platform::ui::ColorValue text, platform::ui::ColorValue back) {
    return QStringLiteral("color: %1; background-color: %2; border: 1px solid gray;")
        .arg(platform::ui::toQColor(text).name(), platform::ui::toQColor(back).name());
}

// A label as wide as its design, or as its text where that is wider.
void fitToText(QLabel* label, int designWidth) {
    // The text, the frame on both sides and 6 pixels to spare: a text of 90 with a frame of 1
    // needs 98. neededWidth() repeats this sum, so change both together.
    const int needed = label->fontMetrics().horizontalAdvance(label->text()) + 2 * label->frameWidth() + 6;
    const int width = std::max(designWidth, needed);
    if (width != label->width()) label->resize(width, label->height());
}

}  // namespace

NumericsLabels::NumericsLabels(QWidget* panel, const QString& cursorCaption, int cursorRowTop)
    : m_panel(panel), m_cursorRowTop(cursorRowTop) {
    lblChannel.push_back(makeLabel(panel, QStringLiteral("lblChannel_0"), 120, false));
    lblChannel[0]->setText(cursorCaption);
    lblData.push_back(makeLabel(panel, QStringLiteral("lblData_0"), cursorRowTop, true));
    lblData[0]->setStyleSheet(colourSheet(platform::ui::systemColor(8), platform::ui::systemColor(5)));
}

void NumericsLabels::show(const NumericsPanel& numerics) {
    lblData[0]->setText(QString::fromStdString(numerics.CursorText));
    const std::size_t headings = numerics.TileHeadings.size() + 1;
    const std::size_t rows = numerics.Rows.size() + 1;
    if (lblChannel.size() != headings || lblData.size() != rows) {
        // Deletion starts at 1 to spare the constructor's labels. A deleted QLabel takes itself
        // out of its parent, so the panel keeps no stale child.
        for (std::size_t i = 1; i < lblChannel.size(); ++i) delete lblChannel[i];
        for (std::size_t i = 1; i < lblData.size(); ++i) delete lblData[i];
        lblChannel.resize(1);
        lblData.resize(1);
        m_rowColours.clear();
        // y runs on through headings and rows alike: with the cursor row at 380, the first heading
        // stands at 640 and its first row at 900.
        int y = m_cursorRowTop + kRowStep;
        for (std::size_t t = 0; t < numerics.TileHeadings.size(); ++t) {
            lblChannel.push_back(makeLabel(m_panel, QStringLiteral("lblChannel_%1").arg(t + 1), y, false));
            y += kRowStep;
            // A tile's rows end before the next tile's first row, the last tile's at the end of
            // the list: first rows 0 and 3 of 5 rows give 0 to 2 and 3 to 4.
            const std::size_t end =
                t + 1 < numerics.TileFirstRow.size() ? numerics.TileFirstRow[t + 1] : numerics.Rows.size();
            for (std::size_t k = numerics.TileFirstRow[t]; k < end; ++k) {
                lblData.push_back(makeLabel(m_panel, QStringLiteral("lblData_%1").arg(k + 1), y, true));
                y += kRowStep;
            }
        }
    }
    for (std::size_t t = 0; t < numerics.TileHeadings.size(); ++t) {
        lblChannel[t + 1]->setText(QString::fromStdString(numerics.TileHeadings[t]));
        fitToText(lblChannel[t + 1], kHeadingWidth / kTwipsPerPixel);
    }
    // A cursor move changes the values; the colours seldom, and a style sheet is dear to apply.
    m_rowColours.resize(numerics.Rows.size());
    for (std::size_t k = 0; k < numerics.Rows.size(); ++k) {
        const NumericRow& row = numerics.Rows[k];
        QLabel* label = lblData[k + 1];
        const QString caption = QString::fromStdString(row.Caption);
        if (label->text() != caption) {
            label->setText(caption);
            fitToText(label, kRowWidth / kTwipsPerPixel);
        }
        const std::pair colours{row.TextColor, row.BackColor};
        // A new label's remembered colours are only default values and could equal the row's own,
        // so an empty style sheet also forces the first colouring.
        if (m_rowColours[k] != colours || label->styleSheet().isEmpty()) {
            label->setStyleSheet(colourSheet(row.TextColor, row.BackColor));
            m_rowColours[k] = colours;
        }
    }
}

int NumericsLabels::neededWidth() const {
    int needed = 0;
    for (const auto* labels : {&lblChannel, &lblData})
        for (const QLabel* label : *labels) {
            const int text =
                label->fontMetrics().horizontalAdvance(label->text()) + 2 * label->frameWidth() + 6;
            // An empty label counts with its left edge and the margin of 4 alone.
            needed = std::max(needed, label->x() + (label->text().isEmpty() ? 0 : text) + 4);
        }
    return needed;
}

}  // namespace analysis::plot::ui
