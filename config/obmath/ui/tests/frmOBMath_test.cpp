// The on-board math editor opened from the main window's "&Onboard Math" row.
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>

#include "config/obmath/ui/frmOBMath.h"
#include "platform/ui/message_box.h"

namespace {

class frmOBMathTest : public QObject {
    Q_OBJECT
private slots:
    void editsValidatesAndSaves() {
        config::OnboardMathDefinitions saved;
        config::frmOBMath window({}, {"Speed", "RPM"}, {"Speed", "RPM"}, {"Gain"},
                                 [&saved](const config::OnboardMathDefinitions& d) {
                                     saved = d;
                                     return platform::Status::success();
                                 });
        window.show();
        auto* math = window.findChild<QPlainTextEdit*>("txtMath");
        QVERIFY(math);
        QVERIFY(!math->isEnabled());
        QVERIFY(window.createChannel("Oil Temp"));
        QVERIFY(math->isEnabled());
        math->setPlainText("speed*gain+1");
        QVERIFY(window.SaveMathChanges());
        QVERIFY(window.mathSaved());
        QCOMPARE(saved.lines, (std::vector<std::string>{"Oil_Temp[000] = Speed * Gain + 1"}));
    }
};

}  // namespace

QTEST_MAIN(frmOBMathTest)
#include "frmOBMath_test.moc"
