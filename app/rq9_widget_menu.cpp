// The model's window's share of the context menu: the "View" menu's page entries, and the refill of the
// Presets page's preset tree after the favourites changed.
#include <QMenu>

#include "analysis/analysis_wnd.h"
#include "app/main_menu.h"
#include "app/rq9_bench.h"
#include "app/rq9_widget.h"
#include "presets/simple_preset_widget.h"

void RQ9Widget::add_view_menu_items(QMenu* view) {
    add_page_menu_items(view, [this](int kind) { show_page(kind); });
}

void RQ9Widget::show_page(int kind) {
    if (tcRQ9Bench* b = shut_down() ? nullptr : rq9_bench()) b->show_group(kind);
}

void RQ9Widget::slot_show_cg_input() { show_page(0); }
void RQ9Widget::slot_show_cg_output() { show_page(1); }
void RQ9Widget::slot_show_cg_fm_plex() { show_page(2); }
void RQ9Widget::slot_show_cg_presets() { show_page(3); }
void RQ9Widget::slot_show_cg_system() { show_page(PAGE_KIND_SYSTEM); }
void RQ9Widget::slot_show_cg_tweek() { show_page(PAGE_KIND_SOUND); }

void RQ9Widget::slot_ptree_change() {
    tcRQ9Bench* b = shut_down() ? nullptr : rq9_bench();
    if (!b || !b->page(PAGE_PRESETS)) return;
    // The Presets page makes its tree as a child of this window, over the page's tree region.
    for (tcSimplePresetWidget* tree : findChildren<tcSimplePresetWidget*>(Qt::FindDirectChildrenOnly))
        tree->slot_ptree_change();
}
