// The configuration program's car record windows left open while another program saves: the
// values the user has not set follow the save, OK writes only the values the user set (at the
// bits they own), a value the user set that the file changed since is asked about naming both
// values and written on Yes, and a value the window cannot show is kept.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include "config/channels/ui/frmDigital.h"
#include "config/channels/ui/frmECUCal.h"
#include "config/channels/ui/frmFuelCal.h"
#include "shared/channel_lists.h"
#include "shared/format_helpers.h"
#include "shared/ui/file_follow.h"
#include "shared/ui/tests/channel_forms_fixture.h"

namespace config::channels::test {

namespace {

using platform::ui::Answer;
using shared::ui::test::ChannelForms;
using shared::ui::test::choose;
using shared::ui::test::leave;
using shared::ui::test::typeInto;

class FollowingWindows : public ChannelForms {
protected:
    void SetUp() override {
        ChannelForms::SetUp();
        ctx.follow = &follow;
    }
    // Another program saved the car file: the program's copy took it, and the tick says so.
    void anotherProgramSaves(const std::function<void(shared::CarConfig&)>& change) {
        change(record);
        emit follow.followed();
    }
    // The boxes asking about a value another program changed since the user set it.
    std::vector<platform::ui::MessageRequest> asked() const {
        std::vector<platform::ui::MessageRequest> found;
        for (const auto& r : messages.requests())
            if (r.text.contains("another program changed what this window changed too")) found.push_back(r);
        return found;
    }

