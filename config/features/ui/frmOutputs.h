#pragma once
// "Auxillary Outputs": the car's first two auxiliary outputs in a list; a double click or Enter
// edits the current one, OK saves the car file.

#include <functional>

#include <QDialog>

#include "shared/ui/channel_context.h"

class QTreeWidget;

namespace config::features::ui {

class frmOutputs : public QDialog {
    Q_OBJECT
public:
    frmOutputs(shared::ui::ChannelContext& ctx, QWidget* parent = nullptr);

    /// Shows the output editor for an entry; true when it closed with OK.
    std::function<bool(int output)> editOutput;

    void LoadChannelData();
    void EditOneChannel();
    void cmdOK_Click();
    int currentOutput() const { return m_current; }
    void selectOutput(int index);
    QTreeWidget* list() const { return lvwOutput; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    shared::ui::ChannelContext& m_ctx;
    int m_current = 0;
    QTreeWidget* lvwOutput;
};

}  // namespace config::features::ui
