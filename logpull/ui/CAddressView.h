#pragma once
// The memory view: a run of logger addresses with the byte at each, re-read every 200 ms;
// a right click writes a value to the selected addresses. At most one exists at a time.

#include <QDialog>
#include <QTreeWidget>

#include <cstdint>

class QLineEdit;
class QSpinBox;

namespace logpull::ui {

class CLogpullApp;
class CAddressView;

/// "Enter Address": the first address (hexadecimal) and the range 1..64.
class CAddressDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAddressDlg(CAddressView& view, QWidget* parent = nullptr);
    void accept() override;
    /// The up-down control's step: +1 one page back, -1 one page forward.
    void step(int delta);

protected:
    /// The arrow keys in the Address field work the up-down control.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showAddress();

    CAddressView& m_view;
    QLineEdit* m_address;
    QLineEdit* m_range;
};

class CAddressView : public QTreeWidget {
    Q_OBJECT
public:
    CAddressView(CLogpullApp& app, QWidget* parent = nullptr);
    ~CAddressView() override;

    std::uint16_t startAddress() const { return m_start; }
    int range() const { return m_range; }
    void setStartAddress(std::uint16_t start) { m_start = start; }
    void setRange(int range) { m_range = range; }
    CAddressDlg* addressWindow() const { return m_addressDlg; }

    void ShowAddresses();
    void OnFrameShowStateChanged(int showState);

public slots:
    void refresh();
    void OnWriteData();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void onColumnClicked(int column);

    CLogpullApp& m_app;
    CAddressDlg* m_addressDlg = nullptr;
    std::uint16_t m_start = 0x8000;
    int m_range = 16;
    int m_lastShowState = 0;
};

}  // namespace logpull::ui
