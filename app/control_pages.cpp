// The seven control pages of this model, each made on the bench after its skin is read, in slot order:
// Main, Input, Output, stereo encoder, Presets, System, Sound.
#include "app/control_group_fmplex.h"
#include "app/control_group_input.h"
#include "app/control_group_main.h"
#include "app/control_group_output.h"
#include "app/control_group_presets.h"
#include "app/control_group_system.h"
#include "app/control_group_tweek.h"
#include "app/rq9_bench.h"

namespace {

template <typename Page>
tcControlGroup* make_page(tcRQ9Bench& bench) {
    return new Page(&bench);
}

}  // namespace

const tcPageMakers& model_page_makers() {
    static const tcPageMakers makers = {
        &make_page<tcControlGroupMain>,   &make_page<tcControlGroupInput>,   &make_page<tcControlGroupOutput>,
        &make_page<tcControlGroupFMPlex>, &make_page<tcControlGroupPresets>, &make_page<tcControlGroupSystem>,
        &make_page<tcControlGroupTweek>,
    };
    return makers;
}
