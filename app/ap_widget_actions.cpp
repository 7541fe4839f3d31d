// The main window's context menu and the actions behind it and behind the pages' buttons. The menu is made
// once at start-up, as a child of the window, and holds the entries recorded in m_actions; the actions that
// talk to the processor first pass require_online.
#include <QApplication>
#include <QMenu>

#include "app/ap_widget.h"

void tcApWidget::build_context_menu() { m_context_menu = new QMenu(this); }

void tcApWidget::context_menu(const QPoint& global_point) {
    if (m_context_menu && !m_context_menu->isEmpty()) m_context_menu->popup(global_point);
}

void tcApWidget::slot_exitMenu() { QApplication::closeAllWindows(); }

void tcApWidget::slot_minimize() { showMinimized(); }

// The entries and their actions follow; until then the pages' buttons that lead here do nothing.
void tcApWidget::slot_about() {}
void tcApWidget::slot_password_dlg() {}
void tcApWidget::slot_version_dlg() {}
void tcApWidget::slot_swup_dlg() {}
void tcApWidget::slot_qdx_dlg() {}
void tcApWidget::slot_pset_take() {}
void tcApWidget::slot_pset_save() {}
void tcApWidget::slot_preset_dlg() {}
void tcApWidget::slot_device_dlg() {}
void tcApWidget::slot_time_set() {}
void tcApWidget::slot_event_dlg() {}
void tcApWidget::slot_preset_pkg_install() {}
