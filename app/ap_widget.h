// The main window: the host of the front panel, owner of every program-wide object, of the link to the
// processor and of the four timers, and the program's event bus between the link thread and the GUI thread.
// Its work is split by concern: start-up (ap_widget_startup.cpp), connection handling
// (ap_widget_connection.cpp), the change road (ap_widget_change_road.cpp), timers and meters
// (ap_widget_timers.cpp), the answers that did not come in time (ap_widget_waits.cpp), the device records
// (ap_widget_records.cpp), skin loading (ap_widget_skin.cpp), menus and actions (ap_widget_actions.cpp) and
// shut-down (ap_widget_shutdown.cpp).
#pragma once

#include <QPointer>
#include <QString>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>

#include "app/change_notices.h"
#include "app/control_page_host.h"
#include "app/device_records.h"
#include "app/file_notices.h"
#include "app/link_hooks.h"
#include "app/program_context.h"
#include "app/program_objects.h"
#include "app/skin_log.h"
#include "core/link/read_state.h"
#include "presets/preset_tree_refresh.h"
#include "skin/mq_gui_widget.h"
#include "ui/link_refusal.h"

class QAction;
class QDialog;
class QMenu;
class QTimer;
class tcApIface;
class tcDeviceEntry;
class tcLoginWait;
class tcString;
class tcRQ9Bench;
class tcSplash;
struct METER_DATAGRAM;
struct PSET_SUM;
struct tsControlPageContext;
struct tsPresetContext;

// The main window's link states.
enum : int {
    LINK_NEVER = 0,       // never connected
    LINK_CONNECTING = 1,  // "Trying.."
    LINK_LOGGING_IN = 2,  // "Pending"
    LINK_ONLINE = 3,      // "Online"
    LINK_OFFLINE = 4,     // "Offline"
};

// What the main window writes on the Main page: the on-line check box and the three status displays.
enum : int {
    MAINWND_KEY_ONLINE = 1001,
    MAINWND_KEY_STAT_PRESET = 1002,
    MAINWND_KEY_STAT_ONLINE = 1003,
    MAINWND_KEY_STAT_DEVICE = 1004,
};

// The link display while a login has waited longer than its first bound, and after one was given up for
// want of a verdict (in the warning colour).
constexpr const char* CONNECTION_SLOW_TEXT = "Slow...";

// The preset display while the processor's live preset is not known (before it was read on this link).
constexpr const char* PRESET_STATUS_UNKNOWN = "--------";

// The longest skin name kept and stored.
constexpr int SKIN_NAME_MAX = 50;

// The entries of the context menu whose state the window follows; null until the menu makes them.
struct tsMainMenuActions {
    QAction* about = nullptr;
    QAction* choose_skin = nullptr;
    QAction* devices = nullptr;
    QAction* online = nullptr;  // checkable; ticked while the on-line mode is on
    QAction* event_scheduler = nullptr;
    QAction* login_password = nullptr;
    QAction* version = nullptr;
    QAction* update = nullptr;
    QAction* update_front_panel = nullptr;
    QAction* take = nullptr;
    QAction* library = nullptr;
    QAction* save = nullptr;
};

class tcApWidget : public tcMQGuiWidget, public tcControlPageHost, public tcChangeNoticeTarget {
    Q_OBJECT
  public:
    // Only the window itself: status texts, zeroed records; the program-wide objects come with startup.
    explicit tcApWidget(const tsProgramContext& context, QWidget* parent = nullptr);
    // Shuts down when that did not happen yet.
    ~tcApWidget() override;

    // ---- start-up (ap_widget_startup.cpp) ----
    // Folders, configuration files, every program-wide object in order, the timers, and the three start
    // signals queued for the first event loop. Runs once.
    virtual void startup();

    // ---- connection handling (ap_widget_connection.cpp) ----
    // Switches the on-line mode, saves it, and rebuilds the link: the old protocol object goes, and a new
    // one is made when the mode is on, a device is selected and a front panel exists.
    void set_online(bool on);
    // 0 when the on-line mode is on and the link is on line; else -1 after a box titled with the action's
    // name that says so.
    int require_online(const QString& action_name);
    int link_state() const override { return m_link_state; }
    bool online_mode() const { return m_online_mode; }
    // On line: link state 3 with the mode on and a connected protocol object.
    bool is_online() const;
    // The on-line mode is on and a connection is up whose login the processor has not accepted yet: an
    // action is refused for that, not for being off line.
    bool login_unanswered() const;
    // How the link stands now for an action that needs the processor, with what was read on it.
    tsLinkView current_link() const;
    // The protocol object, null while there is none. GUI thread.
    tcApIface* iface() const { return m_iface.get(); }

