/*
 * Connects the math channels to the main window and runs their two editors. Registration installs
 * the evaluator, the link resolver, the load and message callbacks and the command handlers. Each
 * command refuses without a loaded outing, shows its editor under the re-entry guard and, if
 * something was saved, refreshes the main window once the editor is gone.
 */
#include "analysis/math/ui/math_windows.h"

#include "analysis/dialogs/ui/frmChlColor.h"
#include "analysis/mainwindow/ui/main_window_services.h"
#include "shared/math/constant_links.h"
#include "analysis/math/math_engine.h"
#include "analysis/math/ui/frmConstants.h"
#include "analysis/math/ui/frmEditMath.h"
#include "analysis/math/ui/frmMathScales.h"
#include "platform/ui/message_box.h"
#include "shared/workbook/xlsx_workbook.h"
#include "shared/ui/form_util.h"
#include "analysis/core/outing_open.h"

namespace analysis::math::ui {
namespace {

void showMessages(const std::vector<core::UserMessage>& messages) {
    for (const auto& m : messages) {
        platform::ui::msgBox(shared::ui::qs(m.Text), platform::ui::Buttons::OkOnly,
                             platform::ui::Icon::Exclamation, shared::ui::qs(m.Title));
    }
}

// Returns true when the command must stop, after telling the user why under the command's own
// title.
bool refusedWithoutOuting(mainwindow::ui::MainWindowServices& main, const char* title) {
    if (core::IsOutingLoaded(main.session().currentFolder())) return false;
    platform::ui::msgBox(core::kNoOutingLoadedText, platform::ui::Buttons::OkOnly,
                         platform::ui::Icon::Exclamation, title);
    return true;
}

}  // namespace

void OpenEditMathWindow(mainwindow::ui::MainWindowServices& main, MathChannels& math,
                        const MathWindowShow& show) {
    if (refusedWithoutOuting(main, "Edit Math")) return;
    bool saved = false;
    {
        // Declared before the editor, so it is released after the editor is destroyed; both are
        // gone before the recompile and tree rebuild below.
        mainwindow::ReentryGuard::Scope busy(main.guard());
        frmEditMath editor(main.session(), math, main.mainWidget());
        editor.defineScales = [&main](QWidget* parent, const std::string& name) {
            // Taken anew for each scales dialog. The colour callback refers to this local, which
            // holds because exec() returns before it goes out of scope.
            const plot::PlotContext context = main.plotContext();
            const auto pickColour = [&context, parent](std::int16_t current) {
                dialogs::ui::frmChlColor picker(context, false, parent);
                picker.exec();
                // A negative dialogValue() keeps the current index.
                return picker.dialogValue() < 0 ? current : picker.dialogValue();
            };
            frmMathScales scales(name, context.session.SetupDirectory, context.session.Descriptors,
                                 context.palette, pickColour, parent);
            scales.exec();
        };
        if (show.editMath) {
            show.editMath(editor);
        } else {
            editor.exec();
        }
        saved = editor.Saved();
    }
    if (!saved) return;
    showMessages(math.RecompileFolder(main.session()));
    main.LoadTreeData();
}

void OpenEditConstantWindow(mainwindow::ui::MainWindowServices& main, MathChannels& math,
                            const MathWindowShow& show) {
    if (refusedWithoutOuting(main, "Edit Constants")) return;
    bool saved = false;
    {
        mainwindow::ReentryGuard::Scope busy(main.guard());
        frmConstants editor(main.session(), math, main.mainWidget());
        if (show.constants) {
            show.constants(editor);
        } else {
            editor.exec();
        }
        saved = editor.Saved();
    }
    // The editor's save recompiled the folder and cleared its math channels' samples.
    if (!saved) return;
    showMessages(math.PendingMessages);
    // Emptied so that takeMathMessages does not hand out the same messages again.
    math.PendingMessages.clear();
    main.session().currentFolder().ReportsOutOfDate = core::kTrue;
    main.RedrawFolderWindows();
}

void registerMathChannels(mainwindow::ui::MainWindowServices& main, MathChannels& math, MathWindowShow show) {
    main.setMathEvaluator(&math);
    // The lambda reads SetupDirectory when it is called, so it gives the directory of that moment,
    // not the one at registration.
    math.Links = shared::math::ConstantLinks(std::make_shared<shared::math::WorkbookLinkResolver>(
        shared::workbook::readWorkbook, [&main] { return main.session().SetupDirectory; }));
    main.loadMathChannels = [&main, &math] { showMessages(math.Load(main.session())); };
    main.takeMathMessages = [&math] {
        // A moved-from vector has no guaranteed content, hence the explicit clear().
        auto messages = std::move(math.PendingMessages);
        math.PendingMessages.clear();
        return messages;
    };
    // `show` is copied into both handlers because the parameter ends with this call; `main` and
    // `math` are captured by reference and must live as long as the bindings.
    const auto editMath = [&main, &math, show] { OpenEditMathWindow(main, math, show); };
    const auto constants = [&main, &math, show] { OpenEditConstantWindow(main, math, show); };
    main.actions().bind("mnuDefineMath", editMath);
    main.actions().bind("Toolbar1(24)", editMath);
    main.actions().bind("mnuDefineConst", constants);
    main.actions().bind("Toolbar1(25)", constants);
}

}  // namespace analysis::math::ui
