// The main window's device records: the version, the MAC address and the event table the processor reports,
// written on the GUI thread by the records' queued slots and announced through the window's signals.
#include "app/ap_widget.h"

void tcApWidget::connect_records() {
    m_records.listen_to(&m_link_hooks);
    m_read_state.listen_to(&m_link_hooks);
    m_read_state.keep_ahead(&m_records);
    connect(&m_read_state, &tcReadState::sig_read, this, &tcApWidget::show_online_status);
    connect(&m_read_state, &tcReadState::sig_awaited, this, &tcApWidget::show_online_status);
    connect(&m_read_state, &tcReadState::sig_forgotten, this, &tcApWidget::show_online_status);
    connect(&m_read_state, &tcReadState::sig_lapsed, this, &tcApWidget::show_online_status);
    // A change that waited for the login's report of its item goes once that item was told. Queued: a mark
    // may be taken inside a send.
    connect(&m_read_state, &tcReadState::sig_read, this, &tcApWidget::send_waiting_changes,
            Qt::QueuedConnection);
    connect(&m_records, &tcDeviceRecords::sig_recv_version, this, &tcApWidget::sig_recv_version);
    connect(&m_records, &tcDeviceRecords::sig_recv_macaddr, this, &tcApWidget::sig_recv_macaddr);
    connect(&m_records, &tcDeviceRecords::sig_new_events, this, &tcApWidget::sig_new_events);
    connect(&m_records, &tcDeviceRecords::sig_ap_clock, this, &tcApWidget::sig_ap_clock);
}
