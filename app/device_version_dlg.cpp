/*
 * Shows the processor's version and MAC address and keeps them right while the link comes and
 * goes. run_device_version() builds the dialog, sends the request and runs it; the answer comes
 * back through the records' signal, not as a return value. The records hold the values and the
 * read state says whether they count as read on this link, so the rows are filled only when both
 * agree. A lost link sets the rows back, and a new one is asked again.
 */
#include "app/device_version_dlg.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>
#include <memory>

#include "app/device_records.h"
#include "core/link/ap_iface.h"
#include "core/link/read_state.h"
#include "ui/dialog_centring.h"
#include "ui/dialog_form.h"
#include "ui/dialog_runner.h"
#include "ui/fonts.h"

namespace {

// In the order of the ROW_ enum, which indexes this table; a row added to one must be added to the
// other at the same place.
const char* const ROW_NAMES[tcDeviceVersionDlg::ROW_COUNT] = {
    "labelVersion", "labelText1", "labelBootloader", "labelText2", "labelText3", "labelMacAddress"};

const char* const QUERYING_TEXT = "Querying version info...";
const char* const UNANSWERED_TEXT = "The KR770HD did not answer the request for its version.";

}  // namespace

const char* const NOT_READ_TEXT = "not read yet";

tcDeviceVersionDlg::tcDeviceVersionDlg(QWidget* parent, tcDeviceRecords* records,
                                       const tcReadState* read_state)
    : QDialog(parent), m_records(records), m_read_state(read_state) {
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setWindowIcon(QApplication::windowIcon());
    setWindowTitle(QStringLiteral("Processor Version"));

    auto* layout = new QVBoxLayout(this);
    for (int row = 0; row < ROW_COUNT; ++row) {
        auto* label = with_object_name(new QLabel(this), ROW_NAMES[row]);
        label->setAlignment(Qt::AlignCenter);
        // Some rows show text sent by the processor. Without this a label would guess the format
        // and could render such text as markup.
        label->setTextFormat(Qt::PlainText);
        layout->addWidget(label);
        m_labels[static_cast<size_t>(row)] = label;
    }
    row_label(ROW_VERSION)->setFont(make_font(QStringLiteral("MS Shell Dlg"), 11, 75));
    layout->addItem(new QSpacerItem(233, 16, QSizePolicy::Minimum, QSizePolicy::Expanding));
    auto* close = with_object_name(new QPushButton(QStringLiteral("Close"), this), "closeButton");
    close->setDefault(true);
    auto* buttons = new QHBoxLayout();
    buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    buttons->addWidget(close);
    buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    layout->addLayout(buttons);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    resize(270, 180);

    row_label(ROW_TEXT1)->setText(QString::fromLatin1(QUERYING_TEXT));
    if (m_records) {
        connect(m_records, &tcDeviceRecords::sig_recv_version, this, &tcDeviceVersionDlg::slot_recv_version,
                Qt::QueuedConnection);
    }
    // The MAC address comes by itself after a login, and goes with the link. The version reply and its mark
    // reach this thread each through its own queued call: whichever comes second shows the version.
    if (m_read_state) {
        // If the reply comes first, slot_recv_version() finds the version unread, writes "not read
        // yet" and sets m_answered; the mark then calls it again and the version appears. If the
        // mark comes first, m_answered is still false and the reply does the work.
        connect(m_read_state, &tcReadState::sig_read, this, [this](int kind) {
            if (kind == READ_MAC) show_mac();
            if (kind == READ_VERSION && m_answered) slot_recv_version();
        });
        // Only the MAC address row needs this: the version rows are set back by sig_recv_version,
        // which the records also emit when they are cleared.
        connect(m_read_state, &tcReadState::sig_forgotten, this, &tcDeviceVersionDlg::show_mac);
        // Asked twice without an answer: the query is over, and the dialog says so, on a new link too.
        connect(m_read_state, &tcReadState::sig_lapsed, this, [this](int kind) {
            // A version already on show is not overwritten by the message that none came.
            if (kind == READ_VERSION && !m_read_state->is_read(READ_VERSION))
                row_label(ROW_TEXT1)->setText(QString::fromLatin1(UNANSWERED_TEXT));
        });
    }
    center_on_parent_clamped(this);
}

QLabel* tcDeviceVersionDlg::row_label(int row) const {
    return row >= 0 && row < ROW_COUNT ? m_labels[static_cast<size_t>(row)] : nullptr;
}

