#include "config/obmath/ui/frmOBMath.h"

#include <cstdio>

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "config/obmath/onboard_math_compiler.h"
#include "platform/core/cp1252.h"
#include "platform/ui/message_box.h"
#include "shared/ui/form_util.h"
#include "shared/ui/frmAlert.h"

namespace config {

using platform::ui::Buttons;
using platform::ui::Icon;
using platform::ui::msgBox;
using shared::ui::qs;
using shared::ui::ss;

frmOBMath::frmOBMath(const OnboardMathDefinitions& definitions, std::vector<std::string> channelNames,
                     std::vector<std::string> listedChannels, std::vector<std::string> constantNames,
                     SaveDefinitions save, QWidget* parent)
    : QDialog(parent), m_editor(definitions), m_channelNames(std::move(channelNames)),
      m_listedChannels(std::move(listedChannels)), m_constantNames(std::move(constantNames)),
      m_save(std::move(save)) {
    setObjectName("frmOBMath");
    setWindowTitle("Define Onboard Math");
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QMenuBar(this);
    layout->setMenuBar(bar);
    QMenu* file = bar->addMenu("&File");
    file->addAction("&Save Changes", QKeySequence("Ctrl+S"), this, [this] {
        if (SaveMathChanges()) close();
    });
    file->addAction("E&xit", QKeySequence("Ctrl+Q"), this, [this] {
        m_saved = false;
        close();
    });
    m_channelsMenu = bar->addMenu("&Channels");
    m_channelsMenu->setObjectName("mnuChannels");
    QAction* create = m_channelsMenu->addAction("&Create New Channel", QKeySequence("Ctrl+C"), this, [this] {
        if (!m_editor.current || ValidateString()) NewMathChannel();
    });
    create->setObjectName("mnuCreate");
    QAction* next =
        m_channelsMenu->addAction("&Next Channel", QKeySequence("Ctrl+N"), this, [this] { nextChannel(1); });
    QAction* previous = m_channelsMenu->addAction("&Previous Channel", QKeySequence("Ctrl+B"), this,
                                                  [this] { nextChannel(-1); });
    QAction* remove = m_channelsMenu->addAction("&Delete", this, [this] { deleteChannel(); });
    connect(m_channelsMenu, &QMenu::aboutToShow, this, [this, create, next, previous, remove] {
        create->setEnabled(m_editor.working.size() < kOnboardMathChannels);
        for (QAction* a : {next, previous, remove}) a->setEnabled(m_editor.current.has_value());
    });

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel("Channel Name :", this));
    txtChannel = new QLineEdit(this);
    txtChannel->setObjectName("txtChannel");
    txtChannel->setEnabled(false);
    top->addWidget(txtChannel, 1);
    layout->addLayout(top);

    auto* frame5 = new QGroupBox("Math String", this);
    auto* frameLayout = new QVBoxLayout(frame5);
    txtMath = new QPlainTextEdit(frame5);
    txtMath->setObjectName("txtMath");
    txtMath->setFixedHeight(shared::ui::px(1200));
    frameLayout->addWidget(txtMath);
    layout->addWidget(frame5);
    connect(txtMath, &QPlainTextEdit::textChanged, this, [this] { m_editor.changes = true; });

    auto* lists = new QGridLayout;
    const char* captions[] = {"Channels", "Functions", "Operators", "Constants"};
    for (int i = 0; i < 4; ++i) {
        auto* frame = new QGroupBox(captions[i], this);
        auto* l = new QVBoxLayout(frame);
        lstFunction[i] = new QListWidget(frame);
        lstFunction[i]->setObjectName(QStringLiteral("lstFunction%1").arg(i));
        lstFunction[i]->setMinimumSize(shared::ui::px(2600), shared::ui::px(2400));
        l->addWidget(lstFunction[i]);
        lists->addWidget(frame, 0, i);
        connect(lstFunction[i], &QListWidget::itemClicked, this, [this, i](QListWidgetItem* item) {
            m_activeList = i;
            QString text = item->text().trimmed();
            if (i == 2)
                text += "   (" + qs(platform::trimRight(ss(item->data(Qt::UserRole).toString()))) + ")";
            stbMath[2]->setText(text);
        });
        connect(lstFunction[i], &QListWidget::itemDoubleClicked, this, [this, i] {
            m_activeList = i;
            UpdateFunction();
        });
    }
    layout->addLayout(lists);
    for (std::size_t f = 0; f < kFirstOnboardOperator; ++f)
        lstFunction[1]->addItem(qs(std::string(kOnboardMathFunctions[f]) + " ( )"));
    static const char* operatorNames[] = {"Add",          "Subtract",   "Multiply",   "Divide",
                                          "Greater Than", "Less Than",  "Equal",      "Not Equal",
                                          "Boolean AND",  "Boolean OR", "Boolean XOR"};
    for (std::size_t o = kFirstOnboardOperator; o < kOnboardMathFunctions.size(); ++o) {
        auto* item = new QListWidgetItem(qs(kOnboardMathFunctions[o]), lstFunction[2]);
        item->setData(Qt::UserRole, QString(operatorNames[o - kFirstOnboardOperator]));
    }
    for (const std::string& name : m_constantNames) lstFunction[3]->addItem(qs(platform::trimRight(name)));

