/*
 * Builds a fixed-size dialog that shows one data file's properties as read-only label pairs, and
 * does all of its work in the constructor. The controls are laid out first, then the outing for
 * the path is looked up, turned into texts and copied into the value labels by index. The labels
 * keep their own copies, so neither the session nor the path has to outlive the constructor. When
 * the lookup gives no answer, a message follows once the event loop runs.
 */
#include "analysis/mainwindow/ui/frmProperties.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include "platform/ui/message_box.h"
#include "platform/ui/twips.h"
#include "shared/share_answer.h"
#include "shared/ui/form_util.h"

namespace analysis::mainwindow::ui {

using platform::ui::twipsToPixels;
using shared::ui::place;
using shared::ui::qs;

namespace {

// Sizes are in twips, 1440 to the inch: at 96 dpi a pixel is 15 twips, so 5295 by 6210 comes to
// 353 by 414 pixels.
constexpr int kPropertiesWidth = 5295;
constexpr int kPropertiesHeight = 6210;
constexpr int kRowStep = 360;
// The fields stand on the tab's page, below the tab: the page is what frames them. Their rows
// keep the window's spacing, moved from the strip's top (240) to the page's.
constexpr int kFileTop = 120;
// The last file row starts at 120 + 3 * 360 = 1200 and is 255 high, so it ends at 1455; the rule
// at 1570 falls between that and the first outing row.
constexpr int kOutingTop = 1800;
constexpr int kFileFields = 4;
constexpr int kLineTop = 1570;

struct Field {
    const char* Caption;
    const char* Name;
};
// The position here is also the index into m_values and into the texts of OutingPropertyTexts, so
// a row moved here must move there too.
constexpr std::array<Field, kPropertyFields> kFields{{{"Name :", "lblName"},
                                                      {"Location :", "lblLocation"},
                                                      {"Created :", "lblCreated"},
                                                      {"Size :", "lblSize"},
                                                      {"Driver :", "lblDriver"},
                                                      {"Car Name :", "LblCarName"},
                                                      {"Track :", "lblTrack"},
                                                      {"Session :", "lblSession"},
                                                      {"Laps :", "lblFastLap"},
                                                      {"Comment 1 :", "lblComment1"},
                                                      {"Comment 2 :", "lblComment2"},
                                                      {"LCU :", "lblLCU"}}};

// A plain QFrame line is drawn in the WindowText colour, so the palette is what colours it.
QFrame* line(QWidget* parent, int top, const QColor& colour) {
    auto* l = new QFrame(parent);
    l->setFrameShape(QFrame::HLine);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, colour);
    l->setPalette(p);
    place(l, 120, top, 4560, 15);
    return l;
}

}  // namespace

frmProperties::frmProperties(const core::AnalysisSession& session, const std::string& path,
                             const plot::LapDisplay& display, QWidget* parent)
    : QDialog(parent) {
    setObjectName("frmProperties");
    setWindowTitle("File Properties");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    setFixedSize(twipsToPixels(kPropertiesWidth), twipsToPixels(kPropertiesHeight));

    auto* tabs = new QTabWidget(this);
    tabs->setObjectName("TabStrip1");
    auto* general = new QWidget;
    general->setObjectName("General");
    tabs->addTab(general, "General");
    place(tabs, 120, 240, 5055, 5415);
    line(general, kLineTop, Qt::gray);
    // Gray with white 15 twips below it gives the separator an etched look.
    line(general, kLineTop + 15, Qt::white);

    for (int i = 0; i < kPropertyFields; ++i) {
        const auto& f = kFields[static_cast<std::size_t>(i)];
        // Rows from kFileFields on restart their count below the separator: row 4 stands at 1800,
        // row 11 at 1800 + 7 * 360 = 4320.
        const int top = i < kFileFields ? kFileTop + kRowStep * i : kOutingTop + kRowStep * (i - kFileFields);
        auto* caption = new QLabel(f.Caption, general);
        place(caption, 120, top, 1095, 255);
        auto* value = new QLabel(general);
        value->setObjectName(f.Name);
        place(value, 1320, top, 3495, 255);
        m_values[static_cast<std::size_t>(i)] = value;
    }

    cmdOK = new QPushButton("OK", this);
    cmdOK->setObjectName("cmdOK");
    cmdCancel = new QPushButton("Cancel", this);
    cmdCancel->setObjectName("cmdCancel");
    for (QPushButton* b : {cmdOK, cmdCancel}) {
        // With no default button, Enter does not close the window through either of them.
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    place(cmdOK, 2880, 5760, 1095, 375);
    place(cmdCancel, 4080, 5760, 1095, 375);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    // Form_Load: the labels in order, as far as the values can be made.
    core::OutingRecord ofFile;
    const auto outing = PropertiesOutingFor(session, path, ofFile);
    // An empty result and a null outing both reach the texts as null; only the empty one brings
    // the message below.
    const auto texts = OutingPropertyTexts(path, outing.value_or(nullptr), display);
    for (std::size_t i = 0; i < texts.size() && i < m_values.size(); ++i) m_values[i]->setText(qs(texts[i]));
    // A file whose share did not answer in time shows its name and folder alone, said once shown.
    if (!outing) {
        // The text is made now and captured by value, because path is a reference that may be gone
        // when the timer fires. With this as the timer's context, a dialog destroyed earlier gets
        // no call.
        const QString text = qs(shared::cannotBeReached("The file", path, shared::notAnsweringWords(path)));
        QTimer::singleShot(0, this, [this, text] {
            platform::ui::msgBox(text, platform::ui::Buttons::OkOnly, platform::ui::Icon::Exclamation,
                                 windowTitle());
        });
    }
}

}  // namespace analysis::mainwindow::ui

#include "moc_frmProperties.cpp"
