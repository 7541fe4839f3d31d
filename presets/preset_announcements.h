// Following the main window's announcements (sig_summary_changed(), sig_ptree_change()) from a preset view.
#pragma once

class QObject;

// Connects the sender's announcement to the receiver's slot, queued, so the slot always runs on the GUI
// thread even when the announcement is made on the link thread. Signal and slot are given as SIGNAL() and
// SLOT() texts. A sender that is null, or that has no such signal, simply never announces it.
void follow_announcement(QObject* sender, const char* signal, QObject* receiver, const char* slot);
