// The dialog that edits one weekly rotation event: its days, time of day and preset.
#pragma once

#include <QDialog>
#include <QTime>
#include <array>

#include "app/ap_event.h"

class QCheckBox;
class QComboBox;
class QTimeEdit;
class PSET_SUM_TABLE;
class tcMessageBoxRunner;

class tcEventWeekDlg : public QDialog {
    Q_OBJECT
  public:
    // start: the event to edit, or null for a new one (Monday to Friday at 06:00:00, preset 0). A time the
    // clock cannot show (hour above 23, minute or second above 59) is shown as the nearest one and kept
    // unchanged unless the user edits the time; a preset slot that is not occupied keeps an entry of its
    // own. boxes: who shows the refusals; null: the toolkit's own boxes.
    tcEventWeekDlg(QWidget* parent, const tsAPEvent* start, bool hour24, const PSET_SUM_TABLE* presets,
                   tcMessageBoxRunner* boxes = nullptr);

    // The event; after OK as the user left it. Bits outside days, time and preset never change.
    const tsAPEvent& event() const { return m_event; }

  public slots:
    // Refuses, with the dialog left open, an event on no day (no list would ever show it, so it could
    // not be edited or deleted) and a half-typed time.
    void accept() override;

  private:
    tsAPEvent m_event;
    tcMessageBoxRunner* m_boxes;
    QTime m_shown_time;                  // the time the edit first showed
    std::array<QCheckBox*, 7> m_days{};  // Sunday first
    QTimeEdit* m_time;
    QComboBox* m_preset;
};
