#include "app/time_date_set_dlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStringList>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

#include "ui/dialog_form.h"
#include "ui/link_refusal.h"
#include "ui/message_box_runner.h"
#include "ui/typed_date_time.h"

const char* const SET_TIME_ACTION = "Set Time";

namespace {

constexpr int CLOCK_REFRESH_MS = 100;
constexpr float MAX_OFFSET_HOURS = 24.0f;

// The processor keeps the year as years since 2000 in one byte.
const QDate FIRST_DATE(2000, 1, 1);
const QDate LAST_DATE(2255, 12, 31);

const char* const AWAITED_NOTE =
    "Waiting for the KR770HD to apply the clock setting sent to it: its mode, SNTP server and time zone "
    "offset show here once it has.";

// The value a field stands for: the typed one when its text differs from the first one shown and converts,
// else the value given. What the processor reported thus goes back as it came: its text may only approach it
// (hours to two decimals) or stand for no value the field takes, and neither is the user's doing. False when
// the field is shown and its text does not convert; a hidden field cannot be corrected, so it never refuses.
template <typename T>
bool field_value(const QLineEdit& edit, const QString& first_text, bool shown,
                 bool (*convert)(const QString&, T&), T& value) {
    T typed{};
    const bool converts = convert(edit.text(), typed);
    if (converts && edit.text() != first_text) value = typed;
    return converts || !shown;
}

}  // namespace

QString tz_offset_text(int32_t seconds) { return QString::asprintf("%0.2f", seconds / 3600.0); }

bool tz_offset_from_text(const QString& text, int32_t& seconds) {
    bool ok = false;
    const float hours = text.trimmed().toFloat(&ok);
    if (!ok || !std::isfinite(hours) || !(std::fabs(hours) <= MAX_OFFSET_HOURS)) return false;
    const float scaled = hours * 3600.0f;
    seconds = static_cast<int32_t>(std::lround(scaled));
    return true;
}

tsWireTime time_set_message(const tsTimeDateValues& values) {
    tsWireTime t;
    t.year = values.date.year();
    t.month = static_cast<uint8_t>(values.date.month());
    t.day = static_cast<uint8_t>(values.date.day());
    t.weekday = wire_weekday_from_iso(values.date.dayOfWeek());
    t.hour = static_cast<uint8_t>(values.time.hour());
    t.minute = static_cast<uint8_t>(values.time.minute());
    t.second = static_cast<uint8_t>(values.time.second());
    t.clock_mode = values.sntp ? 1 : 0;
    for (size_t i = 0; i < 4; ++i) t.sntp_address[i] = values.server[i];
    t.tz_offset = values.tz_offset;
    return t;
}

QString tcTimeDateSetDlg::display_format(bool hour24) {
    return hour24 ? QStringLiteral("MMM d, yyyy hh:mm:ss") : QStringLiteral("MMM d, yyyy hh:mm:ss ap");
}

