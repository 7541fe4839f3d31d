/*
 * Shows the processor's event schedule in a weekly and a long-term list, lets the user change it
 * there, and sends the whole of it back on Okay. wait_for_schedule() empties the lists and asks
 * for the events; slot_state_read() has them filled once the reply is on record, and until then
 * m_shown keeps lists and buttons disabled. Items carry their event as data, and weekly events
 * outside the day filter wait in m_hidden, which the upload includes. m_edited and m_dialogs_open
 * keep a lost link from clearing work in progress.
 */
#include "app/event_scheduler.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdint>
#include <memory>

#include "app/device_clock.h"
#include "app/device_records.h"
#include "app/event_long_dlg.h"
#include "app/event_texts.h"
#include "app/event_week_dlg.h"
#include "core/base/tc_ini_file.h"
#include "core/link/ap_iface.h"
#include "core/link/read_state.h"
#include "core/link/wire_codec.h"
#include "ui/dialog_form.h"
#include "ui/dialog_runner.h"
#include "ui/fonts.h"
#include "ui/message_box_runner.h"
#include "ui/unread_notice.h"

namespace {

// The event itself, kept on column 0. The visible texts are made from it and are not read back.
constexpr int EVENT_ROLE = Qt::UserRole;
constexpr int SORT_ROLE = Qt::UserRole + 1;

enum { COLUMN_WHEN, COLUMN_TIME, COLUMN_PRESET };

const char* const SCHEDULER_ACTION = "Event Scheduler";
const char* const READING_SCHEDULE_TEXT = "Reading the schedule from the KR770HD...";
const char* const SCHEDULE_UNANSWERED_TEXT = "The KR770HD did not answer the request for its schedule.";

const char* const DAYS_TOOLTIP =
    "Sun______\n_Mon_____\n__Tue____\n___Wed___\n____Thu__\n_____Fri_\n______Sat\n";

// One button of the day filter. The mask has bit 0 for Sunday up to bit 6 for Saturday, so all
// seven days give 127.
struct tsDayRadio {
    const char* name;
    const char* text;
    int mask;
};
const tsDayRadio DAY_RADIOS[] = {{"radioButton_ALL", "All", 127}, {"radioButton_SUN", "S", 1},
                                 {"radioButton_MON", "M", 2},     {"radioButton_TUE", "T", 4},
                                 {"radioButton_WED", "W", 8},     {"radioButton_THU", "T", 16},
                                 {"radioButton_FRI", "F", 32},    {"radioButton_SAT", "S", 64}};

// Sorts a column by the number kept under SORT_ROLE where there is one (times, dates, presets), so that
// "02:05:09 pm" follows "11:00:00 am"; by the text otherwise.
class tcEventItem : public QTreeWidgetItem {
  public:
    bool operator<(const QTreeWidgetItem& other) const override {
        // An item outside a tree has no sort column, so column 0 stands in. Both sides need a key
        // for the numeric comparison; the weekly day column gets none and falls back to its text.
        const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
        const QVariant mine = data(column, SORT_ROLE);
        const QVariant theirs = other.data(column, SORT_ROLE);
        if (mine.isValid() && theirs.isValid()) return mine.toLongLong() < theirs.toLongLong();
        return QTreeWidgetItem::operator<(other);
    }
};

// Returns a copy, which stays usable after the item is deleted.
tsAPEvent item_event(const QTreeWidgetItem* item) { return item->data(0, EVENT_ROLE).value<tsAPEvent>(); }

// The rows get a little air: the day column's underscores sit below the monospaced face's baseline.
void show_texts(QTreeWidgetItem* item, const tsEventTexts& texts, const QTreeWidget* list) {
    item->setText(COLUMN_WHEN, texts.when);
    item->setText(COLUMN_TIME, texts.time);
    item->setText(COLUMN_PRESET, texts.preset);
    item->setSizeHint(COLUMN_WHEN, QSize(0, list->fontMetrics().height() + 4));
}

// Packs a time into one number that grows with the time of day. 64 is more than any valid minute
// or second, so the parts do not run into each other: 14:05:09 gives (14 * 64 + 5) * 64 + 9 =
// 57673.
int time_key(int hour, int minute, int second) { return (hour * 64 + minute) * 64 + second; }

// What the time, date and preset columns sort by; the day column sorts by its text, in which a day's letter
// comes before "_", so Sunday events lead.
void set_sort_keys(QTreeWidgetItem* item, const tsAPEvent& event) {
    int time = 0;
    if (event.kind() == AP_EVENT_WEEKLY) {
        const tsAPWeekEvent f = tsAPWeekEvent::from(event);
        time = time_key(f.hour, f.minute, f.second);
    } else {
        const tsAPLongEvent f = tsAPLongEvent::from(event);
        time = time_key(f.hour, f.minute, f.second);
        // Date first, then time of day. Months are 32 apart, so 31 January gives 63 and 1 February
        // 65; the factor 64 * 64 * 64 = 262144 lies above the largest valid time key, 98043 for
        // 23:59:59, so the time only orders events of the same day.
        item->setData(COLUMN_WHEN, SORT_ROLE, (f.month * 32 + f.day) * 64 * 64 * 64 + time);
    }
    item->setData(COLUMN_TIME, SORT_ROLE, time);
    // By slot number, whatever text the column shows.
    item->setData(COLUMN_PRESET, SORT_ROLE, static_cast<int>(event.preset));
}

QPushButton* make_button(const char* name, const char* text, QWidget* parent) {
    auto* button = with_object_name(new QPushButton(QString::fromLatin1(text), parent), name);
    // Push buttons in a dialog are auto-default unless told otherwise, and Return could then press
    // one of them, such as Delete.
    button->setAutoDefault(false);
    return button;
}

QLabel* make_title(const char* name, const char* text, QWidget* parent) {
    auto* label = with_object_name(new QLabel(QString::fromLatin1(text), parent), name);
    label->setFont(make_font(QStringLiteral("MS Shell Dlg"), 8, 75));
    // At most 100 pixels, unless this machine's face needs more for the whole title.
    label->setMaximumWidth(std::max(100, label->sizeHint().width()));
    return label;
}

QTreeWidget* make_list(const char* name, const char* first_column, QWidget* parent) {
    auto* list = with_object_name(new QTreeWidget(parent), name);
    list->setColumnCount(3);
    list->setHeaderLabels(
        {QString::fromLatin1(first_column), QStringLiteral("Time"), QStringLiteral("Preset")});
    list->setFont(make_font(QStringLiteral("Lucida Console"), 9));
    list->setAlternatingRowColors(true);
    // With several rows selected, Edit opens one dialog after another, Delete removes them all,
    // and Add starts from the first.
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setRootIsDecorated(false);
    // The tree may then measure one row for all, which holds because show_texts() gives the rows
    // of a list the same height.
    list->setUniformRowHeights(true);
    list->setColumnWidth(COLUMN_WHEN, 90);
    list->setColumnWidth(COLUMN_TIME, 110);
    // The processor's order stands until the user clicks a column; from then on the list keeps itself
    // sorted by the column the user chose.
    list->header()->setSectionsClickable(true);
    // Acts on the first click only. Once sorting is enabled Qt sorts on each click by itself, and
    // another sortByColumn() here would force ascending order when the user wants to turn it
    // round.
    QObject::connect(list->header(), &QHeaderView::sectionClicked, list, [list](int column) {
        if (list->isSortingEnabled()) return;
        list->setSortingEnabled(true);
        list->sortByColumn(column, Qt::AscendingOrder);
    });
    return list;
}

// The items of a list, or only the selected ones, in list order.
std::vector<QTreeWidgetItem*> items_of(const QTreeWidget* list, bool selected_only) {
    // A snapshot of pointers still owned by the tree. Callers delete items or change their sort
    // keys while walking it, and either would shift the rows under a walk by index.
    std::vector<QTreeWidgetItem*> items;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = list->topLevelItem(i);
        if (!selected_only || item->isSelected()) items.push_back(item);
    }
    return items;
}

}  // namespace

