#pragma once
// The download program's small dialogs: window name, Write Data, Initialize LCU, password,
// Session Data, the zero target and the firmware upload notice.

#include <QDialog>

#include <optional>
#include <utility>

#include "logpull/maintenance.h"
#include "logpull/memory_view.h"

class QLabel;
class QLineEdit;
class QRadioButton;

namespace logpull::ui {

/// "Enter window name".
class CWindowTitleDlg : public QDialog {
    Q_OBJECT
public:
    explicit CWindowTitleDlg(QWidget* parent = nullptr);
    void setWindowNameText(const QString& text);
    QString windowNameText() const;

private:
    QLineEdit* m_edit;
};

/// "Write Data": a format and a data text.
class CDatumDlg : public QDialog {
    Q_OBJECT
public:
    explicit CDatumDlg(QWidget* parent = nullptr);
    void setFormat(DataFormat format);
    DataFormat format() const;
    void setDataText(const QString& text);
    QString dataText() const;

private:
    QRadioButton* m_buttons[4];
    QLineEdit* m_edit;
};

/// "Initialize LCU": the logger number, 0..65535; it always opens showing 0.
class CInitLcuDlg : public QDialog {
    Q_OBJECT
public:
    explicit CInitLcuDlg(QWidget* parent = nullptr);
    int loggerNumber() const { return m_number; }
    void accept() override;

private:
    QLineEdit* m_edit;
    int m_number = 0;
};

/// "Password": the entry shows placeholder characters only.
class CPasswordDlg : public QDialog {
    Q_OBJECT
public:
    explicit CPasswordDlg(QWidget* parent = nullptr);
    void setPasswordText(const QString& text);
    QString passwordText() const;

private:
    QLineEdit* m_edit;
};

/// "Session Data": Session, Outing, Lap Count and Pace Laps.
class CSessionData : public QDialog {
    Q_OBJECT
public:
    explicit CSessionData(QWidget* parent = nullptr);
    void setValues(const SessionValues& values);
    SessionValues values() const { return m_values; }
    void accept() override;

private:
    QLineEdit* m_edits[4];
    SessionValues m_values;
};

/// "Zero channel(s)": the target value.
class CEntOffset : public QDialog {
    Q_OBJECT
public:
    explicit CEntOffset(QWidget* parent = nullptr);
    float target() const { return m_target; }
    void accept() override;

private:
    QLineEdit* m_edit;
    float m_target = 0.0f;
};

/// The icon beside the text of the caption-less notices (firmware upload, download progress).
QLabel* noticeIcon(QWidget* parent);

/// The caption-less notice shown while a firmware image is uploaded.
class CHexFileUploadDlg : public QDialog {
    Q_OBJECT
public:
    explicit CHexFileUploadDlg(QWidget* parent = nullptr);
};

/// The whole number of a field, or nothing after the class library's message: "Please enter
/// an integer." for other text, the range message for a number outside the range.
std::optional<int> integerField(const QString& text, std::optional<std::pair<int, int>> range = {});

}  // namespace logpull::ui
