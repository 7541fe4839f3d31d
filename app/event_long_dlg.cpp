/*
 * Shows one long-term event in a time edit, a date edit and a preset box, and writes the user's
 * changes into the dialog's own copy of it. The constructor brings the stored numbers into what
 * the edits can show and remembers the values shown. accept() compares against these, so a stored
 * value out of range survives an OK that did not touch it.
 */
#include "app/event_long_dlg.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <algorithm>

#include "app/event_dlg_parts.h"
#include "ui/dialog_form.h"
#include "ui/typed_date_time.h"

// Only 29 February looks beyond this year: from 2025 the loop starts at 2026 and stops at 2028. A
// day such as 31 April falls through, and the constructor clamps it.
int event_display_year(int month, int day, int this_year) {
    if (QDate::isValid(this_year, month, day)) return this_year;
    if (month == 2 && day == 29) {
        int year = this_year + 1;
        while (!QDate::isLeapYear(year)) ++year;
        return year;
    }
    return this_year;
}

tcEventLongDlg::tcEventLongDlg(QWidget* parent, const tsAPEvent* start, bool hour24,
                               const PSET_SUM_TABLE* presets, const QDate& today, tcMessageBoxRunner* boxes)
    : QDialog(parent), m_event(start ? *start : new_long_event(today.month(), today.day())), m_boxes(boxes) {
    setWindowTitle(QStringLiteral("Long Term Rotation"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setWindowIcon(QApplication::windowIcon());

    const tsAPLongEvent fields = tsAPLongEvent::from(m_event);
    m_time = make_event_time_edit(this, fields.hour, fields.minute, fields.second, hour24);

    // The year is not kept; it only decides which days the edit offers.
    const int year = event_display_year(fields.month, fields.day, today.year());
    const int month = std::clamp(fields.month, 1, 12);
    // The month has to be clamped first, as its length bounds the day: 31 April is shown as 30
    // April, and day 0 as day 1.
    const int day = std::clamp(fields.day, 1, QDate(year, month, 1).daysInMonth());
    m_date = with_object_name(new QDateEdit(this), "dateEdit");
    m_date->setLocale(QLocale::c());
    m_date->setDisplayFormat(QStringLiteral("MMM d"));
    // Stepping the edit cannot leave the year whose calendar was chosen, which the display format
    // does not show.
    m_date->setDateRange(QDate(year, 1, 1), QDate(year, 12, 31));
    m_date->setDate(QDate(year, month, day));
    keep_typed_date_time(m_date);

    m_preset = with_object_name(new QComboBox(this), "comboPreset");
    fill_event_preset_box(m_preset, presets, m_event.preset, start != nullptr);

    auto* grid = new QGridLayout();
    grid->addWidget(with_object_name(new QLabel(QStringLiteral("Time:"), this), "labelTime"), 0, 0);
    grid->addWidget(m_time, 0, 1);
    grid->addWidget(with_object_name(new QLabel(QStringLiteral("Date:"), this), "labelDate"), 1, 0);
    grid->addWidget(m_date, 1, 1);
    grid->addWidget(with_object_name(new QLabel(QStringLiteral("Preset:"), this), "labelPreset"), 2, 0);
    grid->addWidget(m_preset, 2, 1);
    grid->setColumnStretch(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch(1);
    layout->addLayout(ok_cancel_row(this));

    // What the edits first showed: only a value that differs from it is the user's (an edit reports its
    // value again, unchanged, when Return is pressed in it).
    m_shown_time = m_time->time();
    m_shown_date = m_date->date();
    resize(QSize(202, 158).expandedTo(minimumSizeHint()));
}

void tcEventLongDlg::accept() {
    // Checked before anything is written, so a refusal leaves m_event untouched.
    if (refuse_incomplete_date_time({m_date, m_time}, this, m_boxes)) return;
    // A field the user left alone keeps its bits: the edits may show it only as the nearest date or time.
    tsAPLongEvent fields = tsAPLongEvent::from(m_event);
    if (m_date->date() != m_shown_date) {
        // Month and day are taken together: changing only the day also replaces an out-of-range
        // month by the one shown.
        fields.month = m_date->date().month();
        fields.day = m_date->date().day();
    }
    if (m_time->time() != m_shown_time) take_event_time(m_time, fields.hour, fields.minute, fields.second);
    fields.apply_to(m_event);
    // The preset needs no comparison: when an event is edited, the box has an entry for its slot
    // even if that slot is unoccupied.
    m_event.preset = event_preset_from_box(m_preset);
    QDialog::accept();
}