    // ---- change road (ap_widget_change_road.cpp) ----
    // The model's notices: any thread, inside the model's lock; they mark change flags and emit queued
    // signals only.
    void settings_changed(uint16_t id, uint16_t slot, int kind) override;
    void globals_changed(uint16_t id, int kind) override;
    // A new summary record for a live slot, from the preset take and save code: stored, and when the slot
    // took it the checksum check and the map-version mark follow.
    void update_settings_info(uint16_t slot, const PSET_SUM& record);

    // ---- timers and meters (ap_widget_timers.cpp) ----
    // A meter record taken while on line: the device clock, then the pages' status displays.
    virtual void meter_record(const METER_DATAGRAM& record);
    bool tcp_meters() const override { return m_tcp_meters.load(); }
    void set_tcp_meters(bool on) override;
    // Text and colour state of the preset display.
    void show_preset_status(const QString& text, int state);

    // ---- skin loading (ap_widget_skin.cpp) ----
    // A skin folder of "fl_skins" (packed false), a packed skin unpacked into "SkinTemp" (packed true), or
    // the built-in front panel without a skin. 0, or -1 with the reason in the skin log.
    int load_skin(const QString& name, bool packed, bool built_in);
    // The configured skin, else the packed default, else the default's folder, else the built-in front panel.
    void load_startup_skin();
    virtual void after_load_skin() {}
    const QString& skin_name() const { return m_skin_name; }
    bool skin_packed() const { return m_skin_packed; }

    // ---- menus and actions (ap_widget_actions.cpp) ----
    virtual bool skin_choice_allowed() const { return true; }
    virtual bool menu_is_view() const { return false; }
    virtual void add_view_menu_items(QMenu*) {}
    // Pops the context menu up at a global point, when it has entries.
    void context_menu(const QPoint& global_point) override;
    QMenu* menu() const { return m_context_menu; }
    const tsMainMenuActions& menu_actions() const { return m_actions; }

    // ---- shut-down (ap_widget_shutdown.cpp) ----
    // Frees everything the start-up made, in order, and writes the configuration back. Runs once; every
    // later call, and every slot queued before, finds nothing to use.
    void shutdown();
    bool shut_down() const { return m_shut_down; }

    // ---- what other windows and tests reach ----
    const tsProgramContext& program_context() const { return m_context; }
    tcProgramObjects& objects() { return m_objects; }
    const tcProgramObjects& objects() const { return m_objects; }
    tcDeviceRecords& records() { return m_records; }
    // What has been read from the processor of the current link since it logged in.
    tcReadState& read_state() { return m_read_state; }
    tcMainLinkHooks& link_hooks() { return m_link_hooks; }
    const tcSkinLog& skin_log() const { return m_skin_log; }
    // The front panel's bench, null before the first skin load and after shut-down.
    tcRQ9Bench* rq9_bench() const;
    // The contexts of the front panel's pages and of the preset windows, made of this window's objects.
    tsControlPageContext page_context();
    tsPresetContext preset_context();
    tsSkinFileContext skin_file_context() const;
    QString connection_text() const { return m_connection_text; }
    int connection_state() const { return m_connection_state; }
    QString device_text() const { return m_device_text; }
    QString preset_text() const { return m_preset_text; }
    int preset_state() const { return m_preset_state; }
    QTimer* meter_timer() const { return m_meter_timer; }
    QTimer* animate_timer() const { return m_animate_timer; }
    QTimer* ping_timer() const { return m_ping_timer; }
    QTimer* checksum_timer() const { return m_checksum_timer; }

    // tcControlPageHost.
    QWidget* host_widget() override { return this; }
    void announce_analysis(int kind, int change_kind) override;
    void announce_analysis_chain(int chain, int change_kind) override;
    // Logging in or on line: a link is up to the processor whose state the surface waits for. While the
    // link is down, a change waits flagged for that processor's next login instead.
    bool reads_processor() const override {
        return m_online_mode && m_iface && (m_link_state == LINK_LOGGING_IN || m_link_state == LINK_ONLINE);
    }
    void tell_surface_unread() override;

