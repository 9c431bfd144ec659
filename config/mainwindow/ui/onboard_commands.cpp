// The main window's commands of the on-board math, the constants and the data conversion:
// each opens its window and, after a save, brings every car file up to date.
#include <QFileDialog>
#include <QGuiApplication>
#include <QProgressBar>
#include <QLabel>

#include "shared/math/constant_links.h"
#include "config/mainwindow/config_values.h"
#include "config/mainwindow/ui/frmMDIForm.h"
#include "config/obmath/ascii_conversion.h"
#include "config/obmath/convert_map.h"
#include "config/obmath/ui/frmConvert.h"
#include "config/obmath/ui/frmEditConvert.h"
#include "config/obmath/ui/frmOBConstants.h"
#include "config/obmath/ui/frmOBMath.h"
#include "platform/core/cp1252.h"
#include "platform/ui/message_box.h"
#include "platform/ui/unusable_file.h"
#include "shared/folder_paths.h"
#include "shared/dialog_values.h"
#include "shared/ui/channel_context.h"
#include "shared/ui/descriptor_save.h"
#include "shared/ui/form_util.h"
#include "shared/ui/frmMessage.h"
#include "shared/ui/setup_files.h"
#include "shared/workbook/xlsx_workbook.h"

namespace config {

using platform::ui::Buttons;
using platform::ui::Icon;
using platform::ui::msgBox;
using shared::ui::qs;
using shared::ui::ss;

ConfigSession::CarFileSteps frmMDIForm::carFileSteps() {
    return {[this] { return shared::ui::SaveCarFile(m_session.Cars); }, [this] { LoadCarFile(); },
            [this](const ConfigMessage& m) { showMessage(m); }};
}

void frmMDIForm::OpenOnBoardMathWindow() {
    // The compiled math goes into the car files of the setup folder: where it cannot be reached
    // the definitions are not offered for a save that could not reach them.
    if (refusedWithoutSetupFolder("Onboard Math",
                                  "The on-board math cannot be saved into the car files, and is not shown."))
        return;
    const std::vector<std::string> names = m_session.carChannelNames();
    std::vector<std::string> listed(names.size());
    for (std::size_t id = 0; id < names.size(); ++id) {
        if (m_session.Channels.available(static_cast<int>(id))) listed[id] = names[id];
    }
    std::vector<std::string> constants;
    for (const auto& c : m_session.CarConstants) constants.push_back(c.name);
    // What reading the file found when the window opened decides whether a save asks first; the
    // channels the save merges against follow another program's save while the window stands open.
    const platform::FileState opened = m_session.OnboardMathState;
    frmOBMath window(
        m_session.OnboardMath, names, listed, constants,
        [this, opened](const OnboardMathDefinitions& asRead, const OnboardMathDefinitions& definitions) {
            // The channels the window changed are merged into the file as it stands: only a file
            // that could not be used, or was read in part, is asked about first, and a channel
            // another program changed too, to another math string, is asked about by name. No
            // leaves the window open as edited, with nothing said.
            // A setup folder gone since the window opened: nothing is written, the definitions
            // file included, since no car file could take them.
            if (auto gone = setupFolderUnreachable()) {
                msgBox(qs(*gone + "\nNothing was saved: the math definitions and the car files are as they "
                                  "were."),
                       Buttons::OkOnly, Icon::Exclamation, "Save Math");
                return platform::Status::fail(platform::ErrorCode::Refused, {});
            }
            const std::string math = m_session.Paths.MathDirectory;
            const QString replacement = "the math channels of this window";
            const auto intent = platform::ui::askBeforeMerging(
                opened, replacement, "Save Math",
                [math](const std::string&) { return ReadMathFile(math).state; });
            if (!intent) return platform::Status::fail(platform::ErrorCode::Refused, {});
            const auto written = platform::ui::writeAskingToReplace(
                [&](const platform::WriteIntent& with) {
                    platform::FileState read = opened;
                    return WriteMathFile(math, asRead, definitions, read, with);
                },
                replacement, "Save Math", *intent);
            if (!written) return platform::Status::fail(platform::ErrorCode::Refused, {});
            if (!*written) return *written;
            // The program's copy follows the file as it now stands.
            (void)m_session.readOnboardMath();
            m_session.Channels.setAvailableChannels(m_session.availability());
            return platform::Status::success();
        },
        this);
    window.nameMathChannel = [this](int id, const std::string& name, bool offered) {
        // The id's entry is merged into the descriptor file as it stands: a field another program
        // changed meanwhile stands, and one it changed too (another name for the id) is asked about
        // by the one descriptor box. No leaves the entry as the file holds it.
        auto& car = m_session.Channels.carChannels();
        auto& table = m_session.Channels.descriptors();
        const auto k = static_cast<std::size_t>(id);
        if (offered) car.Entries[k].Available = -1;
        const auto written = shared::ui::saveDescriptors(table, [&](const platform::WriteIntent& intent) {
            return shared::NameMathChannel(setupDirectory(), table, car, static_cast<std::int16_t>(id), name,
                                           intent);
        });
        if (!written && k < car.Settled.size()) car.Entries[k] = car.Settled[k];
    };
    window.showAbout = [this] { About(); };
    window.mathDirectory = m_session.Paths.MathDirectory;
    window.setupDirectory = setupDirectory();
    window.printer.given = &printer();
    window.follow = &m_follow;
    shared::ui::FileFollow::follows(&window);
    connect(&m_follow, &shared::ui::FileFollow::followed, &window, [this, &window] {
        std::vector<std::string> now;
        for (const auto& c : m_session.CarConstants) now.push_back(c.name);
        window.followDefinitions(m_session.OnboardMath, std::move(now));
    });
    runDialog(window);
    if (!window.mathSaved()) return;
    m_session.updateOnboardMath(carFileSteps());
}

void frmMDIForm::OpenConstantsWindow() {
    // The global constants are read from the setup folder: one that cannot be reached (a share's
    // empty mount point) shows no list to save over the user's.
    if (refusedWithoutSetupFolder("Constants", "The constants cannot be shown or saved.")) return;
    auto globals = ReadGlobalConstants(setupDirectory());
    for (const auto& m : globals.messages) showMessage({m.title, m.text});
    // The program's copy of the global constants, which follows another program's save of them.
    m_session.GlobalConstants = globals;
    auto links =
        std::make_shared<shared::math::ConstantLinks>(std::make_shared<shared::math::WorkbookLinkResolver>(
            shared::workbook::readWorkbook, [this] { return setupDirectory(); }));
    const shared::CarConfig& record = m_session.Cars.record();
    ConstantsWindowSetup setup{m_session.CurrentCar,
                               platform::fetchText(record.CarName),
                               platform::fetchText(record.DriverName),
                               m_session.Paths.MathDirectory,
                               setupDirectory(),
                               [links](std::string_view value) { return links->ResolveConstantLink(value); },
                               globals.state,
                               m_session.CarConstantsState,
                               globals.layout,
                               m_session.CarConstantsLayout,
                               [this] { return setupFolderUnreachable(); }};
    frmOBConstants window(setup, std::move(globals.constants), m_session.CarConstants, this);
    window.printer.given = &printer();
    window.showAbout = [this] { About(); };
    window.follow = &m_follow;
    shared::ui::FileFollow::follows(&window);
    connect(&m_follow, &shared::ui::FileFollow::followed, &window, [this, &window] {
        window.followConstants(m_session.GlobalConstants, m_session.CarConstants, m_session.CarConstantsState,
                               m_session.CarConstantsLayout);
    });
    runDialog(window);
    // Only a car constant file written brings new values for the car files.
    if (!window.constantsSaved()) return;
    m_session.CarConstants = window.editor().onboard;
    m_session.CarConstantsState = window.editor().onboardState;
    m_session.CarConstantsLayout = window.editor().onboardLayout;
    m_session.updateConstants(carFileSteps());
}

void frmMDIForm::ImportAsciiFiles() {
    const QStringList files = asciiFileChooser(this, qs(dataDirectory()));
    for (const QString& file : files) {
        shared::MessageText = "Processing file";
        shared::ui::frmMessage progress(this);
        progress.prgMonitor->setMaximum(21);
        progress.allowCancel();
        ConversionServices services{
            *m_settings,
            m_session.Channels.descriptors(),
            setupDirectory(),
            versionText(),
            [this](const std::string& column) {
                frmConvert dialog(
                    column, m_session.Channels.descriptors(),
                    [this](int id) { return m_session.Channels.available(id); }, this);
                runDialog(dialog);
                return dialog.choice();
            },
            [&progress](const std::string& text, int value) {
                if (!progress.isVisible()) progress.show();
                progress.lblMsg->setText(qs(text));
                if (value >= 0) progress.prgMonitor->setValue(value);
                // The window keeps the others from input, so its
                // Cancel is the one click that can arrive here.
                QCoreApplication::processEvents();
                return !progress.cancelled();
            },
            [](const auto& write) {
                return platform::ui::writeAskingToReplace(write, QStringLiteral("the channel chosen here"),
                                                          qs(kConvertTitle));
            }};
        const ConversionOutcome outcome = ConvertAsciiFile(ss(file), services);
        progress.close();
        for (const std::string& text : outcome.messages)
            msgBox(qs(text), Buttons::OkOnly, Icon::Exclamation, qs(kConvertTitle));
    }
}

void frmMDIForm::EditConvertMap() {
    frmEditConvert window(*m_settings, this);
    window.printer.given = &printer();
    window.showAbout = [this] { About(); };
    runDialog(window);
}

}  // namespace config
