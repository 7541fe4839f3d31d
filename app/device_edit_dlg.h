// The small form in which a device's name and IPv4 address are entered.
#pragma once

#include <QDialog>
#include <QString>
#include <functional>

class QLineEdit;
class tcMessageBoxRunner;

class tcDeviceEditDlg : public QDialog {
    Q_OBJECT
  public:
    // name_fixed: the name is shown but cannot be changed (editing an existing device). boxes: who shows
    // the refusal of a name or an address; null: the toolkit's own.
    // taken: whether a name already names a device of the list; empty: none is.
    tcDeviceEditDlg(const QString& name, const QString& address, bool name_fixed, tcMessageBoxRunner* boxes,
                    QWidget* parent = nullptr, std::function<bool(const QString&)> taken = {});

    // What the dialog handed back when it was accepted: the name as typed and the address in its strict
    // dotted form.
    const QString& name() const { return m_name; }
    const QString& address() const { return m_address; }

  public slots:
    // Stays open without a word while the name is empty. A name the device list would refuse (see
    // device_name_refusal), a new name that is taken, then an address that is no IPv4 address, is refused
    // in an "Error" box; the dialog stays open with what was typed, the field to mend focused.
    void accept() override;

  private:
    QLineEdit* m_name_edit;
    QLineEdit* m_address_edit;
    tcMessageBoxRunner* m_boxes;
    std::function<bool(const QString&)> m_taken;
    QString m_name;
    QString m_address;
};
