// The model's front-panel bench: after the skin is read it checks the background, builds the seven
// control pages, shows the Main page and the last used page, and answers the skin objects' lock question
// for the Sound page's tweak knobs.
#pragma once

#include <QString>
#include <array>

#include "app/control_page_context.h"
#include "skin/ap_bench.h"

class tcControlGroup;
class tcRQ9Bench;

// The pages in the order they are made, painted and told of changes.
enum tePageSlot : int {
    PAGE_MAIN,
    PAGE_INPUT,
    PAGE_OUTPUT,
    PAGE_FMPLEX,
    PAGE_PRESETS,
    PAGE_SYSTEM,
    PAGE_SOUND,
    PAGE_SLOTS,
};

// The kinds of show_group (and of [OPTIONS] CONTROL): 0 Input, 1 Output, 2 stereo encoder, 3 Presets,
// 4 System, 5 Sound; the page of kind k sits in slot k + 1.
constexpr int PAGE_KIND_COUNT = 6;
constexpr int PAGE_KIND_SYSTEM = 4;
constexpr int PAGE_KIND_SOUND = 5;

// The keys whose objects ask the lock question of a restricted preset: the ten tweak knobs.
constexpr int TWEEK_KNOB_FIRST_KEY = 5003;
constexpr int TWEEK_KNOB_LAST_KEY = 5012;

// Makes one page on the bench (binding its objects); a slot without a maker stays empty.
using tcPageMaker = tcControlGroup* (*)(tcRQ9Bench& bench);
using tcPageMakers = std::array<tcPageMaker, PAGE_SLOTS>;
// The program's seven pages, by slot.
const tcPageMakers& model_page_makers();

class tcRQ9Bench : public tcAPBench {
  public:
    // A bench on "skin.xml" in skin_folder (none: the built-in bench, whose load finds no background),
    // whose pages are made by makers.
    tcRQ9Bench(tcMQGuiWidget* host, const QString& skin_folder, const tsControlPageContext& context,
               const tcPageMakers& makers = model_page_makers(),
               const QString& shared_image_folder = QString());
    ~tcRQ9Bench() override;

    // Reads the skin and builds the pages. 0, or -1 when the skin cannot be read or has no background
    // picture (then without pages).
    int load_skin() override;
    void attach(tcMQGuiWidget* host) override;
    // While the program reads the processor (on line or going on line), a control whose live parameter
    // or device-wide setting is not read on this link takes no input, and the window is told. The tweak
    // knobs are also locked while the live preset's record is not read (told the same way; off line in a
    // "Preset Tweak" box), and while the live preset was tweaked through another settings map (each
    // refusal in a "Restricted Preset" box).
    bool is_locked(int key) override;

    // Shows the page of that kind (any other kind: the System page) beside the Main page, hides the rest
    // and remembers the kind. Nothing while there are no pages.
    void show_group(int kind);

    tcControlGroup* page(int slot) const;
    bool has_pages() const;
    const tsControlPageContext& context() const { return m_context; }

  private:
    void drop_pages();
    // A visible page ties the key to a setting that is not read on this link.
    bool shows_unread_setting(int key) const;

    tsControlPageContext m_context;
    tcPageMakers m_makers;
    std::array<tcControlGroup*, PAGE_SLOTS> m_page{};
};