  signals:
    void sig_map_settings_dirty(int slot);
    void sig_gui_settings_dirty(int slot);
    void sig_map_globals_dirty();
    void sig_gui_globals_dirty();
    void sig_crc_check();
    void sig_connecting();
    void sig_connect();
    void sig_connect_accepted();
    void sig_connect_rejected();
    void sig_disconnect();
    void sig_summary_changed();
    void sig_recv_version();
    void sig_recv_macaddr();
    void sig_preset_pkg_install();
    void sig_startup_connect();
    void sig_new_events();
    void sig_ap_clock();
    void sig_request_meters();
    // The link went on line: its login was accepted. What waits for the link asks from here on.
    void sig_online();
    void sig_sgmap_version_update(int slot, int version);
    void sig_ptree_change();
    void sig_set_analysis(int kind, int change_kind);
    void sig_set_analysis_chain(int chain, int change_kind);
    void sig_set_GR_chain(int chain, int change_kind);

  public slots:
    // Connection handling.
    void slot_startup_connect();
    void slot_menu_on_line();
    void slot_connecting();
    void slot_connect();
    void slot_connect_accepted();
    void slot_connect_rejected();
    void slot_disconnect();
    // Change road.
    void slot_map_settings_dirty(int slot);
    virtual void slot_gui_settings_dirty(int slot) = 0;
    void slot_map_globals_dirty();
    virtual void slot_gui_globals_dirty() = 0;
    void slot_sgmap_version_update(int slot, int version);
    // Timers and meters.
    void slot_meter_timer();
    void slot_animate_timer();
    void slot_ping_timer();
    void slot_crc_check();
    void slot_request_meters();
    // Skin loading.
    void slot_choose_skin();
    // Device records.
    void slot_recv_macaddr() {}
    // Menus and actions.
    virtual void slot_exitMenu();
    virtual void slot_minimize();
    void slot_about();
    void slot_password_dlg();
    void slot_version_dlg();
    void slot_swup_dlg();
    void slot_qdx_dlg();
    void slot_pset_take();
    void slot_pset_save();
    void slot_preset_dlg();
    void slot_device_dlg();
    void slot_time_set();
    void slot_event_dlg();
    void slot_preset_pkg_install();
    virtual void slot_ptree_change() {}
    virtual void slot_set_analysis(int, int) {}
    virtual void slot_set_analysis_chain(int, int) {}
    virtual void slot_show_analysis() {}
    void slot_fppasswd_dlg() {}
    void slot_gui_access() {}
    void slot_gui_lock() {}
    void slot_netsrvr_dlg() {}
    void slot_config_dlg() {}
    void slot_tabs_options() {}

  protected:
    void closeEvent(QCloseEvent* event) override;

    // The main configuration, or null after shut-down.
    tcIniFile* main_ini() const;
    // The Main page's display and check box, when a front panel with a Main page exists.
    void show_on_main_page(int key, const QString& text, int state);
    void set_online_box(bool on);
    // The configured skin name and whether it is packed.
    void set_skin_choice(const QString& name, bool packed);
    // The meters that the records drive show no signal; the base window has none.
    virtual void show_no_meter_signal() {}

    tsMainMenuActions m_actions;
    // The non-modal take dialog and the About splash, replaced each time their action runs again and
    // deleted at shut-down.
    QPointer<QDialog> m_pset_take_dlg;
    QPointer<tcSplash> m_about_splash;

  private slots:
    void slot_link_report(int code);
    void slot_settings_info(int slot, const PSET_SUM& record);
    void slot_state_report_taken();
    void slot_login_timeout();
    // Answers that did not come: the waits whose bound ran out are asked anew, told, or renew the link.
    void slot_answer_watch();
    // Writes the link took with it: kept at once with how the link ended, told from the event loop.
    void slot_writes_lost();
    void slot_tell_lost_writes();
    void slot_login_slow();

  private:
    // Start-up steps.
    void parse_command_line();
    void make_folders();
    void open_configuration();
    void make_program_objects();
    void select_saved_device();
    void start_timers();
    // Tells the user, before the program goes on, of a data folder that cannot be written and of
    // configuration and device files that could not be read whole.
    void tell_about_data_files();
    void connect_self();
    void connect_records();
    // The menu seam: builds the context menu once, at start-up.
    void build_context_menu();

