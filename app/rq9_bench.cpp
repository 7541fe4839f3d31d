#include "app/rq9_bench.h"

#include <QMessageBox>

#include "app/control_group.h"
#include "app/control_page_host.h"
#include "core/base/tc_ini_file.h"
#include "core/files/sg_maps.h"
#include "core/model/live_settings.h"
#include "skin/mq_gui_widget.h"
#include "ui/link_refusal.h"
#include "ui/message_box_runner.h"

tcRQ9Bench::tcRQ9Bench(tcMQGuiWidget* host, const QString& skin_folder, const tsControlPageContext& context,
                       const tcPageMakers& makers, const QString& shared_image_folder)
    : tcAPBench(host, skin_folder, context.main_ini, shared_image_folder),
      m_context(context),
      m_makers(makers) {
    set_dialog_runner(context.dialogs);
}

tcRQ9Bench::~tcRQ9Bench() {
    // The pages go while the whole bench still stands: they may still ask it for things as they go.
    drop_pages();
}

void tcRQ9Bench::drop_pages() {
    delete_pages();
    m_page.fill(nullptr);
}

void tcRQ9Bench::attach(tcMQGuiWidget* host) {
    tcAPBench::attach(host);
    m_page.fill(nullptr);
}

tcControlGroup* tcRQ9Bench::page(int slot) const {
    return slot >= 0 && slot < PAGE_SLOTS ? m_page[static_cast<size_t>(slot)] : nullptr;
}

bool tcRQ9Bench::has_pages() const { return !pages().empty(); }

int tcRQ9Bench::load_skin() {
    // Pages of an earlier load hold objects that this load deletes.
    drop_pages();
    if (tcBenchMaster::load_skin() != 0) return -1;
    for (tcGuiObject* object : objects()) object->set_widget(host());
    const tcGuiObject* background = find_object(AP_BENCH_BACKGROUND, GUI_KIND_IMAGE);
    if (!background) {
        report("ERROR: Loading the skin file, no BKGRND image found");
        return -1;
    }
    set_panel_size(QSize(background->width(), background->height()));
    for (int slot = 0; slot < PAGE_SLOTS; ++slot) {
        const tcPageMaker make = m_makers[static_cast<size_t>(slot)];
        tcControlGroup* made = make ? make(*this) : nullptr;
        if (!made) continue;
        add_page(made);
        m_page[static_cast<size_t>(slot)] = made;
    }
    if (tcControlGroup* main = m_page[PAGE_MAIN]) main->set_visible(true);
    show_group(m_context.main_ini ? m_context.main_ini->read_int("OPTIONS", "CONTROL", 0) : 0);
    refresh_status();
    return 0;
}

void tcRQ9Bench::show_group(int kind) {
    if (!has_pages()) return;
    if (host()) host()->setUpdatesEnabled(false);
    if (kind < 0 || kind >= PAGE_KIND_COUNT) kind = PAGE_KIND_SYSTEM;
    tcControlGroup* chosen = m_page[static_cast<size_t>(kind + 1)];
    for (int slot = PAGE_INPUT; slot < PAGE_SLOTS; ++slot) {
        tcControlGroup* other = m_page[static_cast<size_t>(slot)];
        if (other && other != chosen) other->set_visible(false);
    }
    if (chosen) chosen->set_visible(true);
    if (tcControlGroup* main = m_page[PAGE_MAIN]) main->refresh_indicators();
    set_shown_page(kind);
    if (host()) {
        host()->setUpdatesEnabled(true);
        host()->update();
    }
}

bool tcRQ9Bench::shows_unread_setting(int key) const {
    const tcReadState* state = m_context.read_state;
    if (!m_context.host || !m_context.host->reads_processor()) return false;
    tsKeySettings settings;
    for (const tcControlGroup* page : m_page)
        if (page && page->visible()) page->key_settings(key, settings);
    // Without a record of what was read, nothing is.
    for (uint16_t id : settings.params)
        if (!state || !state->is_read(READ_LIVE_VALUES, id)) return true;
    for (uint16_t id : settings.globals)
        if (!state || !state->is_read(READ_GLOBALS, id)) return true;
    return false;
}

bool tcRQ9Bench::is_locked(int key) {
    // A notch or a click steps from what the control shows: a default, or another processor's value, until
    // this processor's own has come.
    if (shows_unread_setting(key)) {
        m_context.host->tell_surface_unread();
        return true;
    }
    if (key < TWEEK_KNOB_FIRST_KEY || key > TWEEK_KNOB_LAST_KEY) return false;
    // A tweak moves parameters relative to their values and marks the preset with the map's version: both
    // must be the processor's, and the restriction below is read from the live preset's record. While the
    // link reads them, a refused notch is told as every other control's is, once, in the link display.
    const tcReadState* state = m_context.read_state;
    if (!state || !state->is_read(READ_LIVE_RECORD) || !state->is_read(READ_LIVE_VALUES)) {
        if (m_context.host && m_context.host->reads_processor())
            m_context.host->tell_surface_unread();
        else
            link_read_or_tell(link_view(m_context.online, m_context.login_unanswered, state),
                              {READ_LIVE_RECORD, READ_LIVE_VALUES}, m_context.boxes, host(),
                              QStringLiteral("Preset Tweak"));
        return true;
    }
    if (!m_context.live_settings || !m_context.sg_maps) return false;
    PSET_SUM record;
    record.init();
    if (m_context.live_settings->get_info(m_context.live_settings->current_slot(), record) != 0) return false;
    const uint16_t map_version = m_context.sg_maps->mapver();
    if (record.map_version == PSET_MAPVER_FACTORY || record.map_version == map_version) return false;
    const tcString found = pset_mapver_text(record.map_version);
    const tcString expected = pset_mapver_text(map_version);
    const QString text =
        QStringLiteral("Your current preset has RED Evoz access restrictions.\nFound Type: ") +
        QString::fromLatin1(found.text(), found.length()) + QStringLiteral("\nExpecting Type: ") +
        QString::fromLatin1(expected.text(), expected.length());
    message_box_runner_or_system(m_context.boxes)
        .show(host(), QMessageBox::Information, QStringLiteral("Restricted Preset"), text, QMessageBox::Ok,
              QMessageBox::Ok);
    return true;
}
