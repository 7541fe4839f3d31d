/*
 * Lists the known devices and lets the user add, edit, delete or pick one. The device list holds
 * the data; the widget is only a picture of it, rebuilt by refresh() after each change.
 * m_selected, a row number or -1, ties the two together and is followed by the buttons and every
 * action. Picking a device only ends the dialog as Accepted with m_selected set; the current
 * device is not switched here.
 */
#include "app/devices_dlg.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <memory>

#include "app/device_edit_dlg.h"
#include "core/files/device_list.h"
#include "ui/dialog_runner.h"
#include "ui/message_box_runner.h"

namespace {

QString device_name(const tcDeviceList& devices, int row) {
    const tcString name = devices.name_at(row);
    return QString::fromLatin1(name.text(), name.length());
}

QString quoted(const QString& name) { return QLatin1Char('"') + name + QLatin1Char('"'); }

QPushButton* make_button(const char* object_name, const char* text, QWidget* parent) {
    auto* button = new QPushButton(QString::fromLatin1(text), parent);
    button->setObjectName(QString::fromLatin1(object_name));
    // Buttons in a dialog otherwise become the default as they gain focus. With this off, Enter in
    // the list stays with Edit, the one made default.
    button->setAutoDefault(false);
    return button;
}

}  // namespace

tcDevicesDlg::tcDevicesDlg(tcDeviceList* devices, const tsDevicesDlgContext& context, QWidget* parent)
    : QDialog(parent),
      m_devices(devices),
      m_context(context),
      m_list(new QListWidget(this)),
      m_add(make_button("pushBtn_ADD", "Add...", this)),
      m_edit(make_button("pushBtn_EDIT", "Edit...", this)),
      m_delete(make_button("pushBtn_DEL", "Delete", this)),
      m_select(make_button("pushBtn_SELECT", "Select", this)),
      m_close(make_button("pushBtn_CLOSE", "Close", this)) {
    setWindowTitle(QStringLiteral("Devices"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setWindowIcon(QApplication::windowIcon());

    m_list->setObjectName(QStringLiteral("listWidget"));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_edit->setDefault(true);

    auto* buttons = new QVBoxLayout();
    buttons->addWidget(m_add);
    buttons->addWidget(m_edit);
    buttons->addWidget(m_delete);
    buttons->addStretch(1);
    buttons->addWidget(m_select);
    buttons->addWidget(m_close);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);

    connect(m_list, &QListWidget::itemSelectionChanged, this,
            &tcDevicesDlg::on_listWidget_itemSelectionChanged);
    // Goes through the button rather than straight to accept(): click() does nothing on a disabled
    // button, so a double click on the current device leaves the dialog open.
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem*) { m_select->click(); });
    connect(m_add, &QPushButton::clicked, this, &tcDevicesDlg::on_pushBtn_ADD_clicked);
    connect(m_edit, &QPushButton::clicked, this, &tcDevicesDlg::on_pushBtn_EDIT_clicked);
    connect(m_delete, &QPushButton::clicked, this, &tcDevicesDlg::on_pushBtn_DEL_clicked);
    connect(m_select, &QPushButton::clicked, this, &tcDevicesDlg::accept);
    connect(m_close, &QPushButton::clicked, this, &tcDevicesDlg::reject);

    // The dialog opens with the current device marked, so Delete and Select start disabled until
    // another row is chosen.
    m_selected = m_devices ? m_devices->current_index() : -1;
    refresh();
}

// The one rule for deleting and selecting: an existing row that is not the current device. With
// three devices and row 1 current, rows 0 and 2 qualify.
bool tcDevicesDlg::can_choose() const {
    return m_devices && m_selected >= 0 && m_selected < m_devices->count() &&
           m_selected != m_devices->current_index();
}

void tcDevicesDlg::update_buttons() {
    m_delete->setEnabled(can_choose());
    m_select->setEnabled(can_choose());
}

void tcDevicesDlg::refresh() {
    {
        // Clearing the widget would report a changed selection, and the slot would set m_selected
        // to -1 before the row could be marked again. As the slot stays silent here,
        // update_buttons() is called by hand below.
        const QSignalBlocker quiet(m_list);
        m_list->clear();
        const int count = m_devices ? m_devices->count() : 0;
        for (int row = 0; row < count; ++row) {
            // Names come from file names: shown as they are, never read as markup.
            m_list->addItem(device_name(*m_devices, row));
        }
        // The selection is kept as a row, not as a device. If row 2 of three is deleted, the count
        // is 2 and nothing stays selected; if row 0 is deleted, the device that moves up into row
        // 0 is selected.
        if (m_selected >= count) m_selected = -1;
        if (m_selected >= 0) m_list->setCurrentRow(m_selected);
    }
    update_buttons();
}