// The order of the steps matters: the hour setting is read before build_form() shows it in the
// check box, the signals are connected before the request goes out, and wait_for_schedule() comes
// last because it works on the lists and buttons that build_form() makes.
tcEventScheduler::tcEventScheduler(QWidget* parent, const tsEventSchedulerContext& context)
    : QDialog(parent), m_context(context) {
    register_event_types();
    if (m_context.main_ini) m_hour24 = m_context.main_ini->read_bool("OPTIONS", "TIME24HOUR", false);
    build_form();

    if (m_context.records)
        connect(m_context.records, &tcDeviceRecords::sig_ap_clock, this,
                &tcEventScheduler::slot_update_ap_time);
    // The schedule is taken when the processor's reply is complete, as the record of what was read says.
    if (m_context.read_state) {
        connect(m_context.read_state, &tcReadState::sig_read, this, &tcEventScheduler::slot_state_read);
        connect(m_context.read_state, &tcReadState::sig_forgotten, this,
                &tcEventScheduler::slot_state_forgotten);
        connect(m_context.read_state, &tcReadState::sig_lapsed, this, [this](int kind) {
            if (kind == READ_EVENTS) show_schedule_state();
        });
    }
    if (m_context.follow_online)
        m_context.follow_online(this, [this] {
            // With a schedule on screen nothing is asked for, since the reply would be ignored
            // anyway; slot_state_forgotten() decides whether a shown schedule gives way to a new
            // one.
            if (!m_shown) ask_for_schedule();
        });
    m_tick = new QTimer(this);
    connect(m_tick, &QTimer::timeout, this, &tcEventScheduler::slot_tick);
    // At least 1 ms, because a QTimer with an interval of 0 fires on every turn of the event loop.
    m_tick->start(std::max(1, m_context.tick_ms));

    // Fills the clock line now instead of one tick later.
    slot_update_ap_time();
    wait_for_schedule();
}

