/*
 * Lists the processor's presets as a tree of slots and carries out the menu actions on the
 * selected rows. An action copies the selection into plain rows, checks that the slots or live
 * values it rests on have been read, judges locks from the summary table, and then sends, fetches
 * or opens a dialog. Deletes, renames and locks go out through send_or_tell, pastes through the
 * context's pusher, and whole presets come in through the grabber. Because questions, dialogs and
 * fetches let events run, an action that must stay on one link takes a reading first and compares
 * it afterwards.
 */
#include "presets/pdlg_arc_box.h"

#include <QAction>
#include <QMenuBar>
#include <QMessageBox>
#include <QScrollBar>
#include <memory>

#include "core/files/settings_print.h"
#include "core/link/ap_iface.h"
#include "core/model/globals.h"
#include "presets/device_send.h"
#include "presets/grab_push_progress.h"
#include "presets/live_preset.h"
#include "presets/preset_rename_dlg.h"
#include "presets/preset_save_dlg.h"
#include "presets/preset_take.h"
#include "presets/preset_transfer.h"
#include "presets/preset_tree.h"
#include "presets/presets_diff_dlg.h"
#include "presets/presets_dlg.h"
#include "presets/presets_view_dlg.h"
#include "presets/pset_grab_list.h"
#include "presets/pset_sum_table.h"
#include "presets/sg_flag_view.h"
#include "ui/dialog_runner.h"
#include "ui/message_box_runner.h"

namespace {

QString latin1(const tcString& text) { return QString::fromLatin1(text.text(), text.length()); }

// Takes an int so that a negative or too large number is caught before the callers narrow it to
// the table's slot type.
bool valid_slot(int slot) { return slot >= 0 && slot < PSET_TABLE_SIZE; }

template <typename Rows>
QList<int> slots_of(const Rows& rows) {
    QList<int> slot_numbers;
    for (const auto& row : rows) slot_numbers << row.slot;
    return slot_numbers;
}

}  // namespace

