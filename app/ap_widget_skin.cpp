// The main window's skin loading: a new front panel from a skin folder of "fl_skins" or from a packed skin
// unpacked into "SkinTemp", its zoom, its pages' signals connected to the window, the window's status put
// back on the new displays and what the user did with the Presets page's tree given to the new one; the
// start-up's fall-back chain and the skin chooser.
#include <QDir>

#include "app/ap_widget.h"
#include "app/control_group.h"
#include "app/control_group_presets.h"
#include "app/rq9_bench.h"
#include "core/base/locale_free.h"
#include "core/base/tc_ini_file.h"
#include "presets/simple_preset_widget.h"
#include "skin/skin_dlg.h"
#include "ui/dialog_runner.h"

namespace {

constexpr const char* DEFAULT_SKIN = "default";

// "ap_scale.ini" of the data folder, section scale: the zoom of the front panel, 1.0 without the file.
void read_zoom(const QString& data_dir, float& x, float& y) {
    const tcIniFile scale(QDir(data_dir).absoluteFilePath(QStringLiteral("ap_scale.ini")),
                          tcIniFile::KIND_PROFILE);
    tcString text;
    scale.read_string("scale", "X", "1.0", text);
    x = static_cast<float>(c_locale_strtod(text.text()));
    scale.read_string("scale", "Y", "1.0", text);
    y = static_cast<float>(c_locale_strtod(text.text()));
}

// The preset tree of the bench's Presets page, when the skin has one.
tcSimplePresetWidget* presets_page_tree(tcRQ9Bench* bench) {
    auto* page = bench ? qobject_cast<tcControlGroupPresets*>(bench->page(PAGE_PRESETS)) : nullptr;
    return page ? page->preset_tree() : nullptr;
}

}  // namespace

int tcApWidget::load_skin(const QString& name, bool packed, bool built_in) {
    if (m_shut_down) return -1;
    // From the first load on the skin log takes every message: the unpacker's and the parser's too.
    m_skin_log.install_hooks();
    const QByteArray shown = name.toLatin1();

    // Empties and removes "SkinTemp" when it goes, after the load, whether it worked or not.
    tcSkinFile skin_file(skin_file_context());
    QString folder;
    if (!built_in && packed) {
        const QString file = packed_skin_file(m_objects.dirs.skins, name);
        if (file.isEmpty()) {
            m_skin_log.printf("ERROR: Loading the skin, no packed skin \"%s\" in fl_skins\n",
                              shown.constData());
            return -1;
        }
        // A skin that cannot be unpacked whole is not loaded: the panel shown stays.
        if (skin_file.unpack_to_skin_temp(file) != 0) {
            m_skin_log.printf("ERROR: Loading the skin, %s\n", skin_file.error_text().toLatin1().constData());
            return -1;
        }
        folder = skin_file.temp_dir();
    } else if (!built_in) {
        folder = skin_folder_path(m_objects.dirs.skins, name);
        if (folder.isEmpty()) {
            m_skin_log.printf("ERROR: Loading the skin, no skin folder \"%s\" in fl_skins\n",
                              shown.constData());
            return -1;
        }
    }

    keep_preset_tree_marks();
    delete_bench();
    const QString shared_images =
        QDir(m_context.folders.working).absoluteFilePath(QStringLiteral("skin_images"));
    auto* b = new tcRQ9Bench(this, folder, page_context(), model_page_makers(),
                             built_in ? QString() : shared_images);
    set_bench(b);
    b->attach(this);
    if (!built_in) {
        float x = 1.0f, y = 1.0f;
        read_zoom(m_objects.dirs.data, x, y);
        b->set_scale(x, y);
    }
    if (b->load_skin() != 0) {
        update();
        return -1;
    }
    if (!built_in) b->on_skin_loaded(0, 0);
    connect_pages();
    restore_status();
    carry_preset_tree_marks();
    after_load_skin();
    update();
    return 0;
}