tcTimeDateSetDlg::tcTimeDateSetDlg(QWidget* parent, const tsTimeDateValues& values,
                                   const tsTimeDateContext& context)
    : QDialog(parent),
      m_values(values),
      m_context(context),
      m_timer(new QTimer(this)),
      m_manual(with_object_name(new QRadioButton(QStringLiteral("Manual"), this), "radioManual")),
      m_sntp(with_object_name(new QRadioButton(QStringLiteral("SNTP"), this), "radioSNTP")),
      m_tz_label(with_object_name(new QLabel(QStringLiteral("Time Zone Offset:"), this), "labelTzOffset")),
      m_tz_edit(with_object_name(new QLineEdit(this), "editTzOffset")),
      m_server_label(
          with_object_name(new QLabel(QStringLiteral("SNTP Server IP Address:"), this), "labelSntpServer")),
      m_server_edit(with_object_name(new QLineEdit(this), "editSntpServer")),
      m_clock(with_object_name(new QDateTimeEdit(this), "dateTimeEdit")),
      m_hour24_box(with_object_name(new QCheckBox(QStringLiteral("24 Hour"), this), "check24Hour")),
      m_pc_time_box(
          with_object_name(new QCheckBox(QStringLiteral("Use this PC's time."), this), "pctimeBox")),
      m_awaited_note(
          with_object_name(new QLabel(QString::fromLatin1(AWAITED_NOTE), this), "labelClockAwaited")) {
    if (!m_context.now) m_context.now = [] { return QDateTime::currentDateTime(); };
    setWindowTitle(QStringLiteral("Time Date Set"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setWindowIcon(QApplication::windowIcon());

    auto* adjustment = with_object_name(new QLabel(QStringLiteral("Adjustment:"), this), "label");

    auto* grid = new QGridLayout();
    grid->addWidget(adjustment, 0, 0);
    auto* modes = new QHBoxLayout();
    modes->addWidget(m_manual);
    modes->addWidget(m_sntp);
    modes->addStretch(1);
    grid->addLayout(modes, 0, 1);
    grid->addWidget(m_tz_label, 1, 0);
    grid->addWidget(m_tz_edit, 1, 1);
    grid->addWidget(m_server_label, 2, 0);
    grid->addWidget(m_server_edit, 2, 1);
    grid->addWidget(m_clock, 3, 0, 1, 2);
    auto* checks = new QHBoxLayout();
    checks->addWidget(m_hour24_box);
    checks->addWidget(m_pc_time_box);
    checks->addStretch(1);
    grid->addLayout(checks, 4, 0, 1, 2);
    m_awaited_note->setTextFormat(Qt::PlainText);
    m_awaited_note->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_awaited_note);
    layout->addLayout(grid);
    layout->addStretch(1);
    layout->addLayout(ok_cancel_row(this));

    m_server_edit->setInputMask(QStringLiteral("009.009.009.009; "));
    m_clock->setDateRange(FIRST_DATE, LAST_DATE);
    m_clock->setDisplayFormat(display_format(m_values.hour24));
    // Without a reported clock the edit starts from this PC's time, which it follows anyway.
    m_clock->setDateTime(m_values.date.isValid() ? QDateTime(m_values.date, m_values.time) : m_context.now());
    keep_typed_date_time(m_clock);
    // What the processor did not report is not shown as if it had: empty fields, to be filled.
    m_server_edit->setText(m_values.reported ? ipv4_text(m_values.server) : QString());
    m_tz_edit->setText(m_values.reported ? tz_offset_text(m_values.tz_offset) : QString());
    // As the edits hold them: the server's mask pads the text with blanks.
    m_shown_offset = m_tz_edit->text();
    m_shown_server = m_server_edit->text();
    m_hour24_box->setChecked(m_values.hour24);
    m_pc_time_box->setChecked(true);
    m_clock->setEnabled(false);
    m_mode_open = !m_values.reported;
    m_report_due = !m_values.reported;
    if (!m_mode_open) (m_values.sntp ? m_sntp : m_manual)->setChecked(true);
    show_mode_controls();
    show_awaited_note();

    connect(m_manual, &QRadioButton::clicked, this, &tcTimeDateSetDlg::on_radioManual_clicked);
    connect(m_sntp, &QRadioButton::clicked, this, &tcTimeDateSetDlg::on_radioSNTP_clicked);
    connect(m_hour24_box, &QCheckBox::stateChanged, this, &tcTimeDateSetDlg::on_check24Hour_stateChanged);
    connect(m_pc_time_box, &QCheckBox::stateChanged, this, &tcTimeDateSetDlg::on_pctimeBox_stateChanged);
    connect(m_timer, &QTimer::timeout, this, &tcTimeDateSetDlg::slot_timer);
    m_timer->start(CLOCK_REFRESH_MS);

    resize(QSize(255, 130).expandedTo(minimumSizeHint()));
}

void tcTimeDateSetDlg::show_mode_controls() {
    const bool sntp = !m_mode_open && m_values.sntp;
    // Server and offset go with the time in both modes: when they are not the processor's own, the user
    // sees them whatever the mode.
    const bool server_shown = sntp || !m_values.reported;
    m_hour24_box->setVisible(!sntp);
    m_pc_time_box->setVisible(!sntp);
    m_clock->setVisible(!sntp);
    m_tz_label->setVisible(server_shown);
    m_tz_edit->setVisible(server_shown);
    m_server_label->setVisible(server_shown);
    m_server_edit->setVisible(server_shown);
}

void tcTimeDateSetDlg::on_radioSNTP_clicked() {
    m_values.sntp = true;
    m_mode_open = false;
    show_mode_controls();
}

void tcTimeDateSetDlg::on_radioManual_clicked() {
    m_values.sntp = false;
    m_mode_open = false;
    show_mode_controls();
}

void tcTimeDateSetDlg::on_check24Hour_stateChanged(int state) {
    m_values.hour24 = state != Qt::Unchecked;
    m_clock->setDisplayFormat(display_format(m_values.hour24));
}

void tcTimeDateSetDlg::on_pctimeBox_stateChanged(int state) {
    m_use_pc_time = state != Qt::Unchecked;
    m_clock->setEnabled(!m_use_pc_time);
}

void tcTimeDateSetDlg::slot_timer() {
    if (m_use_pc_time && (m_mode_open || !m_values.sntp)) m_clock->setDateTime(m_context.now());
    // The setting may also end without a report (its wait ran out, the link went): the note goes then.
    show_awaited_note();
}

bool tcTimeDateSetDlg::setting_awaited() const {
    return m_context.setting_awaited && m_context.setting_awaited();
}

void tcTimeDateSetDlg::show_awaited_note() {
    const bool shown = m_report_due && setting_awaited();
    if (m_awaited_note->isVisibleTo(this) != shown) m_awaited_note->setVisible(shown);
}

bool tcTimeDateSetDlg::take_reported(const tsTimeDateValues& reported) {
    if (!m_report_due) return false;
    m_report_due = false;
    // A field still empty was left for the processor's value; one the user typed into is the user's, and
    // is sent as typed.
    const bool offset_left = m_tz_edit->text().trimmed().isEmpty();
    const bool server_left = QString(m_server_edit->text()).remove(QLatin1Char('.')).trimmed().isEmpty();
    m_values.server = reported.server;
    m_values.tz_offset = reported.tz_offset;
    if (offset_left) m_tz_edit->setText(tz_offset_text(reported.tz_offset));
    if (server_left) m_server_edit->setText(ipv4_text(reported.server));
    m_shown_offset = offset_left ? m_tz_edit->text() : QString();
    m_shown_server = server_left ? m_server_edit->text() : QString();
    if (m_mode_open) {
        m_mode_open = false;
        m_values.sntp = reported.sntp;
        (m_values.sntp ? m_sntp : m_manual)->setChecked(true);
    }
    // The clock edit shows the processor's time where this PC's does not take over (SNTP mode).
    if (m_use_pc_time && reported.date.isValid())
        m_clock->setDateTime(QDateTime(reported.date, reported.time));
    m_values.date = reported.date;
    m_values.time = reported.time;
    m_values.reported = true;
    show_mode_controls();
    show_awaited_note();
    return true;
}

void tcTimeDateSetDlg::refuse(const QString& text, QWidget* field) {
    message_box_runner_or_system(m_context.boxes)
        .show(this, QMessageBox::Warning, QString::fromLatin1(SET_TIME_ACTION), text, QMessageBox::Ok,
              QMessageBox::Ok);
    if (field->isVisible()) field->setFocus();
}

bool tcTimeDateSetDlg::nothing_unreported_missing() {
    // One refusal names everything still missing, so the user is not sent back once for each.
    const bool mode_missing = m_mode_open;
    const bool server_missing =
        !m_values.reported && QString(m_server_edit->text()).remove(QLatin1Char('.')).trimmed().isEmpty();
    const bool offset_missing = !m_values.reported && m_tz_edit->text().trimmed().isEmpty();
    QStringList missing, wanted;
    if (mode_missing) {
        missing << QStringLiteral("how its clock is set");
        wanted << QStringLiteral("choose Manual or SNTP");
    }
    if (server_missing) missing << QStringLiteral("its SNTP server");
    if (offset_missing) missing << QStringLiteral("its time zone offset");
    if (server_missing && offset_missing)
        wanted << QStringLiteral("enter the server and the offset");
    else if (server_missing)
        wanted << QStringLiteral("enter the server");
    else if (offset_missing)
        wanted << QStringLiteral("enter the offset");
    if (missing.isEmpty()) return true;

    QString named = missing.last();
    if (missing.size() > 1)
        named = QStringList(missing.mid(0, missing.size() - 1)).join(QStringLiteral(", ")) +
                QStringLiteral(" or ") + named;
    QString asked = wanted.join(QStringLiteral(" and "));
    asked[0] = asked[0].toUpper();
    const bool several = missing.size() > 1;
    QString why = QStringLiteral("The KR770HD has not reported ");
    if (setting_awaited()) {
        // What is missing comes once the processor has applied the setting sent: waiting brings it too.
        why = QStringLiteral(
            "The KR770HD has not applied the clock setting sent to it yet, so it has not "
            "reported ");
        asked = QStringLiteral("Wait until %1 here, or ")
                    .arg(several ? QStringLiteral("they show") : QStringLiteral("it shows")) +
                asked[0].toLower() + asked.mid(1);
    }
    refuse(why + named + QStringLiteral(". ") + asked +
               (several ? QStringLiteral(": they are sent with the time.")
                        : QStringLiteral(": it is sent with the time.")),
           mode_missing     ? static_cast<QWidget*>(m_manual)
           : offset_missing ? static_cast<QWidget*>(m_tz_edit)
                            : m_server_edit);
    return false;
}

void tcTimeDateSetDlg::stop_trusting_reported() {
    m_values.reported = false;
    // From here on a field's text is the value, as the user now sees it.
    m_shown_offset.clear();
    m_shown_server.clear();
    show_mode_controls();
}

tsLinkView tcTimeDateSetDlg::current_link() const {
    return link_view(m_context.online, m_context.login_unanswered);
}

void tcTimeDateSetDlg::accept() {
    if (refuse_incomplete_date_time({m_clock}, this, m_context.boxes, QString::fromLatin1(SET_TIME_ACTION)))
        return;
    if (!nothing_unreported_missing()) return;
    if (m_context.online &&
        !link_online_or_tell(current_link(), m_context.boxes, this, QString::fromLatin1(SET_TIME_ACTION)))
        return;
    if (m_values.reported && m_context.reported_current && !m_context.reported_current()) {
        stop_trusting_reported();
        refuse(QStringLiteral("The link to the KR770HD was lost or made anew while this dialog was open. "
                              "Check the mode (Manual or SNTP), the SNTP server and the time zone offset "
                              "shown, then press OK."),
               m_tz_edit);
        return;
    }
    int32_t offset = m_values.tz_offset;
    // Both fields belong to SNTP mode and are hidden in manual mode, unless they are not the processor's.
    const bool server_shown = m_values.sntp || !m_values.reported;
    if (!field_value(*m_tz_edit, m_shown_offset, server_shown, &tz_offset_from_text, offset)) {
        refuse(QStringLiteral("The time zone offset must be a number of hours from -24 to 24."), m_tz_edit);
        return;
    }
    tsIpv4Octets server = m_values.server;
    if (!field_value(*m_server_edit, m_shown_server, server_shown, &ipv4_octets_from_text, server)) {
        refuse(QStringLiteral("The SNTP server IP address must be four numbers from 0 to 255, "
                              "such as 192.168.1.10."),
               m_server_edit);
        return;
    }
    m_values.date = m_clock->date();
    m_values.time = m_clock->time();
    m_values.server = server;
    m_values.tz_offset = offset;
    if (m_context.send && !m_context.send(m_values)) {
        tell_not_sent(current_link(), m_context.boxes, this, QString::fromLatin1(SET_TIME_ACTION));
        return;
    }
    m_timer->stop();
    QDialog::accept();
}
