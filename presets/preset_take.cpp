#include "presets/preset_take.h"

#include <QDir>
#include <QMessageBox>
#include <QTreeWidget>

#include "core/files/preset_file.h"
#include "core/link/ap_iface.h"
#include "core/model/globals.h"
#include "core/model/live_settings.h"
#include "presets/device_send.h"
#include "presets/live_preset.h"
#include "presets/preset_tree.h"
#include "presets/preset_tree_refresh.h"
#include "presets/pset_sum_table.h"
#include "ui/message_box_runner.h"

const char* const TAKE_ERROR_FORMAT = "Error taking preset:\n%s";
const char* const PRESET_TAKE_ACTION = "Preset Take";

namespace {

bool is_file_kind(int kind) { return (kind & 0x2000) != 0 && (kind & (0x0002 | 0x0008)) != 0; }

uint16_t current_live_slot(const tsPresetContext& context) {
    return context.live_settings ? context.live_settings->current_slot() : 0;
}

}  // namespace

uint16_t take_mode(const tsPresetContext& context) {
    const bool follow = context.globals && context.globals->get_bool(GLOBAL_FOLLOW_IO) != 0;
    return follow ? TAKE_WHOLE : TAKE_KEEP_LIVE_IO;
}

void take_error_box(const tsPresetContext& context, QWidget* parent, int code) {
    message_box_runner_or_system(context.boxes)
        .show(parent, QMessageBox::Warning, QStringLiteral("Error"),
              pset_file_error_text(QString::fromLatin1(TAKE_ERROR_FORMAT), code), QMessageBox::Ok,
              QMessageBox::Ok);
}

void set_live_preset_record(const tsPresetContext& context, const PSET_SUM& record) {
    const uint16_t slot = current_live_slot(context);
    if (context.update_settings_info) context.update_settings_info(slot, record);
    if (tcApIface* iface = context.current_iface()) iface->tx_settings_info(slot, record);
}

int load_preset_file(const tsPresetContext& context, const QString& path, PSET_SUM& summary,
                     tcSettings& settings, QWidget* parent) {
    summary.init();
    const int code = pset_file_load(summary, settings, path);
    if (code == PSET_FILE_OK) return 0;
    take_error_box(context, parent, code);
    return -1;
}

int take_preset_file(const tsPresetContext& context, const QString& path, QWidget* parent) {
    // Only the values that differ from the live preset go out, and the file's record then names the live
    // preset: both need the live values as the processor told them. Whether the live inputs and outputs
    // change with it is the processor's Follow I/O setting.
    const QString action = QString::fromLatin1(PRESET_TAKE_ACTION);
    if (!state_read_or_tell(context, parent, action, {READ_LIVE_VALUES}) ||
        !follow_read_or_tell(context, parent, action))
        return -1;
    PSET_SUM summary;
    SETTINGS settings;
    settings.init();
    if (load_preset_file(context, path, summary, settings, parent) != 0) return -1;
    if (apply_to_live_preset(context.live_settings, &settings, take_mode(context)) != 0) return -1;
    set_live_preset_record(context, summary);
    return 0;
}

void take_device_preset(const tsPresetContext& context, uint8_t slot, QWidget* parent,
                        const QByteArray& shown_identity) {
    if (slot >= PSET_TABLE_SIZE) return;
    const QString action = QString::fromLatin1(PRESET_TAKE_ACTION);
    if (!online_or_tell(context, parent, action) || !slots_read_or_tell(context, parent, action, {slot}))
        return;
    const PSET_SUM record = context.table ? context.table->record(slot) : PSET_SUM();
    if (!shown_identity.isEmpty() && shown_identity != ptree_preset_identity(record)) {
        message_box_runner_or_system(context.boxes)
            .show(
                parent, QMessageBox::Information, action,
                QStringLiteral("The preset list shown is out of date: preset %1 of the KR770HD is no longer "
                               "the one it showed. Nothing was taken; choose again from the list as it is "
                               "now.")
                    .arg(slot + 1),
                QMessageBox::Ok, QMessageBox::Ok);
        return;
    }
    // The processor takes nothing from an empty slot and answers nothing: a take of one would leave the live
    // preset waiting for an answer that never comes.
    if (record.used == 0) {
        message_box_runner_or_system(context.boxes)
            .show(
                parent, QMessageBox::Information, action,
                QStringLiteral("Preset %1 of the KR770HD is empty: there is nothing to take.").arg(slot + 1),
                QMessageBox::Ok, QMessageBox::Ok);
        return;
    }
    if (!follow_read_or_tell(context, parent, action)) return;
    send_or_tell(context, parent, action, [&](tcApIface& iface) {
        return iface.tx_pset_take(current_live_slot(context), slot, take_mode(context)) >= 0;
    });
}

void take_tree_item(const tsPresetContext& context, const QTreeWidgetItem* item, QWidget* parent) {
    if (!item) return;
    const int kind = ptree_item_kind(item);
    if (is_file_kind(kind)) {
        take_preset_file(context, ptree_item_path(item), parent);
    } else if ((kind & PTREE_DEVICE_PRESET) != 0) {
        take_device_preset(context, static_cast<uint8_t>(kind & 0xFF), parent,
                           item->data(0, PTREE_ROLE_IDENTITY).toByteArray());
    }
}

void build_take_tree(const tsPresetContext& context, QTreeWidget* tree, bool with_device_presets,
                     tcPresetTreeRefresh& refresh) {
    if (!tree) return;
    // Built apart and brought into the shown tree item for item: what the user did with it stays.
    QTreeWidget fresh;
    // Without a favourites root the tree holds no favourites: nothing may be read from the working folder.
    if (!context.favorites_dir.isEmpty())
        build_favorites_tree_at(context, QDir(context.favorites_dir), &fresh, nullptr, true, true);
    QTreeWidgetItem* root = nullptr;
    if (with_device_presets) {
        DEVICE_TREE_REQUEST request;
        request.tree = &fresh;
        request.show_hidden = false;
        request.with_root = true;
        root = build_device_preset_tree(context, request);
    }
    if (!root) root = fresh.topLevelItem(0);
    const QList<QTreeWidgetItem*> added = refresh.apply(tree, fresh);
    // Opened when it first shows; from then on it stays as the user leaves it.
    if (root && added.contains(root)) root->setExpanded(true);
}