// Runs for a cleared record as well as for a new one, so the signal alone does not prove there is
// a version; the read state decides that.
void tcDeviceVersionDlg::slot_recv_version() {
    if (!m_records) return;
    // Set before show_mac(), which does nothing while it is false.
    m_answered = true;
    show_mac();
    if (!m_read_state || !m_read_state->is_read(READ_VERSION)) {
        // Cleared with the link: nothing of a version is known, and nothing is shown as one.
        row_label(ROW_VERSION)->setText(QStringLiteral("Version: ") + QString::fromLatin1(NOT_READ_TEXT));
        // The first text row stays visible though empty, because the handler for an unanswered
        // request sets only its text and would otherwise write to a hidden row.
        for (int row : {ROW_TEXT1, ROW_BOOTLOADER, ROW_TEXT2, ROW_TEXT3}) {
            row_label(row)->clear();
            row_label(row)->setVisible(row == ROW_TEXT1);
        }
        return;
    }
    const VERSION_INFO v = m_records->get_version();
    row_label(ROW_VERSION)->setText(QString::asprintf("Version: %d.%d.%d", v.major, v.minor, v.build));
    row_label(ROW_TEXT1)->setVisible(true);
    row_label(ROW_TEXT1)->setText(QString::fromLatin1(v.text1));

    QLabel* boot = row_label(ROW_BOOTLOADER);
    // The row is left out only when both numbers are zero; 0.5 is shown. Version 1.2 with code
    // 0x1234 and word 0x56 reads "Bootloader: 1.2 - 001234 - 0056".
    const bool has_boot = v.boot_major != 0 || v.boot_minor != 0;
    if (has_boot) {
        boot->setText(QString::asprintf("Bootloader: %d.%d - %06X - %04X", v.boot_major, v.boot_minor,
                                        static_cast<unsigned>(v.boot_code),
                                        static_cast<unsigned>(v.boot_word)));
    }
    boot->setVisible(has_boot);

    // The pointers lead into v, the local copy of the record, and so hold until the end of this
    // method. An empty text hides its row.
    const std::pair<int, const char*> optional[] = {{ROW_TEXT2, v.text2}, {ROW_TEXT3, v.text3}};
    for (const auto& [row, text] : optional) {
        QLabel* label = row_label(row);
        label->setText(QString::fromLatin1(text));
        label->setVisible(text[0] != 0);
    }
}

void tcDeviceVersionDlg::slot_version_asked() {
    row_label(ROW_TEXT1)->setText(QString::fromLatin1(QUERYING_TEXT));
    row_label(ROW_TEXT1)->setVisible(true);
}

// The address may be read before the version is. Until the version rows are filled it is held
// back, and slot_recv_version() then shows it.
void tcDeviceVersionDlg::show_mac() {
    if (!m_answered || !m_records) return;
    const bool read = m_read_state && m_read_state->is_read(READ_MAC);
    QLabel* mac = row_label(ROW_MAC);
    mac->setText(QStringLiteral("MAC Address: ") +
                 (read ? m_records->mac_text() : QString::fromLatin1(NOT_READ_TEXT)));
    mac->setVisible(true);
}

int run_device_version(const tsDeviceVersionContext& context) {
    auto dialog = std::make_unique<tcDeviceVersionDlg>(context.parent, context.records, context.read_state);
    // Sent after the dialog is built, so its connections stand before an answer can arrive. The
    // dialog already reads as querying, so the result is not looked at.
    if (tcApIface* iface = context.iface ? context.iface() : nullptr) iface->tx_version_req();
    if (context.follow_online) {
        tcDeviceVersionDlg* shown = dialog.get();
        // A copy, so that the callback asks for the protocol object of the moment each time a link
        // comes up and does not depend on the context.
        const std::function<tcApIface*()> current = context.iface;
        // A new link has told nothing yet, and the request on its way went on the link that is gone: the new
        // one is asked once it logged in.
        context.follow_online(shown, [shown, current] {
            tcApIface* iface = current ? current() : nullptr;
            // A negative result means the request was not sent; the dialog then keeps its text
            // rather than claim to be asking.
            if (iface && iface->tx_version_req() >= 0) shown->slot_version_asked();
        });
    }
    const int result = dialog_runner_or_system(context.dialogs).exec(dialog.get());
    // Nobody waits for the version once the window is closed: it is neither asked anew nor told missing.
    if (context.read_state) context.read_state->drop_waits(WAIT_VERSION);
    return result;
}
