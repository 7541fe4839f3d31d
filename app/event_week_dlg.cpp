/*
 * Shows one weekly event as a form and writes the user's choices back into the dialog's own copy
 * of it. The constructor fills the day boxes, time edit and preset box from that copy and
 * remembers the time shown. On OK, accept checks the days, then the time, and changes the copy
 * only when both pass. After a refusal or a Cancel, event() therefore still returns what the
 * dialog started with.
 */
#include "app/event_week_dlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "app/event_dlg_parts.h"
#include "ui/dialog_form.h"
#include "ui/message_box_runner.h"
#include "ui/typed_date_time.h"

namespace {

const char* const DAY_NAMES[7] = {"checkSun", "checkMon", "checkTue", "checkWed",
                                  "checkThu", "checkFri", "checkSat"};
const char* const DAY_TEXTS[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

}  // namespace

// The event is copied, so start need not outlive this call.
tcEventWeekDlg::tcEventWeekDlg(QWidget* parent, const tsAPEvent* start, bool hour24,
                               const PSET_SUM_TABLE* presets, tcMessageBoxRunner* boxes)
    : QDialog(parent), m_event(start ? *start : new_week_event()), m_boxes(boxes) {
    setWindowTitle(QStringLiteral("Weekly Rotation"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setWindowIcon(QApplication::windowIcon());

    const tsAPWeekEvent fields = tsAPWeekEvent::from(m_event);
    auto* days = new QVBoxLayout();
    // Box d stands for bit d of the mask, and accept rebuilds the mask in the same order, so both
    // name tables must stay Sunday first.
    for (int d = 0; d < 7; ++d) {
        auto* box = with_object_name(new QCheckBox(QString::fromLatin1(DAY_TEXTS[d]), this), DAY_NAMES[d]);
        box->setChecked((fields.days >> d) & 1);
        days->addWidget(box);
        m_days[static_cast<size_t>(d)] = box;
    }
    auto* line = with_object_name(new QFrame(this), "line");
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);

    m_time = make_event_time_edit(this, fields.hour, fields.minute, fields.second, hour24);
    m_preset = with_object_name(new QComboBox(this), "comboPreset");
    fill_event_preset_box(m_preset, presets, m_event.preset, start != nullptr);

    auto* fields_column = new QVBoxLayout();
    fields_column->addWidget(with_object_name(new QLabel(QStringLiteral("Time:"), this), "labelTime"));
    fields_column->addWidget(m_time);
    fields_column->addWidget(with_object_name(new QLabel(QStringLiteral("Preset:"), this), "labelPreset"));
    fields_column->addWidget(m_preset);
    fields_column->addStretch(1);
    fields_column->addLayout(ok_cancel_row(this));

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(days);
    layout->addWidget(line);
    layout->addLayout(fields_column, 1);

    // What the edit first showed: only a time that differs from it is the user's (the edit reports its
    // value again, unchanged, when Return is pressed in it).
    m_shown_time = m_time->time();
    // The larger of each dimension wins, so a large font makes the dialog grow instead of
    // squeezing its widgets.
    resize(QSize(232, 160).expandedTo(minimumSizeHint()));
}

void tcEventWeekDlg::accept() {
    // A working copy: each refusal below returns without touching m_event.
    tsAPWeekEvent fields = tsAPWeekEvent::from(m_event);
    // Starting from zero lets an unticked box clear its bit: Monday to Friday, 0x3E, becomes 0x1E
    // once Friday is unticked.
    fields.days = 0;
    for (int d = 0; d < 7; ++d) {
        if (m_days[static_cast<size_t>(d)]->isChecked())
            fields.days = static_cast<uint8_t>(fields.days | (1 << d));
    }
    if (fields.days == 0) {
        message_box_runner_or_system(m_boxes).show(this, QMessageBox::Warning, QStringLiteral("Error"),
                                                   QStringLiteral("Choose at least one day for the event."),
                                                   QMessageBox::Ok, QMessageBox::Ok);
        m_days[0]->setFocus();
        return;
    }
    // Checked before the time is compared or taken, so a half-typed value never reaches the event.
    if (refuse_incomplete_date_time({m_time}, this, m_boxes)) return;
    // A time the user left alone keeps its bits: the edit may show it only as the nearest time of day.
    if (m_time->time() != m_shown_time) take_event_time(m_time, fields.hour, fields.minute, fields.second);
    // Nothing can refuse from here on, so days, time and preset change together, and they do so
    // before the dialog ends and its caller reads event().
    fields.apply_to(m_event);
    m_event.preset = event_preset_from_box(m_preset);
    QDialog::accept();
}
