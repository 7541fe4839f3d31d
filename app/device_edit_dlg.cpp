/*
 * Takes a device name and an IPv4 address from two boxes and hands them back only once both have
 * passed their checks. The constructor lays out and fills the boxes, and accept() runs whenever
 * the dialog is confirmed. It stops at the first check that fails and copies the texts to the
 * members behind name() and address() only at its end, so those two are worth reading only after
 * the dialog ended as Accepted.
 */
#include "app/device_edit_dlg.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "app/address_text.h"
#include "core/files/device_list.h"
#include "ui/dialog_form.h"
#include "ui/fonts.h"
#include "ui/message_box_runner.h"

tcDeviceEditDlg::tcDeviceEditDlg(const QString& name, const QString& address, bool name_fixed,
                                 tcMessageBoxRunner* boxes, QWidget* parent,
                                 std::function<bool(const QString&)> taken)
    : QDialog(parent),
      m_name_edit(new QLineEdit(this)),
      m_address_edit(new QLineEdit(this)),
      m_boxes(boxes),
      m_taken(std::move(taken)) {
    setWindowTitle(QStringLiteral("Edit Device"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setWindowIcon(QApplication::windowIcon());

    auto* group = new QGroupBox(QStringLiteral("Device Info: "), this);
    group->setObjectName(QStringLiteral("groupBox"));
    auto* grid = new QGridLayout(group);
    auto* name_label = new QLabel(QStringLiteral("Name:"), group);
    name_label->setObjectName(QStringLiteral("label"));
    auto* address_label = new QLabel(QStringLiteral("IP Address:"), group);
    address_label->setObjectName(QStringLiteral("label_2"));

    const QFont edit_font = make_font(QStringLiteral("Lucida Console"), 9);
    m_name_edit->setObjectName(QStringLiteral("nameEdit"));
    m_name_edit->setFont(edit_font);
    // The range A-z also lets through the six characters between Z and a; names stay within the 40
    // bytes of a device name field.
    m_name_edit->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[a-zA-z0-9 _]{1,40}")), m_name_edit));
    m_address_edit->setObjectName(QStringLiteral("ipaddrEdit"));
    m_address_edit->setFont(edit_font);
    m_address_edit->setInputMask(QStringLiteral("009.009.009.009; "));
    grid->addWidget(name_label, 0, 0);
    grid->addWidget(m_name_edit, 0, 1);
    grid->addWidget(address_label, 1, 0);
    grid->addWidget(m_address_edit, 1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(ok_cancel_row(this));

    // Filled in after the mask is set, so a partial address such as "192.168.1." is fitted to the
    // groups and leaves the last one blank for the user.
    m_name_edit->setText(name);
    m_address_edit->setText(address);
    if (name_fixed) {
        // More than looks: accept() takes a disabled name box as the sign of an existing device
        // and skips the duplicate check, which would otherwise find the device's own name in the
        // list.
        m_name_edit->setEnabled(false);
        m_name_edit->setFrame(false);
    }
    resize(QSize(284, 137).expandedTo(minimumSizeHint()));
}

void tcDeviceEditDlg::accept() {
    const QString name = m_name_edit->text();
    if (name.isEmpty()) return;
    // The name becomes a device file's name. What the device list would refuse is refused here, while the
    // name and the address typed with it can still be mended.
    if (const char* reason = device_name_refusal(name.toLatin1())) {
        message_box_runner_or_system(m_boxes).show(this, QMessageBox::Warning, QStringLiteral("Error"),
                                                   QStringLiteral("The name \"") + name +
                                                       QStringLiteral("\" cannot be used for a device.\n") +
                                                       QString::fromLatin1(reason),
                                                   QMessageBox::Ok, QMessageBox::Ok);
        m_name_edit->setFocus();
        return;
    }
    if (m_name_edit->isEnabled() && m_taken && m_taken(name)) {
        message_box_runner_or_system(m_boxes).show(
            this, QMessageBox::Warning, QStringLiteral("Error"),
            QStringLiteral("A device named \"") + name + QStringLiteral("\" already exists."),
            QMessageBox::Ok, QMessageBox::Ok);
        m_name_edit->setFocus();
        return;
    }
    // An empty result means that the text is no complete address, so a group left blank ends here
    // too.
    const QString address = normalised_ipv4_text(m_address_edit->text());
    if (address.isEmpty()) {
        message_box_runner_or_system(m_boxes).show(
            this, QMessageBox::Warning, QStringLiteral("Error"),
            QStringLiteral("Please enter the IP address as four numbers from 0 to 255, such as 192.168.1.5."),
            QMessageBox::Ok, QMessageBox::Ok);
        m_address_edit->setFocus();
        return;
    }
    // Stored only after every check, and before QDialog::accept() ends the dialog and lets the
    // caller read them. A refused OK leaves both members as they were.
    m_name = name;
    m_address = address;
    QDialog::accept();
}
