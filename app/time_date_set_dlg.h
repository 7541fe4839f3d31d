// The dialog that sets the processor's clock: by hand, from a date and time (by default this PC's), or by
// handing the processor an SNTP server and a time-zone offset.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QDialog>
#include <QTime>
#include <cstdint>
#include <functional>

#include "app/address_text.h"
#include "core/link/wire_codec.h"

class QCheckBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTimer;
class tcMessageBoxRunner;
struct tsLinkView;

// The action that runs the dialog, as the menus name it: the title of everything the dialog refuses, and
// of the on-line notice when the processor cannot take the clock.
extern const char* const SET_TIME_ACTION;  // "Set Time"

// What the dialog starts from and, once accepted, what TIME_SET_MSG is built from.
struct tsTimeDateValues {
    bool hour24 = false;  // the clock shows the 24-hour form
    QDate date;           // manual mode
    QTime time;           // manual mode
    bool sntp = false;    // the processor follows the SNTP server
    tsIpv4Octets server{};
    int32_t tz_offset = 0;  // seconds
    // The SNTP switch, server and offset are what the processor reported on this link. When they are not,
    // the dialog selects no mode and shows the server and offset empty in both modes: the user chooses and
    // enters them, and nothing else is sent for them.
    bool reported = true;
};

struct tsTimeDateContext {
    // This PC's local date and time; empty: the system clock.
    std::function<QDateTime()> now;
    // Who shows the refusals; null: the toolkit's own message boxes.
    tcMessageBoxRunner* boxes = nullptr;
    // Whether the processor can take the clock now (on line); asked on OK before anything is sent: false
    // shows the on-line notice and keeps the dialog open with what the user entered. Empty: it always can.
    std::function<bool()> online;
    // True while the link waits for the processor to answer its login: the on-line notice says so rather
    // than that the program is off line. Empty: never.
    std::function<bool()> login_unanswered;
    // Sends the accepted values to the processor; false when they could not go (the link went meanwhile),
    // and the dialog then says so and stays open as above. Empty: nothing is sent.
    std::function<bool(const tsTimeDateValues&)> send;
    // Asked on OK when the values were reported: whether they still belong to the link of now. When the
    // link was made anew since the dialog opened they do not, and are sent only once the user has seen them
    // (the server and offset then shown in both modes). Empty: they always do.
    std::function<bool()> reported_current;
    // True while the processor is still applying a clock setting sent to it (its meter records do not show
    // it yet): what it has not reported is on its way, and the dialog and its refusal say so. Empty: never.
    std::function<bool()> setting_awaited;
};

class tcTimeDateSetDlg : public QDialog {
    Q_OBJECT
  public:
    tcTimeDateSetDlg(QWidget* parent, const tsTimeDateValues& values, const tsTimeDateContext& context = {});

    // The values as the user left them; date, time, server and offset are read from the form on accept.
    const tsTimeDateValues& values() const { return m_values; }

    static QString display_format(bool hour24);

    // The processor reported its clock while the dialog, opened without a report, was open: a mode not
    // chosen yet and a server or offset field left empty take the reported values, and from then on the
    // dialog stands as if it had opened on them. What the user chose or typed meanwhile stays. Once only:
    // false when they were not taken.
    bool take_reported(const tsTimeDateValues& reported);

  public slots:
    void on_radioSNTP_clicked();
    void on_radioManual_clicked();
    void on_check24Hour_stateChanged(int state);
    void on_pctimeBox_stateChanged(int state);
    // Every 100 ms: the clock follows this PC's clock while "Use this PC's time." is ticked in manual mode.
    void slot_timer();
    // A clock whose text is half typed is refused, the dialog left open with the text as it stands: the
    // edit would otherwise answer the value the text replaced. Offset and server go back exactly as the
    // caller gave them unless the user changed their text. Only the
    // fields the mode shows are checked: in SNTP mode an offset that is no number of hours within +-24 h, or
    // a server that is no IPv4 address, is refused in a box titled by the action with the dialog left open,
    // whether typed or as given. In manual mode both are hidden and never refuse anything: a text typed there
    // before the switch is sent when it converts, and the given value otherwise. Values the processor did not
    // report are never sent as if it had: with none reported a mode must be chosen and the server and offset
    // entered (both shown in either mode), and reported values that no longer belong to the link of now are
    // shown and must be confirmed by a second OK. Values that could not be sent keep the dialog open.
    void accept() override;

  private:
    void show_mode_controls();
    void refuse(const QString& text, QWidget* field);
    // What the processor has not reported is given on the form: a mode chosen and, when the server and offset
    // are not the processor's, both entered. Otherwise one refusal names everything still missing.
    bool nothing_unreported_missing();
    // The server and offset the dialog holds are no longer the processor's word: from now on they are
    // shown in both modes, and only what the fields show is sent.
    void stop_trusting_reported();
    // How the link stands, from the context's questions: the refusals say why from it.
    tsLinkView current_link() const;
    bool setting_awaited() const;
    // The note that the processor is still applying a setting: shown while it is and nothing is reported.
    void show_awaited_note();

    tsTimeDateValues m_values;
    tsTimeDateContext m_context;
    // No mode selected yet: the processor did not report one and the user has not chosen.
    bool m_mode_open = false;
    // Opened without a report, and none taken since: a report that comes is shown.
    bool m_report_due = false;
    bool m_use_pc_time = true;
    QTimer* m_timer;
    QRadioButton* m_manual;
    QRadioButton* m_sntp;
    QLabel* m_tz_label;
    QLineEdit* m_tz_edit;
    QLabel* m_server_label;
    QLineEdit* m_server_edit;
    QDateTimeEdit* m_clock;
    QCheckBox* m_hour24_box;
    QCheckBox* m_pc_time_box;
    QLabel* m_awaited_note;
    // The texts the offset and server edits first showed: a field whose text still reads so was not changed.
    QString m_shown_offset;
    QString m_shown_server;
};

// The offset as the dialog shows it: hours with two decimals ("-5.00" for -18000 s).
QString tz_offset_text(int32_t seconds);
// Decimal hours to seconds, through single precision and rounded half away from zero. false, seconds
// untouched, when the text is no finite number or lies outside -24 to +24 hours.
bool tz_offset_from_text(const QString& text, int32_t& seconds);

// TIME_SET_MSG's clock from accepted values; both modes send everything.
tsWireTime time_set_message(const tsTimeDateValues& values);
