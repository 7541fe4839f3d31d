// The dialog that edits one long-term rotation event: its date, time of day and preset.
#pragma once

#include <QDate>
#include <QDialog>
#include <QTime>

#include "app/ap_event.h"

class QComboBox;
class QDateEdit;
class QTimeEdit;
class PSET_SUM_TABLE;
class tcMessageBoxRunner;

class tcEventLongDlg : public QDialog {
    Q_OBJECT
  public:
    // start: the event to edit, or null for a new one (06:00:00 on today's month and day, preset 0). The
    // date is shown in this year, or in the next leap year for 29 February; a month, day or time the edits
    // cannot show is shown as the nearest one and kept unchanged unless the user edits it. boxes: who
    // shows the refusals; null: the toolkit's own boxes.
    tcEventLongDlg(QWidget* parent, const tsAPEvent* start, bool hour24, const PSET_SUM_TABLE* presets,
                   const QDate& today, tcMessageBoxRunner* boxes = nullptr);

    const tsAPEvent& event() const { return m_event; }

  public slots:
    // Refuses a half-typed date or time, with the dialog left open.
    void accept() override;

  private:
    tsAPEvent m_event;
    tcMessageBoxRunner* m_boxes;
    // The date and time the edits first showed.
    QDate m_shown_date;
    QTime m_shown_time;
    QTimeEdit* m_time;
    QDateEdit* m_date;
    QComboBox* m_preset;
};

// The year in which the date edit shows a month and day: this year when the day exists in it, else the
// first leap year after it for 29 February; this year for a day that exists in no year.
int event_display_year(int month, int day, int this_year);