    auto* status = new QHBoxLayout;
    for (int i = 0; i < 3; ++i) {
        stbMath[i] = new QLabel(this);
        stbMath[i]->setObjectName(QStringLiteral("stbMath%1").arg(i + 1));
        stbMath[i]->setFrameShape(QFrame::Panel);
        stbMath[i]->setFrameShadow(QFrame::Sunken);
        status->addWidget(stbMath[i], i == 2 ? 1 : 0);
    }
    layout->addLayout(status);
    cmdChannel = nullptr;

    LoadMathChannel();
    LoadChannels(0);
    m_editor.changes = false;
}

void frmOBMath::LoadChannels(int list) {
    if (list != 0) return;
    lstFunction[0]->clear();
    for (const std::string& name : m_listedChannels) {
        if (!platform::trimRight(name).empty()) lstFunction[0]->addItem(qs(name));
    }
    if (lstFunction[0]->count() > 0) lstFunction[0]->setCurrentRow(0);
}

void frmOBMath::LoadMathChannel() {
    const QSignalBlocker block(txtMath);
    if (m_editor.working.empty()) {
        m_editor.current.reset();
        txtMath->clear();
        txtMath->setEnabled(false);
    } else {
        if (!m_editor.current) m_editor.current = 0;
        txtMath->setPlainText(qs(m_editor.working[*m_editor.current].math));
        txtMath->setEnabled(true);
    }
    UpdateStatusBar();
}

void frmOBMath::UpdateStatusBar() {
    if (!m_editor.current) {
        stbMath[0]->setText("ID : -1");
        stbMath[1]->setText("Name : None Defined");
        txtChannel->setText("None Defined");
        return;
    }
    char id[16];
    std::snprintf(id, sizeof id, "ID : %03zu", *m_editor.current);
    const std::string& name = m_editor.working[*m_editor.current].name;
    stbMath[0]->setText(id);
    stbMath[1]->setText(qs("Name : " + name));
    txtChannel->setText(qs(name));
}

void frmOBMath::UpdateFunction() {
    if (!m_editor.current) return;
    QListWidgetItem* item = lstFunction[m_activeList]->currentItem();
    if (!item) return;
    txtMath->insertPlainText(item->text().trimmed());
    txtMath->moveCursor(QTextCursor::End);
    m_editor.working[*m_editor.current].math = ss(txtMath->toPlainText());
    m_editor.changes = true;
}

bool frmOBMath::ValidateString() {
    if (!m_editor.current) return true;
    std::vector<std::string> constants;
    for (const auto& c : m_constantNames) constants.emplace_back(platform::trimRight(c));
    const auto v = m_editor.validate(ss(txtMath->toPlainText()), constants, m_channelNames);
    if (v.Accepted) {
        if (!v.Empty) {
            const QSignalBlocker block(txtMath);
            txtMath->setPlainText(qs(v.Text));
        }
        return true;
    }
    if (shared::ui::frmAlert::ask(this, "Validate Math", "WARNING : " + v.Error).dontWarn)
        m_editor.dontWarn = true;
    txtMath->setFocus();
    return false;
}

void frmOBMath::NewMathChannel() {
    char id[16];
    std::snprintf(id, sizeof id, "ID : 000-%03zu", m_editor.working.size() + 192);
    bool ok = false;
    const QString typed = QInputDialog::getText(
        this, "New Math Channel", QString(id) + "\n&Channel Name :", QLineEdit::Normal, "New Function", &ok);
    if (ok) createChannel(typed);
}

bool frmOBMath::createChannel(const QString& typed) {
    const auto name = m_editor.newChannelName(ss(typed));
    if (const auto* refusal = std::get_if<EditorMessage>(&name)) {
        msgBox(qs(refusal->text), Buttons::OkOnly, Icon::Exclamation, qs(refusal->title));
        return false;
    }
    m_editor.addChannel(std::get<std::string>(name));
    m_editor.changes = true;
    LoadMathChannel();
    txtMath->setFocus();
    return true;
}

void frmOBMath::nextChannel(int step) {
    if (!m_editor.current || !ValidateString()) return;
    const auto at = static_cast<long>(*m_editor.current) + step;
    if (at < 0 || at >= static_cast<long>(m_editor.working.size())) return;
    m_editor.current = static_cast<std::size_t>(at);
    LoadMathChannel();
}

void frmOBMath::deleteChannel() {
    m_editor.deleteCurrent();
    LoadMathChannel();
}

bool frmOBMath::SaveMathChanges() {
    if (m_editor.current && !ValidateString()) return false;
    if (auto st = m_save(m_editor.definitions()); !st) {
        msgBox(qs(st.message()), Buttons::OkOnly, Icon::Exclamation, "Save Math");
        return false;
    }
    m_editor.changes = false;
    m_saved = true;
    return true;
}

void frmOBMath::closeEvent(QCloseEvent* event) {
    if (m_editor.changes) {
        const auto answer = msgBox("Save Math Changes ?", Buttons::YesNo, Icon::Question, "Save Math");
        if (answer == platform::ui::Answer::Yes) {
            if (!SaveMathChanges()) {
                event->ignore();
                return;
            }
        } else {
            m_saved = false;
        }
    }
    event->accept();
}

}  // namespace config