    shared::ui::FileFollow follow;
};

TEST_F(FollowingWindows, DigitalInputsFollowAndWriteWhatTheUserSet) {
    record.UnitsFlags = 0;
    record.DigitalChannels[0] = {36, 2000, 0x0108};  // Speed, rising
    record.DigitalChannels[1] = {60, 0, 0x0108};     // Speed, no tyre size
    ui::frmDigital4 d(ctx);
    d.show();
    typeInto(d.teethBox(0), "40");
    leave(d.teethBox(0));

    // Untouched values take the other program's save while the window stands; the user's stay.
    anotherProgramSaves([](shared::CarConfig& r) {
        r.DigitalChannels[0].Teeth = 48;
        r.DigitalChannels[0].DigitalType = 0x0208;  // falling
        r.DigitalChannels[1].Teeth = 61;
    });
    EXPECT_EQ(d.teethBox(0)->text(), "40");
    EXPECT_EQ(d.triggerList(0)->currentText(), "Falling");
    EXPECT_EQ(d.teethBox(1)->text(), "61");

    // A value set back by typing the value first shown, after that save: the user's.
    typeInto(d.teethBox(1), "60");
    leave(d.teethBox(1));
    typeInto(d.nameBox(2), "Wheel RR");
    // Focus passing through a diameter of 0 rewrites nothing.
    d.diameterBox(1)->setFocus();
    leave(d.diameterBox(1));
    EXPECT_EQ(d.diameterBox(1)->text(), "0.00");

    // The teeth the other program changed after the user set them are asked about, naming both.
    messages.queueAnswer(Answer::No);
    d.cmdOK_Click();
    ASSERT_EQ(asked().size(), 1u);
    EXPECT_TRUE(asked()[0].text.contains(QString::fromStdString(shared::trimmedName(car.Entries[64])) +
                                         ", teeth: the file now holds 48, this window 40"))
        << asked()[0].text.toStdString();
    EXPECT_EQ(record.DigitalChannels[0].Teeth, 48) << "No writes nothing";
    EXPECT_EQ(saves, 0);

    // Asked again after No, and written on Yes.
    messages.queueAnswer(Answer::Yes);
    d.cmdOK_Click();
    EXPECT_EQ(asked().size(), 2u);
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(record.DigitalChannels[0].Teeth, 40);
    EXPECT_EQ(record.DigitalChannels[0].DigitalType, 0x0208) << "the other program's edge stays";
    EXPECT_EQ(record.DigitalChannels[1].Teeth, 60);
    EXPECT_EQ(record.DigitalChannels[1].TyreCircumference, 0);
    EXPECT_EQ(fileName(66), "Wheel RR");
}

// OK with nothing set changed a stored ECU channel the list does not offer into the first one
// listed, and dropped mode bits no option owns.
TEST_F(FollowingWindows, SystemSpeedKeepsWhatItCannotShow) {
    record.SystemSpeedMode = 0x0038;
    record.SystemSpeedChannel = 130;
    for (std::size_t i = 0; i < 64; ++i) record.EcuCalibrations[i].LogEnable = i == 2 ? 0 : 1;
    ctx.accessLevel = 0;
    ui::frmSysSpeed speed(ctx);
    EXPECT_TRUE(speed.ecuList()->currentText().endsWith(" - ID(130)"))
        << speed.ecuList()->currentText().toStdString();
    EXPECT_TRUE(speed.modeButton(3)->isChecked());
    speed.cmdOK_Click();
    EXPECT_EQ(record.SystemSpeedChannel, 130);
    EXPECT_EQ(record.SystemSpeedMode, 0x0038);

    // The user's input and mode, at their bits; the stored channel stays.
    ui::frmSysSpeed again(ctx);
    again.inputBox(0)->click();
    again.modeButton(1)->click();
    again.cmdOK_Click();
    EXPECT_EQ(record.SystemSpeedMode, 0x0132);
    EXPECT_EQ(record.SystemSpeedChannel, 130);
}

// OK wrote all 64 entries back as the dialog limits them (a rate of 10 became 8, a flag of -1
// became 0), and a scale set back after another program's save was dropped.
TEST_F(FollowingWindows, EcuCalibrationWritesOnlyTheEntriesTheUserSet) {
    ctx.accessLevel = 3;
    for (auto& c : record.EcuCalibrations) c.LogEnable = 1;
    record.EcuCalibrations[0].Scale = 2.0f;
    record.EcuCalibrations[1].EcuRate = 10;
    record.EcuCalibrations[2].LogEnable = -1;
    ui::frmECUCal ecu(ctx);
    ecu.show();
    anotherProgramSaves([](shared::CarConfig& r) {
        r.EcuCalibrations[0].Scale = 3.0f;
        r.EcuCalibrations[3].Offset = 7.0f;
    });
    EXPECT_EQ(ecu.scaleBox()->text(), "3");
    // The scale set back to the value first shown, after that save: the user's, written.
    typeInto(ecu.scaleBox(), "2");
    leave(ecu.scaleBox());
    ecu.cmdOK_Click();
    EXPECT_TRUE(asked().empty());
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(record.EcuCalibrations[0].Scale, 2.0f);
    EXPECT_EQ(record.EcuCalibrations[1].EcuRate, 10);
    EXPECT_EQ(record.EcuCalibrations[2].LogEnable, -1);
    EXPECT_EQ(record.EcuCalibrations[3].Offset, 7.0f);
}

TEST_F(FollowingWindows, FuelCalibrationFollowsAndWritesWhatTheUserSet) {
    record.TankSize = 1000;  // 10.00
    record.TotalFuel = 500;
    ui::frmFuelCal fuel(ctx);
    fuel.show();
    anotherProgramSaves([](shared::CarConfig& r) {
        r.TankSize = 2000;
        r.TotalFuel = 600;
    });
    EXPECT_EQ(fuel.tankBox()->text(), QString::fromStdString(shared::FormatValue(20.0f)));
    // The allocated fuel set back to what the window first showed.
    typeInto(fuel.totalBox(), QString::fromStdString(shared::FormatValue(5.0f)));
    leave(fuel.totalBox());
    fuel.cmdOK_Click();
    EXPECT_TRUE(asked().empty());
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(record.TotalFuel, 500);
    EXPECT_EQ(record.TankSize, 2000);
}

}  // namespace

}  // namespace config::channels::test
