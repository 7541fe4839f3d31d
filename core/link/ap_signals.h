// The protocol hooks as Qt signals: the link thread calls the hooks, and receivers on the GUI thread get
// the reports, with copies of their data, through queued connections.
#pragma once

#include <QByteArray>
#include <QObject>

#include "core/link/ap_hooks.h"
#include "core/model/pset_sum.h"

Q_DECLARE_METATYPE(PSET_SUM)

// Every hook emits one signal carrying its own copy of the data, so nothing is shared between the threads
// and a receiver never reads a record the link thread is writing. Connect receivers that live on the GUI
// thread with the automatic or the queued kind, never the direct one: the signals are emitted on the link
// thread. Debug text goes to the toolkit's debug output.
class tcApSignals : public QObject, public tcApHooks {
    Q_OBJECT
  public:
    explicit tcApSignals(QObject* parent = nullptr);

    void connect_accepted() override;
    void connect_rejected() override;
    void store_version(const uint8_t* record) override;
    void store_macaddr(const uint8_t* mac) override;
    void add_event(const uint8_t* event, bool clear_first, bool signal_after) override;
    void clear_events() override;
    void update_settings_info(uint16_t slot, const PSET_SUM& record) override;
    void forward_download_reply(uint16_t block, uint16_t blocks, uint16_t kind, const char* text) override;
    void summary_changed() override;
    void state_report_taken() override;
    void state_read(int kind, const uint16_t* items, int count) override;
    void answer_came(int form, const uint16_t* items, int count) override;

  signals:
    void sig_connect_accepted();
    void sig_connect_rejected();
    void sig_recv_version(QByteArray record);                                   // 116 bytes
    void sig_recv_macaddr(QByteArray mac);                                      // 6 bytes
    void sig_add_event(QByteArray event, bool clear_first, bool signal_after);  // 8 bytes
    void sig_clear_events();
    void sig_settings_info(int slot, PSET_SUM record);
    void sig_download_reply(int block, int blocks, int kind, QByteArray text);
    void sig_summary_changed();
    void sig_state_report_taken();
    // tcReadKind and its items as little-endian 16-bit numbers.
    void sig_state_read(int kind, QByteArray items);
    // tcAnswerForm and its items, as sig_state_read.
    void sig_answer_came(int form, QByteArray items);
    // A link state report (tcp_client's codes); emitted by whoever takes the link's state callback.
    void sig_link_state(int code);
};
