// The main window's start-up: command line, folders, configuration files and every program-wide object in
// the order later steps rely on, then the timers and the three start signals for the first event loop.
#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QTimer>

#include "app/ap_widget.h"
#include "app/program_objects.h"
#include "core/base/crc32.h"
#include "core/base/tc_ini_file.h"
#include "core/files/cipher_keys.h"
#include "core/files/device_list.h"
#include "core/link/meter_receiver.h"
#include "core/model/change_flags.h"
#include "core/model/globals.h"
#include "core/model/live_settings.h"
#include "presets/preset_context.h"
#include "presets/preset_transfer.h"
#include "presets/pset_sum_table.h"
#include "presets/qsave_ab.h"

namespace {

constexpr int LIVE_SLOT_COUNT = 8;
constexpr const char* DEFAULT_DEVICE_NAME = "????????";

// A data name becomes a folder of the documents folder: only a plain folder name is taken.
bool plain_folder_name(const QString& name) {
    // Only the whole name is compared with the dot names, so "a..b" passes while ".." is refused,
    // and "../x" falls to the slash test. Without these tests a name could lead out of the
    // documents folder.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
           !name.contains(QLatin1Char(':')) && !name.contains(QChar(0));
}

// Makes the folder (and those above it) when missing; one the program makes is its owner's only.
void make_folder(const QString& path, bool owner_only) {
    // A folder that already exists keeps the permissions it has, even with owner_only set. mkpath
    // also makes missing parents, but setPermissions reaches only the last folder of the path.
    QDir dir(path);
    if (dir.exists()) return;
    if (!QDir().mkpath(path) || !owner_only) return;
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

}  // namespace

// Runs once; a second run would connect every slot again, so each signal would run its slot twice,
// and would replace objects others hold pointers to. Each step uses what earlier ones left: the
// data name goes into the folder paths, the folders hold the configuration files, and the program
// objects need both.
void tcApWidget::startup() {
    if (m_started) return;
    m_started = true;

    parse_command_line();
    setWindowTitle(QStringLiteral("KR770HD Mavo"));
    setWindowIcon(QApplication::windowIcon());
    make_folders();
    m_file_notices.start();
    open_configuration();
    m_skin_log.empty();

    connect_records();
    m_records.clear_link_records();

    build_context_menu();
    connect_self();

    // restore_status() puts these three texts and states on the displays of each skin loaded
    // later, so they must be set before the first load.
    m_connection_text = QStringLiteral("OffLine ");
    m_device_text = QStringLiteral("--------");
    m_preset_text = QString::fromLatin1(PRESET_STATUS_UNKNOWN);
    m_connection_state = m_device_state = m_preset_state = 0;

    m_objects.icons = make_tree_icons();
    make_program_objects();
    // Needs the device list just made, which it uses without a null test. The report on data files
    // comes after it and also goes through the devices' files.
    select_saved_device();
    tell_about_data_files();

    tcIniFile* ini = main_ini();
    // Only the mode is stored here. The connection is made when slot_startup_connect() hands this
    // value to set_online().
    m_online_mode = ini->read_int("OPTIONS", "ONLINE", 0) != 0;
    m_tcp_meters.store(ini->read_int("OPTIONS", "TCPMETERS", 0) != 0);

    start_timers();
    // Must exist before the queued start-up connect runs, since set_online() gives its pointer to
    // the protocol object.
    m_objects.pset_sum_table = std::make_unique<PSET_SUM_TABLE>();

    center_on_screen();
    // All three are connected queued to this window, so their slots wait for the event loop and
    // then run in the order emitted: package installation, connection, checksum check. The last
    // one also runs on a timer; this emit gives it a first run without waiting for the interval.
    emit sig_preset_pkg_install();
    emit sig_startup_connect();
    emit sig_crc_check();
}

// The last accepted "-data" wins, and one without a following argument is ignored. The argument
// after it is used up whatever it looks like: "-data -data x" gives the data name "-data" and
// skips x. A refused name leaves the data name as it was.
void tcApWidget::parse_command_line() {
    const QStringList& args = m_context.arguments;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] != QLatin1String("-data") || i + 1 >= args.size()) continue;
        const QString name = args[++i];
        if (plain_folder_name(name))
            m_objects.data_name = name;
        else
            qWarning().noquote() << "The data name" << name << "is no plain folder name; it is not used.";
    }
}

