#pragma once
// "LCU Configuration": what the connected logger reports about itself; nothing can be changed.

#include <QDialog>

#include "logpull/lcu_config.h"

namespace logpull::ui {

class CLcuConfg : public QDialog {
    Q_OBJECT
public:
    CLcuConfg(const LcuConfigTexts& texts, QWidget* parent = nullptr);
};

}  // namespace logpull::ui
