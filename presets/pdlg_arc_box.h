// The processor presets pane of the preset library window: one row per processor preset slot, and what can
// be done to them: save, take, copy, paste, delete, rename, lock, print, view and compare.
#pragma once

#include <QList>
#include <QString>
#include <cstdint>
#include <functional>

#include "presets/pdlg_list_box.h"

class QAction;

// Every operation takes the slots (and names) it needs from the selected rows before its first transfer
// and works from them: the rows are replaced whenever the processor's preset table changes, also while a
// transfer waits. The pane stays enabled when the link goes after it opened: an operation that would send
// then (rename, delete, the locks, take, save) tells the user with the on-line notice, under its own title,
// and sends nothing; the transfers report what they could not move.
class tcPDlgArcBox : public tcPDlgListBox {
    Q_OBJECT
  public:
    // Off line the pane shows the slots but is disabled: no focus, no clicks, no drags, no drops.
    tcPDlgArcBox(const tsPresetContext& context, QWidget* parent, bool online);

    void add_menus(QMenuBar* bar) override;
    void update_actions() override;
    // "%d" of each selected occupied slot.
    void collect_keys(QStringList& keys) override;
    // Reads each slot from the processor behind the progress window; slots that could not be read are
    // left out and reported once.
    void fetch_presets(const QStringList& keys, PSET_GRAB_LIST& list) override;
    // With one row selected: pastes there.
    void paste_presets(const PSET_GRAB_LIST& list) override;
    // Sends the presets to the slots from the row on (as many as fit below slot 80); refused as a whole
    // when one of those slots holds a locked preset. When some of them hold presets, the user is asked
    // once whether to replace them; No leaves every slot alone. Presets that could not be written are
    // reported once.
    void paste_presets_at(const PSET_GRAB_LIST& list, int row) override;
    // Rows are chosen whole: bringing one into view (as the view does after a click) never scrolls
    // sideways, so the slot numbers and the lock marks stay in sight.
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

    // Actions; the factory lock is none outside the technician mode.
    const tsPresetPaneActions& actions() const { return m_actions; }
    QAction* lock_action() const { return m_lock; }
    QAction* factory_lock_action() const { return m_factory_lock; }
    QAction* unlock_action() const { return m_unlock; }

  signals:
    void sig_summary_changed();

  public slots:
    void slot_save();
    void slot_take();
    void slot_copy();
    void slot_paste();
    void slot_delete();
    void slot_rename();
    void slot_lock();
    void slot_factory_lock();
    void slot_unlock();
    void slot_print();
    void slot_view();
    void slot_diff();
    void slot_sg_view();

  private:
    struct tsRow {
        uint8_t slot;
        QString number;  // column 0
        QString name;    // column 1
    };
    // The selected rows, top to bottom.
    QList<tsRow> selected_rows() const;
    bool occupied(int slot) const;
    uint8_t lock_of(int slot) const;
    // A warning with OK (the default) and Ignore; whichever is pressed refuses.
    void refuse(const QString& title, const QString& text);
    // Sends the slot's new lock byte; when it cannot go, the user is told under the title and false answered
    // (the rest of the selection is then left alone).
    bool send_lock(uint8_t slot, uint8_t lock, const QString& title);
    // Reads one slot into the grabber; false when it did not arrive.
    bool grab(uint8_t slot);
    // Reads each selected occupied slot in turn and hands it to use (the values are the grabber's);
    // the slots that could not be read are reported once, at the end.
    void for_each_grabbed(const std::function<void(const tsRow& row)>& use);
    void report_failures(int count, const char* text);

    tsPresetPaneActions m_actions;
    QAction* m_lock = nullptr;
    QAction* m_factory_lock = nullptr;
    QAction* m_unlock = nullptr;
};