tcPDlgArcBox::tcPDlgArcBox(const tsPresetContext& context, QWidget* parent, bool online)
    : tcPDlgListBox(context, parent, online) {
    setEnabled(online);
    setAcceptDrops(true);
    setProperty("showDropIndicator", true);
    setDragEnabled(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setColumnCount(2);
    setHeaderLabels({QStringLiteral("#"), QStringLiteral("On KR770HD")});
    headerItem()->setToolTip(0, QStringLiteral("Processor preset number"));
    headerItem()->setToolTip(1, QStringLiteral("Presets in the processor"));
    setRootIsDecorated(false);

    m_actions = make_preset_actions();
    m_lock = make_action(QStringLiteral("Lock Preset"));
    m_unlock = make_action(QStringLiteral("Un-Lock Preset"));
    // Decided once, when the pane is built. Outside factory tech mode there is no such action, so
    // the code below tests the pointer before it connects, lists or enables it.
    if (factory_tech_mode(m_context.main_ini))
        m_factory_lock = make_action(QStringLiteral("Factory Lock Preset"));
    connect(m_actions.save, &QAction::triggered, this, &tcPDlgArcBox::slot_save);
    connect(m_actions.take, &QAction::triggered, this, &tcPDlgArcBox::slot_take);
    connect(m_actions.copy, &QAction::triggered, this, &tcPDlgArcBox::slot_copy);
    connect(m_actions.paste, &QAction::triggered, this, &tcPDlgArcBox::slot_paste);
    connect(m_actions.remove, &QAction::triggered, this, &tcPDlgArcBox::slot_delete);
    connect(m_actions.rename, &QAction::triggered, this, &tcPDlgArcBox::slot_rename);
    connect(m_lock, &QAction::triggered, this, &tcPDlgArcBox::slot_lock);
    if (m_factory_lock) connect(m_factory_lock, &QAction::triggered, this, &tcPDlgArcBox::slot_factory_lock);
    connect(m_unlock, &QAction::triggered, this, &tcPDlgArcBox::slot_unlock);
    connect(m_actions.print, &QAction::triggered, this, &tcPDlgArcBox::slot_print);
    connect(m_actions.settings, &QAction::triggered, this, &tcPDlgArcBox::slot_view);
    connect(m_actions.diff, &QAction::triggered, this, &tcPDlgArcBox::slot_diff);
    connect(m_actions.sg_view, &QAction::triggered, this, &tcPDlgArcBox::slot_sg_view);
    QList<QAction*> locks = {m_lock, m_unlock};
    if (m_factory_lock) locks << m_factory_lock;
    build_preset_menus(m_actions, locks, {m_actions.sg_view});

    update_actions();
}

void tcPDlgArcBox::add_menus(QMenuBar* bar) { add_preset_menus(bar); }

// The base class may also move the view sideways to bring an item into sight. The horizontal
// position is saved and put back, so the list moves up and down only.
void tcPDlgArcBox::scrollTo(const QModelIndex& index, ScrollHint hint) {
    const int across = horizontalScrollBar()->value();
    tcPDlgListBox::scrollTo(index, hint);
    horizontalScrollBar()->setValue(across);
}

// Sorts the actions by what they need: exactly one row, at least one row, or rows that all hold a
// preset. With one occupied and one empty slot selected, Delete and Lock are enabled on line, but
// Copy, Print and Difference are not, and neither are Save and Take.
void tcPDlgArcBox::update_actions() {
    const QList<tsRow> rows = selected_rows();
    const int n = rows.size();
    bool all_occupied = n >= 1;
    for (const tsRow& row : rows) all_occupied = all_occupied && occupied(row.slot);
    const bool on = online();
    const bool buffer = owner() && owner()->copy_buffer().count() > 0;
    const tsPresetPaneActions& a = m_actions;
    a.save->setEnabled(on && n == 1);
    a.take->setEnabled(on && n == 1);
    a.paste->setEnabled(on && n == 1 && buffer);
    for (QAction* action : {a.remove, a.rename, m_lock, m_factory_lock, m_unlock, a.sg_view})
        if (action) action->setEnabled(on && n >= 1);
    for (QAction* action : {a.copy, a.print, a.settings, a.diff}) action->setEnabled(on && all_occupied);
}

QList<tcPDlgArcBox::tsRow> tcPDlgArcBox::selected_rows() const {
    // In the order of the rows, whatever order they were clicked in.
    QList<tsRow> rows;
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = topLevelItem(i);
        // The low byte of the item's kind is the 0-based slot, so a low byte of 5 is the slot the
        // messages call preset 6. A low byte past the table's end is dropped by valid_slot on the
        // next line.
        const int slot = ptree_item_kind(item) & 0xFF;
        if (!item->isSelected() || !valid_slot(slot)) continue;
        // The row holds its own slot number and texts, with no pointer to the tree item, so it
        // stays usable after the tree is filled again.
        rows << tsRow{static_cast<uint8_t>(slot), item->text(0), item->text(1)};
    }
    return rows;
}

// The range is tested before the cast, since a negative slot would otherwise turn into a large
// unsigned one. Without a table each slot counts as empty.
bool tcPDlgArcBox::occupied(int slot) const {
    return m_context.table && valid_slot(slot) && m_context.table->occupied(static_cast<uint16_t>(slot));
}

// Does not test the range itself: callers pass slots from selected_rows or slots that
// paste_presets_at has bounded. Without a table the answer is unlocked.
uint8_t tcPDlgArcBox::lock_of(int slot) const {
    return m_context.table ? m_context.table->record(static_cast<uint16_t>(slot)).lock : PSET_UNLOCKED;
}

// The answer is not looked at, so Ignore closes the box just as Ok does and does not override the
// refusal.
void tcPDlgArcBox::refuse(const QString& title, const QString& text) {
    message_box_runner_or_system(m_context.boxes)
        .show(this, QMessageBox::Warning, title, text, QMessageBox::Ok | QMessageBox::Ignore,
              QMessageBox::Ok);
}

// True when the fetch succeeded. The callers then read the values from the grabber's settings(),
// which names no slot, so they use them before they start the next fetch.
bool tcPDlgArcBox::grab(uint8_t slot) {
    return m_context.grabber && m_context.grabber->grab_preset(this, slot, nullptr) == 0;
}

