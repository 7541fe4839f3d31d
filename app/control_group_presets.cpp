/*
 * Shows which quick-save memory is current, offers the copy between the two, and lays the preset
 * tree over a region of the skin. The tree is made once, in the constructor, from the page
 * context; after that the page only shows, hides and deletes it. A quick-save press goes through
 * live_preset_read before the pair is touched, and refresh_ab then paints the buttons from the
 * pair's own state, so the page keeps no copy of it.
 */
#include "app/control_group_presets.h"

#include "app/control_page_context.h"
#include "app/control_page_host.h"
#include "app/rq9_bench.h"
#include "core/model/live_settings.h"
#include "presets/qsave_ab.h"
#include "presets/simple_preset_widget.h"
#include "skin/mq_gui_widget.h"
#include "ui/link_refusal.h"

const tsRegionRow PRESETS_REGIONS[] = {
    {PRESETS_KEY_FREE_DRAW, "PST_FREE_DRAW"},
    {PRESETS_KEY_SAVE, "PSET_SAVE"},
    {PRESETS_KEY_LIBRARY, "PSET_LIBRARY"},
    {PRESETS_KEY_QSAVE_A, "PSET_QSAVEA"},
    {PRESETS_KEY_QSAVE_B, "PSET_QSAVEB"},
    {PRESETS_KEY_QSAVE_AB, "PSET_QSAVEAB"},
    {0, nullptr},
};

const char* const PRESETS_TREE_REGION = "PST_TREE_REGION";
const char* const QSAVE_ACTION = "Quick Save";

tcControlGroupPresets::tcControlGroupPresets(tcRQ9Bench* bench) : tcControlGroup(bench, PRESETS_REGIONS) {
    const tsPresetContext* presets = context().presets;
    // A region is looked up only with both a bench and a preset context, so the block below may
    // use both without checking them again.
    const tsSkinRegion* region = bench && presets ? bench->find_region(PRESETS_TREE_REGION) : nullptr;
    // The tree lies on the panel, so it lives in the window that shows the panel.
    QWidget* parent = bench ? bench->host() : nullptr;
    if (!parent && context().host) parent = context().host->host_widget();
    if (region && parent) {
        const QRect area = bench->device_rect(QRect(region->x, region->y, region->w, region->h));
        m_tree = new tcSimplePresetWidget(*presets, parent, area.x(), area.y(), area.width(), area.height());
        m_tree->show();
    }
    refresh_all();
}

// The tree is a child of the host window, not of this page, so it must be deleted here. If the
// window went first, the QPointer is already null and the delete does nothing.
tcControlGroupPresets::~tcControlGroupPresets() { delete m_tree.data(); }

tcSimplePresetWidget* tcControlGroupPresets::preset_tree() const { return m_tree.data(); }

void tcControlGroupPresets::refresh_all() { refresh_ab(); }

void tcControlGroupPresets::refresh_ab() {
    const tcQSaveAB* pair = context().qsave_ab;
    if (!pair) return;
    // Slot 0 is A, and anything else counts as B. With slot 0 current, A is lit and the copy
    // button reads "B = A".
    const bool a = pair->current() == 0;
    set_text_colour(PRESETS_KEY_QSAVE_A, a ? QSAVE_CURRENT_COLOUR : QSAVE_OTHER_COLOUR);
    set_state(PRESETS_KEY_QSAVE_A, a ? 1 : 0);
    set_text_colour(PRESETS_KEY_QSAVE_B, a ? QSAVE_OTHER_COLOUR : QSAVE_CURRENT_COLOUR);
    set_state(PRESETS_KEY_QSAVE_B, a ? 0 : 1);
    set_text(PRESETS_KEY_QSAVE_AB, a ? "B = A" : "A = B");
}

bool tcControlGroupPresets::live_preset_read() {
    QWidget* parent = bench() ? bench()->host() : nullptr;
    const tsControlPageContext& c = context();
    return link_read_or_tell(link_view(c.online, c.login_unanswered, c.read_state), {READ_LIVE_VALUES},
                             c.boxes, parent, QString::fromLatin1(QSAVE_ACTION));
}

void tcControlGroupPresets::set_visible(bool visible) {
    tcControlGroup::set_visible(visible);
    // The tree is a widget of its own and not one of the keys in PRESETS_REGIONS, so it is
    // switched separately here.
    if (m_tree) m_tree->setVisible(visible);
}

void tcControlGroupPresets::button_clicked(int key) {
    tcQSaveAB* pair = context().qsave_ab;
    tcLiveSettings* live = context().live_settings;
    switch (key) {
        case PRESETS_KEY_SAVE:
            emit sig_pset_save();
            break;
        case PRESETS_KEY_LIBRARY:
            emit sig_pset_dlg();
            break;
        case PRESETS_KEY_QSAVE_A:
        case PRESETS_KEY_QSAVE_B: {
            const int slot = key == PRESETS_KEY_QSAVE_A ? 0 : 1;
            // A switch keeps the live preset in the memory left: pressing the current one does nothing.
            if (pair && live && slot != pair->current() && live_preset_read()) pair->select_slot(slot, live);
            // Runs after a refused press too, so both buttons go back to showing the memory that
            // is really current.
            refresh_ab();
            break;
        }
        case PRESETS_KEY_QSAVE_AB:
            // The check that may put up a notice comes last, so a page without a pair or live
            // settings stays silent.
            if (pair && live && live_preset_read()) pair->save_both(live->current_settings());
            break;
        default:
            break;
    }
}