void tcApWidget::make_folders() {
    tsProgramDirs& d = m_objects.dirs;
    d.app = QDir(m_context.folders.working).absolutePath();
    qDebug().noquote() << "APP  DIR:" << d.app;

    // Without a documents folder the data folder is made in the working folder.
    const QString documents =
        m_context.folders.documents.isEmpty() ? d.app : QDir(m_context.folders.documents).absolutePath();
    const QString pellmaston = QDir(documents).absoluteFilePath(QStringLiteral("Pellmaston"));
    make_folder(pellmaston, false);
    d.data = QDir(pellmaston).absoluteFilePath(m_objects.data_name);
    // Must come before the folders below it are made: mkpath would create the data folder as a
    // missing parent with default permissions, and make_folder would then find it existing and
    // never restrict it to its owner.
    make_folder(d.data, true);
    qDebug().noquote() << "DATA DIR:" << d.data;

    d.maps = QDir(d.data).absoluteFilePath(QStringLiteral("maps"));
    d.presets = QDir(d.data).absoluteFilePath(QStringLiteral("presets"));
    d.favorites = QDir(d.presets).absoluteFilePath(QStringLiteral("favorites"));
    d.skins = QDir(d.app).absoluteFilePath(QStringLiteral("fl_skins"));
    for (const QString& path : {d.maps, d.presets, d.favorites, d.skins}) make_folder(path, false);
}

void tcApWidget::open_configuration() {
    const QDir data(m_objects.dirs.data);
    m_objects.main_ini = std::make_unique<tcIniFile>(data.absoluteFilePath(QStringLiteral("kr770xmavo.ini")),
                                                     tcIniFile::KIND_XML);
    m_objects.analysis_ini = std::make_unique<tcIniFile>(
        data.absoluteFilePath(QStringLiteral("kr770xmavo_analysis.ini")), tcIniFile::KIND_XML);
    m_objects.cfg_ini = std::make_unique<tcIniFile>(
        data.absoluteFilePath(QStringLiteral("kr770xmavo_analysis_cfg.ini")), tcIniFile::KIND_XML);
    // The keys of preset files and of the settings map may be set in the main configuration; both are
    // read later in the start-up.
    cipher_keys().load(*m_objects.main_ini);
}

// Needs the folder paths and the main configuration. The hooks come last because they take plain
// pointers to objects owned here; shutdown() sets those pointers to null before it deletes the
// objects.
void tcApWidget::make_program_objects() {
    tcProgramObjects& o = m_objects;
    crc32_init_table();
    const tsPresetContext presets = preset_context();
    o.grabber = std::make_unique<tcPresetGrabber>(presets, m_context.timings.transfers);
    o.pusher = std::make_unique<tcPresetPusher>(presets, m_context.timings.transfers);
    // The map and gui flags are separate sets, so one change can be pending for one and done for
    // the other. set_online() gives the map sets to the protocol object as its send flags.
    o.map_settings_dirty = std::make_unique<tcLiveSettingsDirty>(1);
    o.gui_settings_dirty = std::make_unique<tcLiveSettingsDirty>(1);
    o.map_globals_dirty = std::make_unique<GLOBALS_FLAGS>();
    o.gui_globals_dirty = std::make_unique<GLOBALS_FLAGS>();
    o.globals = std::make_unique<GLOBALS>(&notify_globals_change);
    o.globals->init();
    o.live_settings = std::make_unique<tcLiveSettings>(LIVE_SLOT_COUNT, &notify_settings_change);
    o.qsave_ab = std::make_unique<tcQSaveAB>(o.dirs.presets);
    // Its thread runs only when one of its ports could be bound.
    o.meter_iface = std::make_unique<METERIFACE>(nullptr, nullptr, m_context.timings.meter_first_port,
                                                 m_context.timings.meter_receive_wait_ms);
    // Written directly, not through set_link_state(), so neither the meters nor the bench are told
    // of a change.
    m_link_state = LINK_NEVER;
    o.device_list = std::make_unique<tcDeviceList>(o.dirs.maps);

    m_link_hooks.set_live_settings(o.live_settings.get());
    m_link_hooks.set_transfers(o.grabber.get(), o.pusher.get());
}

void tcApWidget::select_saved_device() {
    // The extra byte leaves room for the terminator of a name of full length.
    char name[DEVICE_NAME_SIZE + 1] = {0};
    main_ini()->read_string_buf("DEVICE", "name", DEFAULT_DEVICE_NAME, name, sizeof name);
    // Whether the list holds a device of this name is not checked here, and the name is displayed
    // either way. Without a current device, set_online() makes no connection.
    m_objects.device_list->select(name);
    m_device_text = QString::fromLatin1(name);
    m_device_state = 0;
    show_on_main_page(MAINWND_KEY_STAT_DEVICE, m_device_text, m_device_state);
}

