#include "presets/qsave_ab.h"

#include <QDir>
#include <cstring>

#include "core/base/write_failures.h"
#include "core/files/preset_file.h"
#include "core/model/live_settings.h"
#include "core/model/pset_sum.h"
#include "presets/live_preset.h"

const char* const QSAVE_FILE_A = "qsave_a.kr770x";
const char* const QSAVE_FILE_B = "qsave_b.kr770x";
const char* const QSAVE_NAME = "QSAVE";

namespace {

// apply_to_live_preset flag: every parameter, Follow I/O ones included.
constexpr uint32_t APPLY_ALL = 4;

}  // namespace

tcQSaveAB::tcQSaveAB(const QString& presets_dir)
    : m_path_a(QDir(presets_dir).absoluteFilePath(QString::fromLatin1(QSAVE_FILE_A))),
      m_path_b(QDir(presets_dir).absoluteFilePath(QString::fromLatin1(QSAVE_FILE_B))) {
    m_settings_a.init();
    m_settings_b.init();
    PSET_SUM record;
    record.init();
    m_saved_a = pset_file_load(record, m_settings_a, m_path_a) == PSET_FILE_OK;
    record.init();
    m_saved_b = pset_file_load(record, m_settings_b, m_path_b) == PSET_FILE_OK;
}

int tcQSaveAB::save_to_slot(int slot, const tcSettings* settings) {
    if ((slot != 0 && slot != 1) || !settings) return -1;
    PSET_SUM summary;
    std::memset(static_cast<void*>(&summary), 0, sizeof(summary));
    pset_set_name(summary.name, QSAVE_NAME);
    settings->store_checksums(summary);
    summary.used = 1;
    // pset_file_write logs why a write failed, and the user hears of it; the memory is updated all the same.
    QString why;
    const int written = pset_file_write(summary, *settings, path(slot), &why);
    if (written != 0) report_write_failure(WRITE_KIND_PRESET, path(slot), why);
    const int copied = settings_copy(&memory_for(slot), settings, 0);
    if (copied == 0) (slot == 0 ? m_saved_a : m_saved_b) = true;
    return written == 0 && copied == 0 ? 0 : -1;
}

int tcQSaveAB::save_both(const tcSettings* settings) {
    const int a = save_to_slot(0, settings);
    const int b = save_to_slot(1, settings);
    return a == 0 && b == 0 ? 0 : -1;
}

int tcQSaveAB::select_slot(int slot, tcLiveSettings* live) {
    if ((slot != 0 && slot != 1) || slot == m_current) return 0;
    const SETTINGS* live_settings = live ? live->current_settings() : nullptr;
    if (!live_settings) return 0;
    const int saved = save_to_slot(m_current, live_settings);
    const bool chosen_holds_saved = holds_saved(slot);
    m_current = slot;
    if (chosen_holds_saved) {
        apply_to_live_preset(live, &memory_for(slot), APPLY_ALL);
        return saved;
    }
    // A memory that holds nothing saved (a new installation) would put the defaults on the air: it starts
    // from the live preset instead, which stays as it is.
    const int kept = save_to_slot(slot, live_settings);
    return saved == 0 && kept == 0 ? 0 : -1;
}
