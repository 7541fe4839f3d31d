// The event scheduler: the processor's weekly and long-term preset rotation, read when the dialog opens,
// edited in its two lists and sent back whole, in pages, on "Okay".
#pragma once

#include <QDateTime>
#include <QDialog>
#include <cstdint>
#include <functional>
#include <vector>

#include "app/ap_event.h"
#include "ui/link_refusal.h"

class QCheckBox;
class QLabel;
class QTreeWidget;
class QTreeWidgetItem;
class PSET_SUM_TABLE;
class tcApIface;
class tcDeviceRecords;
class tcDialogRunner;
class tcIniFile;
class tcMessageBoxRunner;
class tcReadState;
class QPushButton;
class QTimer;

// The most events the processor keeps.
constexpr int EVENT_SCHEDULE_MAX = 1000;

// Every member may be empty: what it would serve is then treated as absent.
struct tsEventSchedulerContext {
    tcDeviceRecords* records = nullptr;  // the event table and the device clock, with their signals
    // What has been read from the processor on this link: the schedule is shown, edited and uploaded, and
    // the clock shown, only once read. Null: nothing is.
    tcReadState* read_state = nullptr;
    PSET_SUM_TABLE* presets = nullptr;  // the names in the preset column and boxes
    tcIniFile* main_ini = nullptr;      // [OPTIONS] TIME24HOUR
    // The current protocol object, or null while there is none; asked afresh at every use.
    std::function<tcApIface*()> iface;
    // True while the main window is on line (its link state 3, the login of the connection accepted) with
    // the on-line mode on. The schedule is asked for only then: before its login the processor drops it.
    std::function<bool()> online;
    // True while the link waits for the processor to answer its login: refusals say so rather than that
    // the program is off line. Empty: never.
    std::function<bool()> login_unanswered;
    // Connects went_online, for the receiver's life, to the report that the link went on line; a schedule
    // still awaited is then asked for at once. Empty: it is asked for at the next tick.
    std::function<void(QObject* receiver, const std::function<void()>& went_online)> follow_online;
    tcMessageBoxRunner* boxes = nullptr;  // null: the toolkit's own
    tcDialogRunner* dialogs = nullptr;    // runs the event and time dialogs; null: the toolkit's modal loop
    // This PC's clock: today's date for a new long-term event, the time dialog's clock and the age of the
    // processor's clock. Empty: the system clock.
    std::function<QDateTime()> now;
    // Every tick the clock line is renewed, and a request for the schedule that could not go out yet (not
    // on line) goes. A request on its way is not asked again: the record of what the program waits for
    // asks once anew when its answer does not come in time.
    int tick_ms = 1000;
};

// The schedule shown is always one the processor sent on this link, or the user's edits of one: until the
// processor's reply comes the lists are empty and locked, a note says the schedule is being read (or that
// the processor did not answer), Okay and the edit buttons are disabled. Once shown, a list that comes
// later does not replace it; a new link does, as long as nothing was edited (edits stay, and are what Okay
// sends).
class tcEventScheduler : public QDialog {
    Q_OBJECT
  public:
    // Asks the processor for its schedule when there is a protocol object.
    tcEventScheduler(QWidget* parent, const tsEventSchedulerContext& context);
    ~tcEventScheduler() override;

    // Every event of the dialog in the order they are sent: the shown weekly items as listed, the weekly
    // events the day filter hides in the order they were put there, the long-term items as listed.
    int event_count() const;
    tsAPEvent event_at(int index) const;
    int hidden_week_count() const { return static_cast<int>(m_hidden.size()); }
    // The lists hold a schedule the processor sent (and the user's edits of it).
    bool schedule_shown() const { return m_shown; }
    bool edited() const { return m_edited; }

    bool hour24() const { return m_hour24; }
    // Bit 0 Sunday to bit 6 Saturday; 127 shows every day.
    int day_filter() const { return m_day_filter; }
    void set_day_filter(int mask);

  public slots:
    // Shows the records' event table in the lists.
    void slot_update_events();
    void slot_update_ap_time();
    // The clock line renewed, and the schedule asked for again while it has not come.
    void slot_tick();

    void on_btnWeekAdd_clicked();
    void on_btnWeekEdit_clicked();
    void on_btnWeekDelete_clicked();
    void on_btnLongAdd_clicked();
    void on_btnLongEdit_clicked();
    void on_btnLongDelete_clicked();
    void on_check24Hour_stateChanged(int state);
    void on_btnTimeSet_clicked();

    // Sends the schedule and closes; stays open when the schedule could not be sent whole or the user
    // declined to cut it to 1000 events.
    void accept() override;

  private:
    void build_form();
    // The processor's state on this link: a schedule read (shown when none is), or everything forgotten (a
    // new link: an unedited schedule is read anew).
    void slot_state_read(int kind);
    void slot_state_forgotten();
    // Empty locked lists, the note shown, and the schedule asked for.
    void wait_for_schedule();
    // Sends the request when on line; otherwise it waits for going on line or the next tick.
    void ask_for_schedule();
    void show_schedule_state();
    // An edit made: the schedule shown is the user's from now on.
    void note_edit();
    // How the link stands, with what was read on it: every refusal of the dialog says why from it.
    tsLinkView current_link() const;
    // Until the processor's schedule is shown: the refusal, and true.
    bool refuse_unread();
    // Runs an event dialog, which starts from this reading of the processor's state (the events shown, the
    // preset list): its answer, or EVENT_DIALOG_RENEWED when the link was lost or made anew while it was
    // open. Then an OK is refused with the link-renewed notice, and a schedule left unedited is read anew,
    // as it is when no dialog is open.
    int run_event_dialog(QDialog* dialog);
    static constexpr int EVENT_DIALOG_RENEWED = -1;
    uint32_t reading() const;
    void add_week_event(const tsAPEvent& event);
    // Gives the item the event, forced to the list's kind, with its texts.
    void set_item(QTreeWidgetItem* item, tsAPEvent event, int kind);
    void apply_day_filter();
    void refresh_texts();
    QTreeWidgetItem* first_selected(QTreeWidget* list) const;
    void edit_selected(QTreeWidget* list, bool weekly);
    QDate today() const;
    // The preset table for names and choices, when it has been read on this link; else none, and slots
    // show by number only.
    const PSET_SUM_TABLE* read_presets() const;
    tcApIface* current_iface() const;
    bool send_events();
    bool send_pages(tcApIface* iface, int count);
    // The schedule could not be sent.
    void refuse_offline();

    tsEventSchedulerContext m_context;
    int m_generation = 0;    // counts the schedules shown; an edit in progress notices a new one
    bool m_shown = false;    // the lists hold a schedule the processor sent
    bool m_edited = false;   // the user changed them
    int m_dialogs_open = 0;  // event dialogs running: an edit in progress
    bool m_asked = false;    // a request for the schedule awaited went out
    bool m_hour24 = false;
    int m_day_filter = 127;
    std::vector<tsAPEvent> m_hidden;  // weekly events the day filter hides
    QTreeWidget* m_week;
    QTreeWidget* m_long;
    QLabel* m_clock;
    QLabel* m_schedule_state;
    QCheckBox* m_check24;
    QPushButton* m_okay = nullptr;
    std::vector<QPushButton*> m_edit_buttons;
    QTimer* m_tick;
};

// The "Event Scheduler..." action once the on-line check has passed and a device is selected: builds the
// scheduler and runs it. Answers its result.
int run_event_scheduler(QWidget* parent, const tsEventSchedulerContext& context);
