#pragma once
// A setup folder with a full descriptor file, a car record and its channel tables, a private
// settings store and a recording message handler, for the tests of the channel windows.

#include <gtest/gtest.h>

#include <deque>
#include <optional>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QTest>
#include <QString>
#include <QWidget>

#include "shared/ui/channel_context.h"
#include "platform/core/cp1252.h"
#include "platform/core/settings_store.h"
#include "platform/ui/message_box.h"
#include "shared/channel_ids.h"
#include "tools/testsupport/scratch_dir.h"
#include "tools/testsupport/gui_app.h"
#include "tools/testsupport/qstring_print.h"
#include "tools/testdata/descriptor_file_writer.h"

namespace shared::ui::test {

// A box edited and left as the user would: the focus moves on.
inline void typeAndLeave(QWidget& dialog, QLineEdit* box, const QString& text) {
    dialog.show();
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);  // typed, as the user does: the box is the user's
    QEvent out(QEvent::FocusOut);
    QApplication::sendEvent(box, &out);
}

// A box typed over by the user, key by key (its whole text replaced).
inline void typeInto(QLineEdit* box, const QString& text) {
    box->setFocus();
    box->selectAll();
    if (text.isEmpty()) {
        QTest::keyClick(box, Qt::Key_Backspace);
    } else {
        QTest::keyClicks(box, text);
    }
}

// Focus leaving a box, typed in or not.
inline void leave(QWidget* box) {
    QEvent out(QEvent::FocusOut);
    QApplication::sendEvent(box, &out);
}

// An item picked by the user from a drop-down list.
inline void choose(QComboBox* list, int index) {
    list->setCurrentIndex(index);
    emit list->activated(index);
}

class ChannelForms : public ::testing::Test {
protected:
    void SetUp() override {
        test_support::guiApp();
        auto opened = platform::SettingsStore::open(dir.file("settings.db"));
        ASSERT_TRUE(opened.ok());
        store = std::move(*opened);
        testdata::DescriptorFileWriter writer;
        writer.group(0, "Engine").group(1, "Chassis");
        ASSERT_TRUE(writer.fillTo(1024).write(dir.file("CHANNEL.DSC")).ok());
        ASSERT_TRUE(shared::ReadChannelDescriptors(dir.str(), table).ok());
        for (std::size_t i = 0; i < 64; ++i)
            platform::storeText(record.TagIds[i], "Channel " + std::to_string(i));
        ASSERT_TRUE(shared::BuildCarChannelTable(dir.str(), table, car, record.TagIds, {}).ok());
        shared::AvailabilityOptions level4;
        level4.Level = 4;  // every analog input exists
        shared::SetAvailableChannels(car, level4);
        palette = shared::DefaultPalette();
        ctx.settings = store.get();
        ctx.record = &record;
        ctx.descriptors = &table;
        ctx.car = &car;
        ctx.palette = &palette;
        ctx.setupDirectory = dir.str();
        ctx.installRoot = dir.str();
        ctx.currentCar = 2;
        ctx.accessLevel = 3;
        ctx.saveCarFile = [this] {
            ++saves;
            return true;
        };
        ctx.loadCarFile = [this] { ++loads; };
        ctx.saveDashPrecision = [this] { ++dashSaves; };
    }

    std::vector<platform::ui::MessageRequest> titled(const QString& title) const {
        std::vector<platform::ui::MessageRequest> found;
        for (const auto& r : messages.requests()) {
            if (r.title == title) found.push_back(r);
        }
        return found;
    }
    std::string fileName(std::int16_t k) {
        shared::ChannelDescriptorTable fresh;
        EXPECT_TRUE(shared::ReadChannelDescriptors(dir.str(), fresh).ok());
        return platform::fetchText(fresh.Descriptors[static_cast<std::size_t>(k)].ChannelName);
    }

    test_support::ScratchDir dir;
    platform::ui::ScopedMessageHandler messages;
    std::unique_ptr<platform::SettingsStore> store;
    shared::CarConfig record{};
    shared::ChannelDescriptorTable table;
    shared::CarChannelTable car;
    shared::Palette palette{};
    ui::ChannelContext ctx;
    int saves = 0;
    int loads = 0;
    int dashSaves = 0;
};

}  // namespace shared::ui::test