void tcApWidget::connect_pages() {
    tcRQ9Bench* b = rq9_bench();
    if (!b) return;
    tcControlGroup* main = b->page(PAGE_MAIN);
    tcControlGroup* system = b->page(PAGE_SYSTEM);
    tcControlGroup* presets = b->page(PAGE_PRESETS);
    using tfSignal = void (tcControlGroup::*)();
    using tfSlot = void (tcApWidget::*)();
    struct tsLink {
        tcControlGroup* page;
        tfSignal signal;
        tfSlot slot;
    };
    const tsLink links[] = {
        {main, &tcControlGroup::sig_about, &tcApWidget::slot_about},
        {main, &tcControlGroup::sig_pset_take, &tcApWidget::slot_pset_take},
        {main, &tcControlGroup::sig_show_analysis, &tcApWidget::slot_show_analysis},
        {system, &tcControlGroup::sig_choose_skin, &tcApWidget::slot_choose_skin},
        {system, &tcControlGroup::sig_password, &tcApWidget::slot_password_dlg},
        {system, &tcControlGroup::sig_fppasswd, &tcApWidget::slot_fppasswd_dlg},
        {system, &tcControlGroup::sig_gui_access, &tcApWidget::slot_gui_access},
        {system, &tcControlGroup::sig_gui_lock, &tcApWidget::slot_gui_lock},
        {system, &tcControlGroup::sig_event_dlg, &tcApWidget::slot_event_dlg},
        {system, &tcControlGroup::sig_device_dlg, &tcApWidget::slot_device_dlg},
        {system, &tcControlGroup::sig_show_analysis, &tcApWidget::slot_show_analysis},
    };
    const tsLink later_links[] = {
        {main, &tcControlGroup::sig_pset_save, &tcApWidget::slot_pset_save},
        {main, &tcControlGroup::sig_online, &tcApWidget::slot_menu_on_line},
        {main, &tcControlGroup::sig_exit_app, &tcApWidget::slot_exitMenu},
        {main, &tcControlGroup::sig_minimize, &tcApWidget::slot_minimize},
        {main, &tcControlGroup::sig_pset_dlg, &tcApWidget::slot_preset_dlg},
        {main, &tcControlGroup::sig_device_dlg, &tcApWidget::slot_device_dlg},
        {system, &tcControlGroup::sig_time_set, &tcApWidget::slot_time_set},
        {presets, &tcControlGroup::sig_ptree_change, &tcApWidget::slot_ptree_change},
        {presets, &tcControlGroup::sig_pset_dlg, &tcApWidget::slot_preset_dlg},
        {presets, &tcControlGroup::sig_pset_save, &tcApWidget::slot_pset_save},
    };
    const auto q = Qt::QueuedConnection;
    for (const tsLink& l : links)
        if (l.page) connect(l.page, l.signal, this, l.slot, q);
    if (system) {
        connect(system, &tcControlGroup::sig_set_analysis, this, &tcApWidget::slot_set_analysis, q);
        connect(system, &tcControlGroup::sig_set_analysis_chain, this, &tcApWidget::slot_set_analysis_chain,
                q);
    }
    for (const tsLink& l : later_links)
        if (l.page) connect(l.page, l.signal, this, l.slot, q);
}

void tcApWidget::restore_status() {
    show_on_main_page(MAINWND_KEY_STAT_ONLINE, m_connection_text, m_connection_state);
    show_on_main_page(MAINWND_KEY_STAT_DEVICE, m_device_text, m_device_state);
    show_on_main_page(MAINWND_KEY_STAT_PRESET, m_preset_text, m_preset_state);
    set_online_box(m_online_mode);
}

void tcApWidget::keep_preset_tree_marks() {
    // A bench without a tree (a skin that failed to load) leaves those of the last one that had it.
    if (const tcSimplePresetWidget* tree = presets_page_tree(rq9_bench()))
        m_preset_tree_marks = tree->marks();
}

void tcApWidget::carry_preset_tree_marks() {
    tcSimplePresetWidget* tree = presets_page_tree(rq9_bench());
    if (tree && m_preset_tree_marks) tree->carry(*m_preset_tree_marks);
}

void tcApWidget::load_startup_skin() {
    tcIniFile* ini = main_ini();
    if (!ini) return;
    char name[SKIN_NAME_MAX + 1] = {0};
    ini->read_string_buf("SKIN", "name", DEFAULT_SKIN, name, sizeof name);
    m_skin_name = QString::fromLatin1(name);
    m_skin_packed = ini->read_int("SKIN", "file", 1) != 0;
    // The configured name and form stay recorded whichever skin loaded.
    if (load_skin(m_skin_name, m_skin_packed, false) != 0) load_fallback_skin();
    center_on_screen();
}

void tcApWidget::reload_after_failed_choice() {
    if (load_skin(m_skin_name, m_skin_packed, false) != 0) load_fallback_skin();
}

void tcApWidget::load_fallback_skin() {
    // The default's folder form needs no unpacking, so it loads where the data folder takes no SkinTemp.
    const QString name = QString::fromLatin1(DEFAULT_SKIN);
    if (load_skin(name, true, false) != 0 && load_skin(name, false, false) != 0)
        load_skin(QString(), false, true);
}

void tcApWidget::set_skin_choice(const QString& name, bool packed) {
    m_skin_name = name.left(SKIN_NAME_MAX);
    m_skin_packed = packed;
    tcIniFile* ini = main_ini();
    if (!ini) return;
    ini->write_int("SKIN", "file", packed ? 1 : 0);
    ini->write_qstring("SKIN", "name", m_skin_name);
    ini->flush();
}

void tcApWidget::slot_choose_skin() {
    if (m_shut_down) return;
    tsSkinDlgContext context;
    context.skin_files = skin_file_context();
    context.boxes = m_context.seams.boxes;
    const int mode = packing_tool_present(context.skin_files)
                         ? SKIN_DLG_FILES | SKIN_DLG_FOLDERS | SKIN_DLG_PACK | SKIN_DLG_UNPACK
                         : SKIN_DLG_FILES;
    tcSkinDlg dialog(this, mode, m_objects.dirs.skins, m_objects.icons.doc, m_objects.icons.folder, context);
    if (dialog_runner_or_system(m_context.seams.dialogs).exec(&dialog) != QDialog::Accepted) return;
    if (m_shut_down) return;
    const QString name = dialog.chosen_name();
    const bool packed = dialog.chosen_packed();
    if (load_skin(name, packed, false) == 0)
        set_skin_choice(name, packed);
    else
        reload_after_failed_choice();
}