void tcPDlgArcBox::report_failures(int count, const char* text) {
    report_transfer_failures(m_context, this, count, text);
}

// The keys are 0-based slot numbers as decimal text, slot 12 giving "12", and fetch_presets turns
// them back into numbers. Empty slots are left out, so the list may come out empty.
void tcPDlgArcBox::collect_keys(QStringList& keys) {
    keys.clear();
    for (const tsRow& row : selected_rows())
        if (occupied(row.slot)) keys << QString::number(row.slot);
}

// Fetches the presets one after the other and appends those that arrive. A failed fetch does not
// end the series: it is counted, and the failures are told together at the end, so the list may be
// shorter than the keys.
void tcPDlgArcBox::fetch_presets(const QStringList& keys, PSET_GRAB_LIST& list) {
    list.clear();
    auto progress = std::make_unique<tcGrabPushProgress>(parentWidget());
    progress->show();
    int failed = 0;
    const int n = keys.size();
    for (int i = 0; i < n; ++i) {
        bool number = false;
        const int slot = keys[i].toInt(&number);
        // toInt gives 0 for text that is no number, so without the flag such a key would fetch
        // slot 0. The slot is tested again because it may have been emptied since the keys were
        // collected.
        if (!number || !occupied(slot)) continue;
        // Copied before the fetch, so the name shown and the summary appended belong together even
        // if the table changes while the fetch waits.
        const PSET_SUM record = m_context.table->record(static_cast<uint16_t>(slot));
        progress->set_progress(i, n, record.name_text());
        if (grab(static_cast<uint8_t>(slot)))
            list.append(record, m_context.grabber->settings());
        else
            ++failed;
    }
    // The window is application-modal, so it is removed before a failure box may open.
    progress.reset();
    report_failures(failed, PRESET_READ_FAILED_TEXT);
}

void tcPDlgArcBox::paste_presets(const PSET_GRAB_LIST& list) {
    const QList<tsRow> rows = selected_rows();
    if (rows.size() != 1 || list.count() == 0) return;
    paste_presets_at(list, rows.front().slot);
}