    // Connection handling.
    void show_connection_status(const QString& text, int state);
    void set_link_state(int state);
    void delete_iface();
    void send_login(uint32_t checksum);
    // "Slow..." in the warning colour on the link display, unless it says so already.
    void show_login_slow();
    uint32_t remembered_login_checksum() const;
    // The checksum a new login of this link sends.
    uint32_t login_checksum() const;
    // Change road: what waits to be sent goes out once the processor has told its state for the login.
    void send_waiting_changes();
    // Another device (chosen) becomes current: every change still waiting to be sent, of the live preset
    // and of the device-wide settings, belongs to the one left (null: none was selected) and is dropped;
    // the skin log says how many.
    void drop_waiting_changes(const tcDeviceEntry* leaving, const tcString& chosen);
    // Another device was chosen: the surface goes back to the start-up look (every live value and
    // device-wide setting at its default) instead of showing the previous processor's values as the new
    // one's.
    void show_start_up_values();
    // Every device-wide setting, live value and the live preset's record the surface shows is read on
    // this link.
    bool surface_read() const;
    // On line, the link display says "Reading.." while something the surface shows is not read on this
    // link (or is being answered anew), and "Online" once it is; run whenever the reading changes.
    void show_online_status();

    // Answers that did not come: the watch runs when the next bound runs out.
    void arm_answer_watch();
    // A read whose first wait ran out goes out once more, while on line.
    void ask_anew(tcWaitKind what);

    // Timers and meters: the link came on line (the meter record kept from before is dropped) or left it
    // (the meters show no signal).
    void meters_follow_link(bool online);

    // Skin loading.
    void connect_pages();
    void restore_status();
    // What the user did with the Presets page's tree is kept before the pages go, and given to the tree of
    // the pages made anew.
    void keep_preset_tree_marks();
    void carry_preset_tree_marks();
    void reload_after_failed_choice();
    // After the configured or chosen skin failed to load.
    void load_fallback_skin();

    tsProgramContext m_context;
    tcProgramObjects m_objects;
    // What the Presets page's tree lists and takes presets through (made with the first page context).
    std::shared_ptr<tsPresetContext> m_page_presets;
    tcSkinLog m_skin_log;
    // Kept from the Presets page's tree of the last pages that had one.
    std::optional<tsPresetTreeMarks> m_preset_tree_marks;
    tcFileNotices m_file_notices;
    tcDeviceRecords m_records;
    tcReadState m_read_state;
    tcMainLinkHooks m_link_hooks;
    std::unique_ptr<tcApIface> m_iface;

    QString m_skin_name = QStringLiteral("default");
    bool m_skin_packed = true;
    std::atomic<bool> m_tcp_meters{false};
    bool m_online_mode = false;
    int m_link_state = LINK_NEVER;
    // Counts protocol objects, so a login typed for one link is never sent on another.
    unsigned m_iface_serial = 0;
    // A password typed in the login dialog: the later logins of the same protocol object send it (a new
    // connection after a loss or an unanswered login must not ask for it again), as long as the device
    // still remembers the checksum it remembered then.
    struct tsTypedLogin {
        bool set = false;
        uint32_t checksum = 0;
        uint32_t instead_of = 0;
        // It went on a login of this link since it was typed: a rejection then is its own, and asks again.
        bool tried = false;
    } m_typed_login;
    // Runs while a login waits for the processor's verdict.
    tcLoginWait* m_login_wait = nullptr;
    // The processor is slow to answer the login, not absent: a login of this link was given up for want of
    // a verdict, and since then the program did not go on line, no connection was lost or could not be made
    // otherwise, and the user made no new link. The display keeps saying so through the connections made
    // anew for the next logins, not "Trying..", "Pending" or "Offline" in turn.
    bool m_login_slow = false;
    // The end of the connection reported next is the one the program made to give a login up.
    bool m_login_dropped = false;
    // Runs when the next wait for an answer runs out (single shot).
    QTimer* m_answer_timer = nullptr;
    bool m_login_dialog_open = false;
    bool m_login_cancelled = false;
    // The program leaves the link itself (off line, another device): writes it loses are told as left.
    bool m_leaving_link = false;
    // Writes lost with links, each batch with how its link ended, until told.
    std::vector<std::pair<std::vector<tsLapsedWait>, int>> m_lost_writes;

    QString m_connection_text;
    QString m_device_text;
    QString m_preset_text;
    int m_connection_state = 0;
    int m_device_state = 0;
    int m_preset_state = 0;

    QMenu* m_context_menu = nullptr;
    // The front-panel loader found beside the executable at start-up; empty when there was none.
    QString m_front_panel_loader;
    QTimer* m_meter_timer = nullptr;
    QTimer* m_animate_timer = nullptr;
    QTimer* m_ping_timer = nullptr;
    QTimer* m_checksum_timer = nullptr;

    bool m_started = false;
    bool m_shut_down = false;
};