void tcDevicesDlg::on_listWidget_itemSelectionChanged() {
    const QList<QListWidgetItem*> items = m_list->selectedItems();
    m_selected = items.isEmpty() ? -1 : m_list->row(items.first());
    update_buttons();
}

void tcDevicesDlg::show_error(const QString& text) {
    message_box_runner_or_system(m_context.boxes)
        .show(this, QMessageBox::Critical, QStringLiteral("Error"), text, QMessageBox::Ok, QMessageBox::Ok);
}

void tcDevicesDlg::on_pushBtn_ADD_clicked() {
    if (!m_devices) return;
    // Two entries on one device file would each keep their own copy of it, and a write through one would
    // undo what the other wrote (a remembered password checksum, an address): the form refuses a name that
    // is taken while what was typed can still be mended.
    const auto taken = [this](const QString& typed) {
        const QByteArray name = typed.toLatin1();
        for (int row = 0; row < m_devices->count(); ++row)
            if (m_devices->name_at(row) == name.constData()) return true;
        return false;
    };
    tcDeviceEditDlg form(QString(), QStringLiteral("192.168.1."), false, m_context.boxes, this, taken);
    if (dialog_runner_or_system(m_context.dialogs).exec(&form) != QDialog::Accepted) return;
    const QByteArray name = form.name().toLatin1();
    // The address is set before add() takes ownership of the entry; from then on only the returned
    // pointer is used, and null means that the list refused the name.
    std::unique_ptr<tcDeviceEntry> entry = m_devices->make_entry(name.constData());
    entry->set_address(tcString(form.address().toLatin1().constData()));
    tcDeviceEntry* added = m_devices->add(std::move(entry));
    if (!added) {
        show_error(QStringLiteral("The name ") + quoted(form.name()) +
                   QStringLiteral(" cannot be used for a device."));
    } else if (!added->flush()) {
        show_error(QStringLiteral("The device file of ") + quoted(form.name()) +
                   QStringLiteral(" could not be written."));
    }
    refresh();
}

// Edit has no rule like can_choose(): the current device may be edited too. The button also stays
// enabled with no row selected, so m_selected can be -1 and the test for null ends the call.
void tcDevicesDlg::on_pushBtn_EDIT_clicked() {
    tcDeviceEntry* entry = m_devices ? m_devices->at(m_selected) : nullptr;
    if (!entry) return;
    const QString name = device_name(*m_devices, m_selected);
    const tcString& address = entry->address();
    tcDeviceEditDlg form(name, QString::fromLatin1(address.text(), address.length()), true, m_context.boxes,
                         this);
    if (dialog_runner_or_system(m_context.dialogs).exec(&form) != QDialog::Accepted) return;
    // Changed in memory first and then saved. When saving fails the user is told, but the entry
    // keeps the new address.
    entry->set_address(tcString(form.address().toLatin1().constData()));
    if (!m_devices->save_address(entry))
        show_error(QStringLiteral("The device file of ") + quoted(name) +
                   QStringLiteral(" could not be written."));
    refresh();
}

void tcDevicesDlg::on_pushBtn_DEL_clicked() {
    // The current device stays: the program is connected to it, or will be.
    if (!can_choose()) return;
    tcDeviceEntry* entry = m_devices->at(m_selected);
    // Copied before the removal, because the error message below still needs the name when the
    // entry must no longer be used.
    const QString name = device_name(*m_devices, m_selected);
    // No is the default answer, so a hasty Enter deletes nothing.
    const QMessageBox::StandardButton answer =
        message_box_runner_or_system(m_context.boxes)
            .show(
                this, QMessageBox::Question, QStringLiteral("Delete Device"),
                QStringLiteral("Are you sure you want to delete the ") + quoted(name) + QStringLiteral(" ?"),
                QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer != QMessageBox::Yes) return;
    if (!m_devices->remove(entry))
        show_error(QStringLiteral("The device file of ") + quoted(name) +
                   QStringLiteral(" could not be deleted."));
    // Done after a failure as well, so the rows show what the device list really holds by then.
    refresh();
}

// Guards every way of accepting, not just the Select button: with no valid choice the dialog
// simply stays open, so Accepted means that m_selected is an existing device other than the
// current one.
void tcDevicesDlg::accept() {
    if (can_choose()) QDialog::accept();
}