void tcApWidget::tell_about_data_files() {
    const QString& data = m_objects.dirs.data;
    const QString problem = data_folder_write_problem(data);
    if (!problem.isEmpty()) m_file_notices.tell_data_folder(data, problem);
    // The pointers are borrowed from their owners for this call; only the text made from them is
    // passed on.
    std::vector<const tcIniFile*> stores = {m_objects.main_ini.get(), m_objects.analysis_ini.get(),
                                            m_objects.cfg_ini.get()};
    const tcDeviceList& devices = *m_objects.device_list;
    for (int i = 0; i < devices.count(); ++i) stores.push_back(devices.at(i)->file());
    m_file_notices.tell_damaged_files(damaged_files_text(stores));
}

void tcApWidget::start_timers() {
    const tsProgramTimings& t = m_context.timings;
    struct tsTimer {
        // A reference to the member pointer, so that the assignment in the loop fills the member
        // itself. shutdown() deletes the timers through those members.
        QTimer*& timer;
        int interval;
        void (tcApWidget::*slot)();
    } timers[] = {
        {m_meter_timer, t.meter_ms, &tcApWidget::slot_meter_timer},
        {m_animate_timer, t.animate_ms, &tcApWidget::slot_animate_timer},
        {m_ping_timer, t.ping_ms, &tcApWidget::slot_ping_timer},
        {m_checksum_timer, t.checksum_ms, &tcApWidget::slot_crc_check},
    };
    for (tsTimer& row : timers) {
        row.timer = new QTimer(this);
        // Being queued, a timeout already posted can still reach its slot after the timer was
        // deleted.
        connect(row.timer, &QTimer::timeout, this, row.slot, Qt::QueuedConnection);
        row.timer->start(row.interval);
    }
}

// Queued connections let a slot run only after the code that emitted has returned to the event
// loop. The state may have changed by then, so slots such as slot_connect_accepted() check the
// link again instead of relying on the signal.
void tcApWidget::connect_self() {
    const auto q = Qt::QueuedConnection;
    connect(this, &tcApWidget::sig_map_settings_dirty, this, &tcApWidget::slot_map_settings_dirty, q);
    connect(this, &tcApWidget::sig_gui_settings_dirty, this, &tcApWidget::slot_gui_settings_dirty, q);
    connect(this, &tcApWidget::sig_map_globals_dirty, this, &tcApWidget::slot_map_globals_dirty, q);
    connect(this, &tcApWidget::sig_gui_globals_dirty, this, &tcApWidget::slot_gui_globals_dirty, q);
    connect(this, &tcApWidget::sig_crc_check, this, &tcApWidget::slot_crc_check, q);
    connect(this, &tcApWidget::sig_connecting, this, &tcApWidget::slot_connecting, q);
    connect(this, &tcApWidget::sig_connect, this, &tcApWidget::slot_connect, q);
    connect(this, &tcApWidget::sig_connect_accepted, this, &tcApWidget::slot_connect_accepted, q);
    connect(this, &tcApWidget::sig_connect_rejected, this, &tcApWidget::slot_connect_rejected, q);
    connect(this, &tcApWidget::sig_disconnect, this, &tcApWidget::slot_disconnect, q);
    connect(this, &tcApWidget::sig_preset_pkg_install, this, &tcApWidget::slot_preset_pkg_install, q);
    connect(this, &tcApWidget::sig_startup_connect, this, &tcApWidget::slot_startup_connect, q);
    connect(this, &tcApWidget::sig_request_meters, this, &tcApWidget::slot_request_meters, q);
    connect(this, &tcApWidget::sig_sgmap_version_update, this, &tcApWidget::slot_sgmap_version_update, q);
    connect(this, &tcApWidget::sig_set_analysis, this, &tcApWidget::slot_set_analysis, q);
    connect(this, &tcApWidget::sig_set_analysis_chain, this, &tcApWidget::slot_set_analysis_chain, q);

    // What the link thread reports reaches this window only through the hooks' queued signals.
    connect(&m_link_hooks, &tcMainLinkHooks::sig_link_state, this, &tcApWidget::slot_link_report, q);
    // The verdicts go through the window's own signal and so take two trips through the event
    // queue, as the link states do by way of slot_link_report(). With equal trips, a verdict does
    // not overtake a connect or disconnect reported before it. Connecting the hook straight to the
    // slot would lose that order.
    connect(&m_link_hooks, &tcApSignals::sig_connect_accepted, this, &tcApWidget::sig_connect_accepted, q);
    connect(&m_link_hooks, &tcApSignals::sig_connect_rejected, this, &tcApWidget::sig_connect_rejected, q);
    connect(&m_link_hooks, &tcApSignals::sig_settings_info, this, &tcApWidget::slot_settings_info, q);
    connect(&m_link_hooks, &tcApSignals::sig_summary_changed, this, &tcApWidget::sig_summary_changed, q);
    connect(&m_link_hooks, &tcApSignals::sig_state_report_taken, this, &tcApWidget::slot_state_report_taken,
            q);
}