// Judges all destinations before anything is sent: one locked preset among them refuses the whole
// paste, and the replace question is asked once for all. The presets then go to consecutive slots
// from first on.
void tcPDlgArcBox::paste_presets_at(const PSET_GRAB_LIST& list, int first) {
    if (!valid_slot(first) || list.count() == 0) return;
    // Presets that would run past the last slot are left out. With 80 slots, a first slot of 78
    // and 5 presets in the list, min(5, 2) gives 2, and slots 78 and 79 are written.
    const int count = std::min(list.count(), PSET_TABLE_SIZE - first);
    // The lock test and the replace question stand on what each slot holds.
    const QString action = QStringLiteral("Preset Paste");
    QList<int> targets;
    for (int i = 0; i < count; ++i) targets << first + i;
    if (!slots_read_or_tell(m_context, this, action, targets)) return;
    // Taken before the question, so that the check after the answer can tell whether the link was
    // made anew while the box was open.
    const uint32_t reading = reading_of(m_context);
    int replaced = 0;
    for (int i = 0; i < count; ++i) {
        const int slot = first + i;
        if (!occupied(slot)) continue;
        if (lock_of(slot) != PSET_UNLOCKED) {
            refuse(QStringLiteral("Preset Paste"),
                   QStringLiteral("One or more of the destination presets is locked."));
            return;
        }
        ++replaced;
    }
    // A preset written over is gone from the processor for good: ask once, as a paste over favourite
    // files asks, with No to fall back on.
    if (replaced > 0) {
        const QMessageBox::StandardButton answer =
            message_box_runner_or_system(m_context.boxes)
                .show(this, QMessageBox::Question, QStringLiteral("Preset Paste"),
                      QStringLiteral("%1 destination preset(s) already exist in the processor.\n"
                                     "Do you want to replace them?")
                          .arg(replaced),
                      QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        if (answer != QMessageBox::Yes) return;
        // The locks and the presets the question was about are those of the link before it.
        if (!online_or_tell(m_context, this, action) ||
            !same_reading_or_tell(m_context, this, action, reading))
            return;
    }
    // A preset's lock travels with it only where locks are the technician's to set.
    const bool keep_lock = factory_tech_mode(m_context.main_ini);
    auto progress = std::make_unique<tcGrabPushProgress>(parentWidget());
    progress->show();
    tsPushTally tally;
    for (int i = 0; i < count; ++i) {
        const PSET_GRAB_NODE* node = list.at(i);
        if (!node) break;
        // A copy, so setting used and clearing the lock leave the list as it was for another
        // paste.
        PSET_SUM summary = node->summary;
        summary.used = 1;
        if (!keep_lock) summary.lock = PSET_UNLOCKED;
        progress->set_progress(i, count, summary.name_text());
        // Each preset is still counted without a pusher, so the report covers the whole paste.
        if (!m_context.pusher) {
            tally.count(tePushOutcome::NOT_SENT);
            continue;
        }
        m_context.pusher->push_preset(parentWidget(), static_cast<uint8_t>(first + i), *node->settings,
                                      summary);
        // The outcome is that of the push just made, so it is counted before the next one. A
        // failed push does not stop the loop, and the later presets are still tried.
        tally.count(m_context.pusher->outcome());
    }
    progress.reset();
    emit sig_summary_changed();
    report_push_failures(m_context, this, tally);
}

void tcPDlgArcBox::slot_save() {
    const QList<tsRow> rows = selected_rows();
    if (rows.size() != 1) return;
    const QString action = QString::fromLatin1(PRESET_SAVE_ACTION);
    // Taken before the dialog opens and handed on to save_device_preset, which refuses when the
    // link has been made anew since.
    const uint32_t reading = reading_of(m_context);
    if (!state_read_or_tell(m_context, this, action, {READ_LIVE_VALUES, READ_LIVE_RECORD}) ||
        !slots_read_or_tell(m_context, this, action, {rows.front().slot}))
        return;
    // The dialog counts slots from 1: row slot 4 goes in as 5, and a 5 left unchanged comes back
    // as 4 below. The user may pick another slot there, so save_device_preset checks the slot that
    // was chosen.
    tcPresetSaveDlg dialog(m_context, PSET_SAVE_TO_DEVICE, rows.front().slot + 1, this);
    if (dialog_runner_or_system(m_context.dialogs).exec(&dialog) != QDialog::Accepted) return;
    save_device_preset(m_context, reading, static_cast<uint8_t>(dialog.slot() - 1), dialog.name());
}

void tcPDlgArcBox::slot_take() {
    const QList<tsRow> rows = selected_rows();
    if (rows.size() == 1) take_device_preset(m_context, rows.front().slot, this);
}

void tcPDlgArcBox::slot_copy() { copy_selection(); }

void tcPDlgArcBox::slot_paste() { paste_clipboard(); }

void tcPDlgArcBox::slot_delete() {
    const QList<tsRow> rows = selected_rows();
    if (rows.isEmpty()) return;
    const QString action = QStringLiteral("Preset Delete");
    if (!slots_read_or_tell(m_context, this, action, slots_of(rows))) return;
    const uint32_t reading = reading_of(m_context);
    for (const tsRow& row : rows) {
        // The lock byte of an empty slot does not count. One locked preset refuses the whole
        // delete before the question is asked.
        if (occupied(row.slot) && lock_of(row.slot) != PSET_UNLOCKED) {
            refuse(QStringLiteral("Preset Delete"),
                   QStringLiteral("One or more of the selected presets is locked."));
            return;
        }
    }
    const QMessageBox::StandardButton answer =
        message_box_runner_or_system(m_context.boxes)
            .show(this, QMessageBox::Question, QStringLiteral("Preset Delete"),
                  QStringLiteral("Are you sure you want to delete the selected presets?"),
                  QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    if (answer != QMessageBox::Yes) return;
    if (!online_or_tell(m_context, this, action) || !same_reading_or_tell(m_context, this, action, reading))
        return;
    // Keeps the list from being filled again while the deletes go out. send_or_tell comes back
    // here whether or not they were sent, so the flag is cleared either way before the change is
    // announced.
    if (owner()) owner()->set_refill_suppressed(true);
    // Stops at the first message that cannot go. Deletes sent before it are not taken back.
    send_or_tell(m_context, this, QStringLiteral("Preset Delete"), [&](tcApIface& iface) {
        for (const tsRow& row : rows)
            if (iface.tx_pset_delete(row.slot, 1) < 0) return false;
        return true;
    });
    if (owner()) owner()->set_refill_suppressed(false);
    emit sig_summary_changed();
}

// Opens one dialog for each selected row in turn. Cancelling or giving an empty name skips that
// row and goes on to the next, while a lost or renewed link ends the whole series.
void tcPDlgArcBox::slot_rename() {
    const QList<tsRow> rows = selected_rows();
    // The name offered is the one the processor holds; a slot not read has none to offer.
    const QString action = QStringLiteral("Preset Rename");
    if (!slots_read_or_tell(m_context, this, action, slots_of(rows))) return;
    const uint32_t reading = reading_of(m_context);
    for (const tsRow& row : rows) {
        CPresetRenameDlg dialog(m_context, RENAME_PRESET, this);
        dialog.set_name(row.name);
        if (dialog_runner_or_system(m_context.dialogs).exec(&dialog) != QDialog::Accepted) continue;
        if (dialog.name().isEmpty()) continue;
        // The slot's preset is the one of the link the rename began on; no later name goes either.
        if (!online_or_tell(m_context, this, action) ||
            !same_reading_or_tell(m_context, this, action, reading))
            break;
        // The message carries the whole 40-byte name field.
        char field[PSET_NAME_SIZE];
        pset_set_name_q(field, dialog.name());
        // The link went while the dialog was open: no name after this one could be sent either.
        const bool sent =
            send_or_tell(m_context, this, QStringLiteral("Preset Rename"),
                         [&](tcApIface& iface) { return iface.tx_pset_rename(row.slot, field) >= 0; });
        if (!sent) break;
    }
    if (!rows.isEmpty()) emit sig_summary_changed();
}

// Asks for the link and the protocol object anew for each slot. On false the user has already been
// told, so the callers stop without a box of their own.
bool tcPDlgArcBox::send_lock(uint8_t slot, uint8_t lock, const QString& title) {
    return send_or_tell(m_context, this, title,
                        [&](tcApIface& iface) { return iface.tx_pset_lock(slot, lock) >= 0; });
}

void tcPDlgArcBox::slot_lock() {
    const QList<tsRow> rows = selected_rows();
    // The factory lock that refuses a slot is read with the slot.
    if (!slots_read_or_tell(m_context, this, QStringLiteral("Preset Lock"), slots_of(rows))) return;
    // send_lock opens a batch for each message; this one around the loop joins all the rows, so
    // that unanswered locks are told once and not row by row.
    const tcSendBatch together(m_context);
    for (const tsRow& row : rows) {
        // A factory-locked row is refused with its own box and the loop goes on to the next row. A
        // message that cannot be sent ends the loop.
        if (lock_of(row.slot) == PSET_FACTORY_LOCKED) {
            refuse(QStringLiteral("Preset Lock Error"),
                   QStringLiteral("Preset %1 \"%2\" is factory locked.")
                       .arg(row.slot + 1)
                       .arg(latin1(m_context.table->record(row.slot).name_text())));
        } else if (!send_lock(row.slot, PSET_LOCKED, QStringLiteral("Preset Lock"))) {
            return;
        }
    }
}

void tcPDlgArcBox::slot_factory_lock() {
    // Asks for the mode again when triggered, although the action is made only in that mode.
    if (!factory_tech_mode(m_context.main_ini)) return;
    const QList<tsRow> rows = selected_rows();
    if (!slots_read_or_tell(m_context, this, QStringLiteral("Preset Factory Lock"), slots_of(rows))) return;
    const tcSendBatch together(m_context);
    for (const tsRow& row : rows)
        if (!send_lock(row.slot, PSET_FACTORY_LOCKED, QStringLiteral("Preset Factory Lock"))) return;
}

void tcPDlgArcBox::slot_unlock() {
    const bool tech = factory_tech_mode(m_context.main_ini);
    const QList<tsRow> rows = selected_rows();
    if (!slots_read_or_tell(m_context, this, QStringLiteral("Preset Un-Lock"), slots_of(rows))) return;
    const tcSendBatch together(m_context);
    for (const tsRow& row : rows) {
        // In factory tech mode a factory lock can be lifted too. Otherwise such a row is refused
        // by name, and the remaining rows are still unlocked.
        if (tech || lock_of(row.slot) != PSET_FACTORY_LOCKED) {
            if (!send_lock(row.slot, PSET_UNLOCKED, QStringLiteral("Preset Un-Lock"))) return;
        } else {
            refuse(QStringLiteral("Preset Lock Error"),
                   QStringLiteral("Preset %1 \"%2\" is factory locked.")
                       .arg(row.slot + 1)
                       .arg(latin1(m_context.table->record(row.slot).name_text())));
        }
    }
}

// Fetches each occupied row and calls use straight after its fetch, while the grabber holds that
// preset's values. Failed rows are skipped and told together at the end; use has no way to stop
// the series.
void tcPDlgArcBox::for_each_grabbed(const std::function<void(const tsRow& row)>& use) {
    // Taken first: the rows are replaced whenever the table changes, also during a fetch.
    const QList<tsRow> rows = selected_rows();
    int failed = 0;
    for (const tsRow& row : rows) {
        if (!occupied(row.slot)) continue;
        if (grab(row.slot))
            use(row);
        else
            ++failed;
    }
    report_failures(failed, PRESET_READ_FAILED_TEXT);
}

void tcPDlgArcBox::slot_print() {
    tsSettingsReportSources sources;
    sources.main_ini = m_context.main_ini;
    // The device-wide settings are the processor's: printed only once read from it on this link.
    sources.globals = m_context.is_read(READ_GLOBALS) ? m_context.globals : nullptr;
    sources.runner = m_context.printers;
    for_each_grabbed([&](const tsRow& row) {
        const QByteArray title = (row.name + QStringLiteral(".kr770x")).toLatin1();
        settings_print(parentWidget(), m_context.grabber->settings(), tcString(title.constData()), sources);
    });
}

void tcPDlgArcBox::slot_view() {
    // The dialog is given the grabber's settings, and exec returns before the next row is fetched,
    // so the presets are viewed one at a time.
    for_each_grabbed([this](const tsRow& row) {
        CPresetsViewDlg dialog(m_context, m_context.grabber->settings(), m_context.table->record(row.slot),
                               this);
        dialog_runner_or_system(m_context.dialogs).exec(&dialog);
    });
}

void tcPDlgArcBox::slot_diff() {
    // "Current" is the live preset as the processor told it.
    const QString action = QStringLiteral("Preset Difference");
    if (!state_read_or_tell(m_context, this, action, {READ_LIVE_VALUES})) return;
    const uint32_t reading = reading_of(m_context);
    // for_each_grabbed goes on to the rows left after a refusal. This flag keeps the notice to one
    // and turns the later calls into no comparison.
    bool told = false;
    for_each_grabbed([&](const tsRow& row) {
        // Each fetch waits for the processor: "Current" must still be the live preset of that link.
        if (told || (told = !same_reading_or_tell(m_context, this, action, reading))) return;
        PSET_DIFF_SIDE b;
        // Points at the grabber's values without copying them, so the comparison has to be done
        // with them before the next row is fetched.
        b.settings = &m_context.grabber->settings();
        b.summary = m_context.table->record(row.slot);
        b.title = QStringLiteral("On KR770HD");
        run_preset_diff(m_context, parentWidget(), live_diff_side(m_context), b);
    });
}

// Needs no fetch: the map version comes from the slot's summary in the table. Empty slots are left
// out, and the number and name shown are the row's own texts.
void tcPDlgArcBox::slot_sg_view() {
    QList<SG_FLAG_ENTRY> entries;
    for (const tsRow& row : selected_rows()) {
        if (!occupied(row.slot)) continue;
        entries << SG_FLAG_ENTRY{row.number + QStringLiteral("   ") + row.name,
                                 m_context.table->record(row.slot).map_version};
    }
    show_sg_flag_view(m_context, this, entries);
}