tcEventScheduler::~tcEventScheduler() {
    // Nobody waits for the schedule once the scheduler is gone: it is neither asked anew nor told missing.
    if (m_context.read_state) m_context.read_state->drop_waits(WAIT_SCHEDULE);
}

// Builds the widgets and connects them by hand. Expects m_hour24 and m_day_filter to hold their
// starting values, and sets the widget members that the other methods use without a check.
void tcEventScheduler::build_form() {
    setWindowTitle(QStringLiteral("Event Scheduler"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setWindowIcon(QApplication::windowIcon());

    auto* splitter = with_object_name(new QSplitter(Qt::Vertical, this), "splitter");

    auto* upper = with_object_name(new QWidget(splitter), "layoutWeek");
    auto* view_row = new QHBoxLayout();
    view_row->addWidget(make_title("labelWeek", "Weekly Rotation:", upper));
    view_row->addStretch(1);
    view_row->addWidget(with_object_name(new QLabel(QStringLiteral("View:"), upper), "labelView"));
    for (const tsDayRadio& r : DAY_RADIOS) {
        auto* radio = with_object_name(new QRadioButton(QString::fromLatin1(r.text), upper), r.name);
        radio->setChecked(r.mask == m_day_filter);
        const int mask = r.mask;
        // clicked comes from the user and not from setChecked(), so marking the starting button
        // above does not run the filter while m_week is still to be made.
        connect(radio, &QRadioButton::clicked, this, [this, mask] { set_day_filter(mask); });
        view_row->addWidget(radio);
    }
    m_week = make_list("treeWeek", "Day(s)", upper);
    m_week->headerItem()->setToolTip(COLUMN_WHEN, QString::fromLatin1(DAYS_TOOLTIP));
    auto* week_add = make_button("btnWeekAdd", "Add...", upper);
    auto* week_edit = make_button("btnWeekEdit", "Edit...", upper);
    auto* week_delete = make_button("btnWeekDelete", "Delete", upper);
    auto* week_buttons = new QVBoxLayout();
    week_buttons->addWidget(week_add);
    week_buttons->addWidget(week_edit);
    week_buttons->addWidget(week_delete);
    week_buttons->addStretch(1);
    auto* week_row = new QHBoxLayout();
    week_row->addWidget(m_week, 1);
    week_row->addLayout(week_buttons);
    auto* upper_layout = new QVBoxLayout(upper);
    upper_layout->setContentsMargins(0, 0, 0, 0);
    upper_layout->addLayout(view_row);
    upper_layout->addLayout(week_row);

    auto* lower = with_object_name(new QWidget(splitter), "layoutLong");
    m_long = make_list("treeLong", "Date", lower);
    auto* long_add = make_button("btnLongAdd", "Add...", lower);
    auto* long_edit = make_button("btnLongEdit", "Edit...", lower);
    auto* long_delete = make_button("btnLongDelete", "Delete", lower);
    auto* long_buttons = new QVBoxLayout();
    long_buttons->addWidget(long_add);
    long_buttons->addWidget(long_edit);
    long_buttons->addWidget(long_delete);
    long_buttons->addStretch(1);
    auto* long_row = new QHBoxLayout();
    long_row->addWidget(m_long, 1);
    long_row->addLayout(long_buttons);
    auto* lower_layout = new QVBoxLayout(lower);
    lower_layout->setContentsMargins(0, 0, 0, 0);
    lower_layout->addWidget(make_title("labelLong", "Long Term Rotation:", lower));
    lower_layout->addLayout(long_row);

    m_schedule_state =
        with_object_name(new QLabel(QString::fromLatin1(READING_SCHEDULE_TEXT), this), "labelScheduleState");
    m_schedule_state->setTextFormat(Qt::PlainText);
    m_clock = with_object_name(new QLabel(this), "labelTime");
    m_clock->setTextFormat(Qt::PlainText);
    m_check24 = with_object_name(new QCheckBox(QStringLiteral("24 Hour Time"), this), "check24Hour");
    // Set before stateChanged is connected further down, so showing the stored setting does not
    // write it back or refresh lists that are not filled yet.
    m_check24->setChecked(m_hour24);
    auto* time_set = make_button("btnTimeSet", "Set Time...", this);
    time_set->setToolTip(QStringLiteral("Set the hardware clock."));
    auto* okay = make_button("pushButton_5", "Okay", this);
    m_okay = okay;
    // The buttons that act on the lists, switched together by show_schedule_state(). Cancel, Set
    // Time and the 24-hour box are left out because they work without a schedule.
    m_edit_buttons = {week_add, week_edit, week_delete, long_add, long_edit, long_delete};
    okay->setToolTip(QStringLiteral("Save changes and close theis window."));
    auto* cancel = make_button("pushCancel", "Cancel", this);
    auto* bottom = new QHBoxLayout();
    bottom->addWidget(m_check24);
    bottom->addWidget(time_set);
    bottom->addStretch(1);
    bottom->addWidget(okay);
    bottom->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter, 1);
    layout->addWidget(m_schedule_state);
    layout->addWidget(m_clock);
    layout->addLayout(bottom);

    connect(week_add, &QPushButton::clicked, this, &tcEventScheduler::on_btnWeekAdd_clicked);
    connect(week_edit, &QPushButton::clicked, this, &tcEventScheduler::on_btnWeekEdit_clicked);
    connect(week_delete, &QPushButton::clicked, this, &tcEventScheduler::on_btnWeekDelete_clicked);
    connect(long_add, &QPushButton::clicked, this, &tcEventScheduler::on_btnLongAdd_clicked);
    connect(long_edit, &QPushButton::clicked, this, &tcEventScheduler::on_btnLongEdit_clicked);
    connect(long_delete, &QPushButton::clicked, this, &tcEventScheduler::on_btnLongDelete_clicked);
    connect(m_check24, &QCheckBox::stateChanged, this, &tcEventScheduler::on_check24Hour_stateChanged);
    connect(time_set, &QPushButton::clicked, this, &tcEventScheduler::on_btnTimeSet_clicked);
    connect(okay, &QPushButton::clicked, this, &tcEventScheduler::accept);
    connect(cancel, &QPushButton::clicked, this, &tcEventScheduler::reject);

    resize(485, 389);
}

// Asks the context each time instead of keeping the pointer. The result can be null, so callers
// that send through it check first.
tcApIface* tcEventScheduler::current_iface() const { return m_context.iface ? m_context.iface() : nullptr; }

QDate tcEventScheduler::today() const {
    // The context's clock, where there is one, also sets the day on which a new long-term event
    // starts.
    return (m_context.now ? m_context.now() : QDateTime::currentDateTime()).date();
}

// ---------------------------------------------------------------------------------------------------------
// Items

const PSET_SUM_TABLE* tcEventScheduler::read_presets() const {
    // Null unless the read record says that the preset table has arrived. The event dialogs then
    // offer every slot by number instead of trusting a table that may not be filled.
    return m_context.read_state && m_context.read_state->is_read(READ_PRESET_TABLE) ? m_context.presets
                                                                                    : nullptr;
}

// Events enter an item only through here, so that its data, texts and sort keys agree. The kind is
// forced to that of the list, whatever the event passed in says.
void tcEventScheduler::set_item(QTreeWidgetItem* item, tsAPEvent event, int kind) {
    event.set_kind(kind);
    item->setData(0, EVENT_ROLE, QVariant::fromValue(event));
    show_texts(item, event_texts(event, m_hour24, read_presets()), kind == AP_EVENT_WEEKLY ? m_week : m_long);
    // In a list that keeps itself sorted, new keys can move the row, so callers hold on to items
    // and not to row numbers.
    set_sort_keys(item, event);
}

void tcEventScheduler::add_week_event(const tsAPEvent& event) {
    const tsAPWeekEvent f = tsAPWeekEvent::from(event);
    // One shared day is enough to be shown. Under the Monday filter (2), an event for Sunday and
    // Monday (3) gives 3 & 2 = 2 and is listed, while one for Sunday alone (1) gives 0 and goes to
    // m_hidden, where it still counts for the upload.
    if ((f.days & m_day_filter) == 0) {
        tsAPEvent hidden = event;
        hidden.set_kind(AP_EVENT_WEEKLY);
        m_hidden.push_back(hidden);
        return;
    }
    auto* item = new tcEventItem();
    set_item(item, event, AP_EVENT_WEEKLY);
    m_week->addTopLevelItem(item);
}

// ---------------------------------------------------------------------------------------------------------
// The schedule read from the processor

void tcEventScheduler::wait_for_schedule() {
    // Counted up when the lists are cleared for a new schedule, here and in slot_update_events(),
    // so that edit_selected() can tell that its item pointers are dead.
    ++m_generation;
    m_shown = false;
    m_edited = false;
    m_week->clear();
    m_long->clear();
    m_hidden.clear();
    // Only the reply to this request counts: an event table kept from before may be another link's, or
    // older than an upload since.
    if (m_context.read_state) m_context.read_state->forget(READ_EVENTS);
    // Cleared before asking: if the request cannot go out now, slot_tick() sees the false value
    // and tries again.
    m_asked = false;
    show_schedule_state();
    ask_for_schedule();
}

void tcEventScheduler::ask_for_schedule() {
    tcApIface* iface = current_iface();
    // When nothing can be sent, m_asked stays as it is. A context without an online function
    // counts as on line here, whereas send_events() refuses to upload without one.
    if (!iface || (m_context.online && !m_context.online())) return;
    // One request: the record of what the program waits for asks once anew when its answer does not come
    // in time. A request asked again before the first is answered would only bring the schedule twice.
    m_asked = iface->tx_events_req() >= 0;
    // A note that the processor did not answer belongs to an earlier request: this one is on its way.
    show_schedule_state();
}

void tcEventScheduler::show_schedule_state() {
    // Brings the note, the lists and the buttons in line with m_shown and the read record, so it
    // has to be called after either of them changes.
    const bool unanswered = m_context.read_state && m_context.read_state->is_lapsed(READ_EVENTS);
    m_schedule_state->setText(
        QString::fromLatin1(unanswered ? SCHEDULE_UNANSWERED_TEXT : READING_SCHEDULE_TEXT));
    m_schedule_state->setVisible(!m_shown);
    m_week->setEnabled(m_shown);
    m_long->setEnabled(m_shown);
    for (QPushButton* button : m_edit_buttons) button->setEnabled(m_shown);
    // Okay sends what the lists hold, and before the reply that is nothing, so it waits like the
    // edit buttons. Cancel stays usable throughout.
    if (m_okay) m_okay->setEnabled(m_shown);
}

void tcEventScheduler::slot_state_read(int kind) {
    if (kind == READ_CLOCK) slot_update_ap_time();
    // The preset column names presets only once the table is read.
    if (kind == READ_PRESET_TABLE && m_shown) refresh_texts();
    // A further event reply is ignored while a schedule is shown, so it cannot wipe the user's
    // changes. The record is asked as well as the signal, because the table may have been
    // forgotten by the time a queued signal is delivered.
    if (kind != READ_EVENTS || m_shown || !m_context.read_state ||
        !m_context.read_state->is_read(READ_EVENTS))
        return;
    slot_update_events();
}

void tcEventScheduler::slot_state_forgotten() {
    // The line falls back to its unread text once the clock is no longer on record as read.
    slot_update_ap_time();
    // What is shown came on a link that is gone. Unedited, it is read anew on the next one; edited (or an
    // edit under way), it stays: every event in it came from this processor or from the user.
    if (m_shown && !m_edited && m_dialogs_open == 0) wait_for_schedule();
}

void tcEventScheduler::slot_tick() {
    // Drawn on every tick, since a reading turns old by the passing of time alone, without any
    // signal.
    slot_update_ap_time();
    if (m_shown) return;
    // A request that could not go out yet (not on line) goes now.
    if (!m_asked) ask_for_schedule();
}

// Once this is set, a lost link no longer clears the lists. Only wait_for_schedule() resets it.
void tcEventScheduler::note_edit() { m_edited = true; }

// Returns true when the action has to stop, after telling the user why. The slots that change or
// send the schedule call it first, so they hold to the rule even when they are reached without
// their button, which is disabled at that time.
bool tcEventScheduler::refuse_unread() {
    if (m_shown) return false;
    const QString action = QString::fromLatin1(SCHEDULER_ACTION);
    const tsLinkView link = current_link();
    // Read but not shown yet (its queued notice still on its way): the lists are still empty all the same.
    if (link_read_or_tell(link, {READ_EVENTS}, m_context.boxes, this, action))
        tell_link_refusal(link, QString::fromLatin1(NOT_READ_FORMAT).arg(tcReadState::kind_text(READ_EVENTS)),
                          m_context.boxes, this, action);
    return true;
}

uint32_t tcEventScheduler::reading() const {
    // A number to compare before and after a dialog. Without a read record it is a constant 0, so
    // no change of link is ever seen.
    return m_context.read_state ? m_context.read_state->epoch() : 0;
}

// Runs an add or edit dialog and returns its result, or EVENT_DIALOG_RENEWED when the epoch
// changed while it was open. Callers touch the lists only on Accepted, so nothing chosen on the
// old link gets into them.
int tcEventScheduler::run_event_dialog(QDialog* dialog) {
    const uint32_t opened_on = reading();
    // Signals are still delivered while the dialog's own event loop runs. A count above zero keeps
    // slot_state_forgotten() from deleting the items that edit_selected() is working through.
    ++m_dialogs_open;
    const int result = dialog_runner_or_system(m_context.dialogs).exec(dialog);
    --m_dialogs_open;
    if (reading() == opened_on) return result;
    // The event it was opened on, and the presets it offered, were those the processor told on a link that
    // is gone: an event made from them could name another preset, or undo a change made meanwhile.
    if (result == QDialog::Accepted)
        tell_link_renewed(m_context.boxes, this, QString::fromLatin1(SCHEDULER_ACTION));
    // The new link's forgetting waited for the dialog; nothing was edited in it.
    if (m_dialogs_open == 0 && m_shown && !m_edited) wait_for_schedule();
    return EVENT_DIALOG_RENEWED;
}

void tcEventScheduler::slot_update_events() {
    ++m_generation;
    m_week->clear();
    m_long->clear();
    m_hidden.clear();
    // Set even when no event follows: an empty schedule that was read is still a schedule, and the
    // user may add to it and send it.
    m_shown = true;
    show_schedule_state();
    if (!m_context.records) return;
    const int count = m_context.records->event_count();
    for (int i = 0; i < count; ++i) {
        const tsAPEvent event = m_context.records->get_event(i);
        if (event.kind() == AP_EVENT_WEEKLY) {
            add_week_event(event);
        } else if (event.kind() == AP_EVENT_LONG_TERM) {
            auto* item = new tcEventItem();
            set_item(item, event, AP_EVENT_LONG_TERM);
            m_long->addTopLevelItem(item);
        }
    }
}

void tcEventScheduler::slot_update_ap_time() {
    // Without a reading on record the line says so, instead of showing whatever clock value the
    // records happen to hold.
    if (!m_context.records || !m_context.read_state || !m_context.read_state->is_read(READ_CLOCK)) {
        m_clock->setText(device_clock_unread_line());
        return;
    }
    const tsDeviceClock clock = m_context.records->device_clock();
    const QDateTime taken = m_context.records->clock_taken_at();
    const QDateTime now = m_context.now ? m_context.now() : QDateTime::currentDateTime();
    // How long ago the clock was read. A reading without a valid time of its own counts as fresh,
    // with age 0; from DEVICE_CLOCK_OLD_MS on, the other form of the line is used, which takes the
    // age as well.
    const qint64 age = taken.isValid() ? taken.msecsTo(now) : 0;
    m_clock->setText(age >= DEVICE_CLOCK_OLD_MS ? device_clock_old_line(clock, m_hour24, age)
                                                : device_clock_line(clock, m_hour24));
}

void tcEventScheduler::set_day_filter(int mask) {
    // Keeps the seven day bits and drops anything above Saturday's.
    m_day_filter = mask & 127;
    apply_day_filter();
}

void tcEventScheduler::apply_day_filter() {
    // The events are copied out first, because clear() deletes the items that hold them. Then
    // add_week_event() deals each one out again, to the list or to m_hidden, so none is lost when
    // the filter changes.
    std::vector<tsAPEvent> events;
    for (QTreeWidgetItem* item : items_of(m_week, false)) events.push_back(item_event(item));
    events.insert(events.end(), m_hidden.begin(), m_hidden.end());
    m_week->clear();
    m_hidden.clear();
    for (const tsAPEvent& event : events) add_week_event(event);
}

void tcEventScheduler::refresh_texts() {
    // Putting each event through set_item() again makes its texts anew from m_hour24 and the
    // preset table. Events in m_hidden have no texts and get theirs when a filter shows them.
    for (QTreeWidgetItem* item : items_of(m_week, false)) set_item(item, item_event(item), AP_EVENT_WEEKLY);
    for (QTreeWidgetItem* item : items_of(m_long, false))
        set_item(item, item_event(item), AP_EVENT_LONG_TERM);
    slot_update_ap_time();
}

QTreeWidgetItem* tcEventScheduler::first_selected(QTreeWidget* list) const {
    // First in list order, not the one clicked first; null when nothing is selected.
    const std::vector<QTreeWidgetItem*> items = items_of(list, true);
    return items.empty() ? nullptr : items.front();
}

// ---------------------------------------------------------------------------------------------------------
// Buttons

void tcEventScheduler::on_btnWeekAdd_clicked() {
    if (refuse_unread()) return;
    const QTreeWidgetItem* from = first_selected(m_week);
    // A selected event is the pattern for the new one. It is copied, so the dialog does not depend
    // on the item; with no selection the dialog gets null and starts from its own defaults.
    const tsAPEvent start = from ? item_event(from) : tsAPEvent();
    tcEventWeekDlg dialog(this, from ? &start : nullptr, m_hour24, read_presets(), m_context.boxes);
    if (run_event_dialog(&dialog) != QDialog::Accepted) return;
    // Only an accepted dialog counts as an edit. After a cancelled one the schedule may still be
    // read anew on the next link.
    note_edit();
    // The new event lands in m_hidden, and not in the list, when none of its days passes the
    // current filter.
    add_week_event(dialog.event());
}

void tcEventScheduler::on_btnLongAdd_clicked() {
    if (refuse_unread()) return;
    const QTreeWidgetItem* from = first_selected(m_long);
    const tsAPEvent start = from ? item_event(from) : tsAPEvent();
    tcEventLongDlg dialog(this, from ? &start : nullptr, m_hour24, read_presets(), today(), m_context.boxes);
    if (run_event_dialog(&dialog) != QDialog::Accepted) return;
    note_edit();
    // The day filter does not apply to long-term events, so the item goes straight into its list.
    auto* item = new tcEventItem();
    set_item(item, dialog.event(), AP_EVENT_LONG_TERM);
    m_long->addTopLevelItem(item);
}

void tcEventScheduler::edit_selected(QTreeWidget* list, bool weekly) {
    if (refuse_unread()) return;
    const std::vector<QTreeWidgetItem*> items = items_of(list, true);
    // Taken before the first dialog opens. A different value later means that the pointers in
    // items dangle and must not be touched.
    const int generation = m_generation;
    for (QTreeWidgetItem* item : items) {
        const tsAPEvent start = item_event(item);
        std::unique_ptr<QDialog> dialog;
        if (weekly)
            dialog.reset(new tcEventWeekDlg(this, &start, m_hour24, read_presets(), m_context.boxes));
        else
            dialog.reset(
                new tcEventLongDlg(this, &start, m_hour24, read_presets(), today(), m_context.boxes));
        const int result = run_event_dialog(dialog.get());
        // A schedule that arrived while the dialog ran has replaced every item: the rest of the selection
        // is gone with them. After a link made anew, nothing more of the selection is edited either.
        if (generation != m_generation || result == EVENT_DIALOG_RENEWED) return;
        // Cancelling one dialog skips only that event; the next selected one still opens.
        if (result != QDialog::Accepted) continue;
        note_edit();
        // The item takes its new event in place, whatever its new days: the filter is applied again only
        // when the user picks one.
        if (weekly)
            set_item(item, static_cast<tcEventWeekDlg*>(dialog.get())->event(), AP_EVENT_WEEKLY);
        else
            set_item(item, static_cast<tcEventLongDlg*>(dialog.get())->event(), AP_EVENT_LONG_TERM);
    }
}

void tcEventScheduler::on_btnWeekEdit_clicked() { edit_selected(m_week, true); }

void tcEventScheduler::on_btnLongEdit_clicked() { edit_selected(m_long, false); }

void tcEventScheduler::on_btnWeekDelete_clicked() {
    if (refuse_unread()) return;
    // Only listed events can be selected, so weekly events hidden by the day filter are out of
    // reach of Delete.
    for (QTreeWidgetItem* item : items_of(m_week, true)) {
        note_edit();
        // Deleting an item also takes it out of its tree.
        delete item;
    }
}

void tcEventScheduler::on_btnLongDelete_clicked() {
    if (refuse_unread()) return;
    for (QTreeWidgetItem* item : items_of(m_long, true)) {
        // Noted inside the loop, so pressing Delete with nothing selected does not count as an
        // edit.
        note_edit();
        delete item;
    }
}

void tcEventScheduler::on_check24Hour_stateChanged(int state) {
    m_hour24 = state != Qt::Unchecked;
    // Stored at once and apart from the schedule, so the choice outlasts a Cancel.
    if (m_context.main_ini) m_context.main_ini->write_bool("OPTIONS", "TIME24HOUR", m_hour24);
    // The sort keys are made from the event's numbers, so a sorted list keeps its order when the
    // time format changes.
    refresh_texts();
}

void tcEventScheduler::on_btnTimeSet_clicked() {
    // There is no refuse_unread() here: setting the clock does not touch the schedule and may be
    // done while it is still awaited.
    tsTimeSetContext time;
    time.parent = this;
    time.dialogs = m_context.dialogs;
    time.dialog.now = m_context.now;
    time.dialog.boxes = m_context.boxes;
    time.online = m_context.online;
    time.login_unanswered = m_context.login_unanswered;
    time.read_state = m_context.read_state;
    // A guarded pointer, which turns null if the records are destroyed; latest_clock then gives a
    // default clock instead of reading through a dead pointer.
    QPointer<tcDeviceRecords> records(m_context.records);
    time.latest_clock = [records] { return records ? records->device_clock() : tsDeviceClock(); };
    const tsDeviceClock clock = m_context.records ? m_context.records->device_clock() : tsDeviceClock();
    // The interface is handed over as a function, so that it can be looked up when it is needed
    // and not only at the moment the button is pressed.
    run_time_set(
        clock, m_hour24, [this] { return current_iface(); }, time);
}

// ---------------------------------------------------------------------------------------------------------
// The upload

int tcEventScheduler::event_count() const {
    // Hidden weekly events count too, so the day filter is a matter of view and does not shorten
    // the upload.
    return m_week->topLevelItemCount() + static_cast<int>(m_hidden.size()) + m_long->topLevelItemCount();
}

// Maps one running index over the listed weekly events, the hidden ones and the long-term ones, in
// that order; event_count() has to cover the same three. With 3 listed, 2 hidden and 4 long-term,
// index 6 becomes 3 and then 1, the second long-term event. An index outside the range gives a
// default event.
tsAPEvent tcEventScheduler::event_at(int index) const {
    if (index < 0) return tsAPEvent();
    if (index < m_week->topLevelItemCount()) return item_event(m_week->topLevelItem(index));
    index -= m_week->topLevelItemCount();
    if (index < static_cast<int>(m_hidden.size())) return m_hidden[static_cast<size_t>(index)];
    index -= static_cast<int>(m_hidden.size());
    if (index < m_long->topLevelItemCount()) return item_event(m_long->topLevelItem(index));
    return tsAPEvent();
}

tsLinkView tcEventScheduler::current_link() const {
    // Put together on each call, so that a refusal describes the link as it is at that moment.
    return link_view(m_context.online, m_context.login_unanswered, m_context.read_state);
}

void tcEventScheduler::refuse_offline() {
    tell_not_sent(current_link(), m_context.boxes, this, QStringLiteral("Event Scheduler"));
}

bool tcEventScheduler::send_pages(tcApIface* iface, int count) {
    // An empty schedule goes out as page 1 of 1 without records. The loop below would run over
    // zero pages and send nothing, and deleting the last event would never be passed on.
    if (count == 0) return iface->tx_events(1, 1, nullptr, 0) >= 0;
    // Rounds up so that a partly filled last page counts: if a page held 10 events, 21 would need
    // (21 + 9) / 10 = 3 pages.
    const int pages = (count + EVENTS_PER_PAGE - 1) / EVENTS_PER_PAGE;
    uint8_t records[EVENTS_PER_PAGE * EVENT_RECORD_SIZE];
    for (int page = 0; page < pages; ++page) {
        const int first = page * EVENTS_PER_PAGE;
        // The last page carries only what is left: 1 event in the example of 21, as 21 - 20 is
        // less than 10.
        const int in_page = std::min(EVENTS_PER_PAGE, count - first);
        for (int i = 0; i < in_page; ++i) event_at(first + i).to_bytes(records + i * EVENT_RECORD_SIZE);
        // Pages are numbered from 1 in the message. The first one that cannot be sent ends the
        // upload, and send_events() reports the whole schedule as not sent.
        if (iface->tx_events(static_cast<uint16_t>(page + 1), static_cast<uint16_t>(pages), records,
                             in_page) < 0)
            return false;
    }
    return true;
}

bool tcEventScheduler::send_events() {
    // A schedule that did not reach the processor whole must not be reported as saved: the lists stay for
    // another try once the link is back.
    tcApIface* iface = current_iface();
    if (!iface || !(m_context.online && m_context.online())) {
        refuse_offline();
        return false;
    }
    int count = event_count();
    if (count > EVENT_SCHEDULE_MAX) {
        const QString text =
            QString::asprintf("You have entered more than the maximum allowed %d events.",
                              EVENT_SCHEDULE_MAX) +
            QStringLiteral("\nWould you like to send what will fit, and discard the remainder?");
        // No is the default button, so a hasty Return sends nothing and the user can choose what
        // to delete.
        const QMessageBox::StandardButton answer =
            message_box_runner_or_system(m_context.boxes)
                .show(this, QMessageBox::Critical, QStringLiteral("Error"), text,
                      QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        if (answer != QMessageBox::Yes) return false;
        // Only the upload is cut, not the lists. As event_at() puts the long-term events last,
        // they are the first to be left out.
        count = EVENT_SCHEDULE_MAX;
    }
    if (!send_pages(iface, count)) {
        refuse_offline();
        return false;
    }
    return true;
}

void tcEventScheduler::accept() {
    // Never over a schedule that was not read: what the lists hold then is nothing the processor has.
    if (refuse_unread()) return;
    // The dialog closes only when every page was handed over. After a refusal, or No to the
    // question about too many events, it stays open with its lists as they were.
    if (send_events()) QDialog::accept();
}

int run_event_scheduler(QWidget* parent, const tsEventSchedulerContext& context) {
    // The scheduler lives only for this call, so its destructor has dropped the wait for the
    // schedule by the time the caller gets the result.
    tcEventScheduler scheduler(parent, context);
    return dialog_runner_or_system(context.dialogs).exec(&scheduler);
}
