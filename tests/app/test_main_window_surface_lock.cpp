// The control surface while the processor's word on what its controls show is on its way: a control whose
// setting is not read takes no input by any road (a press held from before, a drag, a release, a row of a
// list already open, a typed value, an arrow held down), and nothing it shows, or any other control shows,
// moves away from what was read.
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>
#include <algorithm>
#include <map>

#include "app/control_group_fmplex.h"
#include "app/control_group_main.h"
#include "app/control_group_output.h"
#include "app/control_group_system.h"
#include "core/model/globals.h"
#include "presets/preset_take_dlg.h"
#include "skin/combo_popup.h"
#include "skin/display_edit_dialog.h"
#include "skin/gui_button.h"
#include "skin/gui_combo.h"
#include "skin/gui_display.h"
#include "skin/gui_knob.h"
#include "skin/gui_radio.h"
#include "skin/gui_slider.h"
#include "tests/app/main_window_fixture.h"
#include "tests/app/panel_input.h"

using namespace main_window_test;

namespace {

// Long enough that only a release lets the answer go.
constexpr int HELD_MS = 600000;
constexpr uint16_t FM_MPX_PROCESS = 0x160B;  // 1 look-ahead, 2 hard clip
constexpr uint16_t OUTPUT_DELAY = 0x2001;

QTreeWidgetItem* find_text(const QTreeWidget& tree, const QString& text) {
    const QList<QTreeWidgetItem*> found = tree.findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.front();
}

// Serves events for a while.
void serve_for(int ms) {
    QElapsedTimer clock;
    clock.start();
    pump_until([&] { return clock.elapsed() > ms; }, ms + 1000);
}

// What an object shows to the user, as one text: a position, a tick, a choice, a text.
QString shown_by(const tcGuiObject& object) {
    switch (object.kind()) {
        case GUI_KIND_KNOB:
            return QString::number(static_cast<const tcGuiKnob&>(object).value());
        case GUI_KIND_SLIDER:
            return QString::number(static_cast<const tcGuiSlider&>(object).value());
        case GUI_KIND_CHECKBOX:
            return static_cast<const tcGuiCheckBox&>(object).checked() ? "ticked" : "clear";
        case GUI_KIND_COMBO: {
            const auto& combo = static_cast<const tcGuiCombo&>(object);
            return QString::number(combo.index()) + " " + QString::fromLatin1(combo.user_text().text());
        }
        case GUI_KIND_RADIOGROUP:
            return QString::fromLatin1(static_cast<const tcGuiRadioGroup&>(object).value().text());
        case GUI_KIND_RADIOITEM:
            return static_cast<const tcGuiRadioItem&>(object).selected() ? "chosen" : "-";
        case GUI_KIND_DISPLAY:
            return QString::fromLatin1(object.text().text());
        default:
            return QString();
    }
}

// A road into a control that starts while the control takes input and ends while the processor's word on
// its setting is on its way: what the user does, with interrupt() at the moment the request goes out.
using tcHeldAct = std::function<void(QWidget& host, tcScriptedDialogs& dialogs, tcGuiObject& object,
                                     const std::function<void()>& interrupt)>;
struct tsHeldRoad {
    const char* name;
    int page;
    int key;
    tcHeldAct act;
};

QPoint centre_of(const tcGuiObject& o) { return o.object_rect().center(); }
QPoint lower_arrow_of(const tcGuiObject& o) {
    return QPoint(o.object_rect().right() - 1, o.object_rect().bottom() - 1);
}

// Pressed before, let go after.
void held_press(QWidget& host, tcScriptedDialogs&, tcGuiObject& o, const std::function<void()>& interrupt) {
    QTest::mousePress(&host, Qt::LeftButton, Qt::NoModifier, centre_of(o));
    interrupt();
    QTest::mouseRelease(&host, Qt::LeftButton, Qt::NoModifier, centre_of(o));
}
// Pressed before, dragged up and to the right (as a knob and either kind of slider moves up) and let go
// after.
void held_drag(QWidget& host, tcScriptedDialogs&, tcGuiObject& o, const std::function<void()>& interrupt) {
    QTest::mousePress(&host, Qt::LeftButton, Qt::NoModifier, centre_of(o));
    interrupt();
    for (int d : {6, 12}) {
        const QPointF at(centre_of(o) + QPoint(d, -d));
        QMouseEvent move(QEvent::MouseMove, at, host.mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(&host, &move);
    }
    QTest::mouseRelease(&host, Qt::LeftButton, Qt::NoModifier, centre_of(o) + QPoint(12, -12));
}
// The arrow's lower half held across, long enough to roll, then let go.
void held_arrow(QWidget& host, tcScriptedDialogs&, tcGuiObject& o, const std::function<void()>& interrupt) {
    QTest::mousePress(&host, Qt::LeftButton, Qt::NoModifier, lower_arrow_of(o));
    interrupt();
    serve_for(700);
    QTest::mouseRelease(&host, Qt::LeftButton, Qt::NoModifier, lower_arrow_of(o));
}
// The drop-down arrow pressed before and let go after: the list stays closed.
void held_list_arrow(QWidget& host, tcScriptedDialogs&, tcGuiObject& o,
                     const std::function<void()>& interrupt) {
    QTest::mousePress(&host, Qt::LeftButton, Qt::NoModifier, lower_arrow_of(o));
    interrupt();
    QTest::mouseRelease(&host, Qt::LeftButton, Qt::NoModifier, lower_arrow_of(o));
    const tcComboPopup* list = static_cast<tcGuiCombo&>(o).popup();
    EXPECT_FALSE(list && list->isVisible()) << "the list opened";
}
// The drop-down list opened before; after, the row below the chosen one is clicked.
void open_list(QWidget& host, tcScriptedDialogs&, tcGuiObject& o, const std::function<void()>& interrupt) {
    auto& combo = static_cast<tcGuiCombo&>(o);
    QTest::mouseClick(&host, Qt::LeftButton, Qt::NoModifier, lower_arrow_of(o));
    ASSERT_TRUE(combo.popup() && combo.popup()->isVisible());
    interrupt();
    const int row = (combo.index() + 1) % static_cast<int>(combo.popup()->config().items.size());
    const int height = combo.popup()->config().row_height;
    QTest::mouseClick(combo.popup(), Qt::LeftButton, Qt::NoModifier, QPoint(5, row * height + height / 2));
}
// The edit dialog of a double-clicked display or combo opened before, a value typed and accepted after.
tcHeldAct typed(const char* text) {
    return [text](QWidget& host, tcScriptedDialogs& dialogs, tcGuiObject& o,
                  const std::function<void()>& interrupt) {
        dialogs.steps.push_back([interrupt, text](QDialog* d) {
            interrupt();
            static_cast<tcDisplayEditDlg*>(d)->line_edit()->setText(QString::fromLatin1(text));
            d->accept();
            return d->result();
        });
        QTest::mouseDClick(&host, Qt::LeftButton, Qt::NoModifier, centre_of(o));
        EXPECT_TRUE(dialogs.steps.empty()) << "no edit dialog opened";
        dialogs.steps.clear();
    };
}

class SurfaceLockTest : public MainWindowTest {
  protected:
    // Every control of every page, "page/key/name" -> what it shows; the link and preset status displays
    // say what the program does, and are left out.
    std::map<QString, QString> surface() const {
        std::map<QString, QString> out;
        for (int slot = 0; slot < PAGE_SLOTS; ++slot) {
            const tcControlGroup* page = bench()->page(slot);
            if (!page) continue;
            for (const tcControlGroup::tsBoundObject& bound : page->bound_objects()) {
                if (bound.key >= MAIN_KEY_STAT_PRESET && bound.key <= MAIN_KEY_STAT_DEVICE) continue;
                out[QString("%1/%2/%3")
                        .arg(slot)
                        .arg(bound.key)
                        .arg(QString::fromLatin1(bound.name.text()))] = shown_by(*bound.object);
            }
        }
        return out;
    }
    // The entries of after that differ from before, one a line.
    static QString changes(const std::map<QString, QString>& before,
                           const std::map<QString, QString>& after) {
        QString out;
        for (const auto& [name, value] : after) {
            const auto was = before.find(name);
            if (was == before.end() || was->second != value)
                out += name + ": " + (was == before.end() ? QString() : was->second) + " -> " + value + "\n";
        }
        return out;
    }
    tcGuiObject* panel_object(int page, int key) {
        tcControlGroup* group = bench()->page(page);
        return group ? group->object(key) : nullptr;
    }
    // Runs each road with interrupt() between its start and its end: while the answer is on its way nothing
    // that any control shows changes and no value frame goes out, nor once the answer has come (answer()).
    void run_held_roads(const std::vector<tsHeldRoad>& roads, const std::function<void()>& interrupt,
                        const std::function<void()>& answer) {
        for (const tsHeldRoad& road : roads) {
            SCOPED_TRACE(road.name);
            tcGuiObject* object = panel_object(road.page, road.key);
            ASSERT_NE(object, nullptr);
            ASSERT_TRUE(object->visible());
            const int settings = received(SETTINGS_MSG);
            const int globals = received(GLOBALS_MSG);
            const std::map<QString, QString> read = surface();
            road.act(*main(), dialogs, *object, interrupt);
            settle(200);
            EXPECT_EQ(changes(read, surface()).toStdString(), "");
            EXPECT_EQ(received(SETTINGS_MSG), settings);
            EXPECT_EQ(received(GLOBALS_MSG), globals);
            answer();
            settle(100);
            EXPECT_EQ(received(SETTINGS_MSG), settings) << "a change held back went out after the answer";
            EXPECT_EQ(received(GLOBALS_MSG), globals) << "a change held back went out after the answer";
        }
    }
    // Takes the preset of that name through the Take window; on return the processor has the request and
    // holds its answer.
    void take_late(const QString& name) {
        auto* take = main()->findChild<tcPresetTakeDlg*>();
        if (!take) {
            main()->menu_actions().take->trigger();
            take = main()->findChild<tcPresetTakeDlg*>();
        }
        ASSERT_NE(take, nullptr);
        ASSERT_TRUE(pump_until([&] { return find_text(*take->tree(), name) != nullptr; }));
        QTreeWidgetItem* item = find_text(*take->tree(), name);
        take->tree()->scrollToItem(item);
        const QPoint at = take->tree()->visualItemRect(item).center();
        const int takes = received(PSET_TAKE_MSG);
        QTest::mouseClick(take->tree()->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(take->tree()->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        ASSERT_TRUE(pump_until([&] { return received(PSET_TAKE_MSG) == takes + 1; }));
        ASSERT_FALSE(main()->read_state().is_read(READ_LIVE_VALUES, FM_MPX_PROCESS));
    }
};

// Follow I/O on: a take replaces every value of the live preset. On the ST Encoder page, a press held on
// the Hard clip item or the BS412 box when the take goes out and let go after it, the BS412 level's arrow
// held across it, a row of the pre-emphasis list opened before it and chosen after it, a knob dragged and a
// value typed across it: none of them changes what any control shows, and nothing is sent, until the
// answer came.
TEST_F(SurfaceLockTest, AnInputBegunBeforeATakeChangesNothingWhileItsAnswerIsOnItsWay) {
    start_sim(450);
    ASSERT_TRUE(sim->rename_preset(5, "Taken Late"));
    sim->set_global(GLOBAL_FOLLOW_IO, 1);
    seed_online_device(450);
    seed_main_ini([](tcIniFile& ini) { ini.write_int("OPTIONS", "CONTROL", 2); });
    start_program();
    ASSERT_TRUE(wait_online());
    main()->set_move_interval(0);
    sim->set_fault(tcSimFault::SLOW_TAKE, true, HELD_MS);
    ASSERT_EQ(sim->live_raw(0, FM_MPX_PROCESS), 1u);

    run_held_roads(
        {
            {"Hard clip item, held", PAGE_FMPLEX, FMP_KEY_MPXPROC_HCLIP, held_press},
            {"BS412 box, held", PAGE_FMPLEX, FMP_KEY_BS412_IN, held_press},
            {"BS412 level arrow, held", PAGE_FMPLEX, FMP_KEY_BS412_LEVEL, held_arrow},
            {"pre-emphasis list, open", PAGE_FMPLEX, FMP_KEY_EMPHASIS, open_list},
            {"pre-emphasis arrow, held", PAGE_FMPLEX, FMP_KEY_EMPHASIS, held_list_arrow},
            {"MPX drive knob, dragged", PAGE_FMPLEX, FMP_KEY_DRIVE_KNOB, held_drag},
            {"MPX drive display, typed", PAGE_FMPLEX, FMP_KEY_DRIVE_DSPY, typed("3.0")},
            {"BS412 level, typed", PAGE_FMPLEX, FMP_KEY_BS412_LEVEL, typed("5.0")},
        },
        [this] { take_late(QStringLiteral("Taken Late")); },
        [this] {
            sim->release_withheld();
            ASSERT_TRUE(wait_online());
        });
    EXPECT_EQ(sim->live_raw(0, FM_MPX_PROCESS), 1u);
}

// The processor drops the link, and its report after the next login is on its way: the output delay's
// coarse slider pressed before the drop and dragged after it, and a delay typed into a dialog opened before
// it, change neither what the surface shows nor the processor's delay.
TEST_F(SurfaceLockTest, AnInputBegunBeforeALinkWentAnewChangesNothingWhileTheReportIsOnItsWay) {
    start_sim(451);
    sim->set_global(OUTPUT_DELAY, 9 * 500 + 125);
    seed_online_device(451);
    seed_main_ini([](tcIniFile& ini) { ini.write_int("OPTIONS", "CONTROL", 1); });
    start_program();
    ASSERT_TRUE(wait_online());
    main()->set_move_interval(0);

    run_held_roads(
        {
            {"delay slider, dragged", PAGE_OUTPUT, OUTPUT_KEY_DELAY_COARSE, held_drag},
            {"delay display, typed", PAGE_OUTPUT, OUTPUT_KEY_DELAY_DSPY, typed("12.5")},
        },
        [this] {
            sim->set_fault(tcSimFault::SLOW_LOGIN_REPORT, true, HELD_MS);
            const int logins = sim->stats().logins_accepted;
            sim->drop_link();
            ASSERT_TRUE(pump_until(
                [&] { return sim->stats().logins_accepted == logins + 1 && main()->is_online(); }));
            ASSERT_FALSE(main()->read_state().is_read(READ_GLOBALS, OUTPUT_DELAY));
        },
        [this] {
            sim->set_fault(tcSimFault::SLOW_LOGIN_REPORT, false);
            sim->release_withheld();
            ASSERT_TRUE(wait_online());
        });
    EXPECT_EQ(sim->global_raw(OUTPUT_DELAY), 9u * 500 + 125);
}

// One input to one control of the surface, enumerated from the pages the bench built from the skin.
struct tsControlInput {
    int slot;      // the page
    int key;       // the control's key on the page
    int item;      // a drop-down combo's item, or -1
    QString name;  // "Output/3009 OUT_FM_ANA_KNOB knob", for the messages
};

const char* const PAGE_NAMES[PAGE_SLOTS] = {"Main",    "Input",  "Output", "ST Encoder",
                                            "Presets", "System", "Sound"};

// The program's own options, which change nothing of the processor's: going on and off line, and meters
// over the link.
bool is_program_option(int key) { return key == MAIN_KEY_ONLINE || key == SYSTEM_KEY_TCP_METERS; }

// Frames that change the processor's state.
constexpr uint16_t VALUE_FRAMES[] = {GLOBALS_MSG,     SETTINGS_MSG,  SETTINGS_INFO_MSG, SGMAP_VERSION_MSG,
                                     PSET_MSG,        PSET_SUM_MSG,  PSET_TAKE_MSG,     PSET_RENAME_MSG,
                                     PSET_DELETE_MSG, PSET_LOCK_MSG, TIME_SET_MSG};

class SurfaceLockTableTest : public SurfaceLockTest {
  protected:
    int value_frames() {
        int n = 0;
        for (uint16_t id : VALUE_FRAMES) n += received(id);
        return n;
    }
    // Shows the page of the slot with its selector on the Main page (the Main page is always shown).
    void show_page(int slot) {
        if (slot == PAGE_MAIN) return;
        tcGuiObject* selector = panel_object(PAGE_MAIN, MAIN_KEY_FLOW_FIRST + slot - 1);
        ASSERT_NE(selector, nullptr);
        click_on(*main(), selector->object_rect());
        ASSERT_TRUE(bench()->page(slot)->visible());
    }
    // Every input the controls of the page take, in binding order: a notch of each knob and slider, a
    // click on each check box and radio item, each item of a drop-down combo, a step of the arrow of any
    // other combo, a value typed into each display that takes one.
    std::vector<tsControlInput> inputs_of(int slot) const {
        std::vector<tsControlInput> out;
        const tcControlGroup* page = bench()->page(slot);
        if (!page) return out;
        for (const tcControlGroup::tsBoundObject& bound : page->bound_objects()) {
            const tcGuiObject& o = *bound.object;
            const QString name = QString("%1/%2 %3 %4")
                                     .arg(QLatin1String(PAGE_NAMES[slot]))
                                     .arg(bound.key)
                                     .arg(QString::fromLatin1(bound.name.text()))
                                     .arg(QLatin1String(gui_kind_name(o.kind())));
            switch (o.kind()) {
                case GUI_KIND_KNOB:
                case GUI_KIND_SLIDER:
                case GUI_KIND_RADIOITEM:
                    out.push_back({slot, bound.key, -1, name});
                    break;
                case GUI_KIND_CHECKBOX:
                    if (!is_program_option(bound.key)) out.push_back({slot, bound.key, -1, name});
                    break;
                case GUI_KIND_COMBO: {
                    const auto& combo = static_cast<const tcGuiCombo&>(o);
                    if (combo.type() != COMBO_DROP) {
                        out.push_back({slot, bound.key, -1, name});
                        break;
                    }
                    for (int i = 0; i < static_cast<int>(combo.items().size()); ++i)
                        out.push_back({slot, bound.key, i,
                                       name + " \"" + QString::fromLatin1(combo.items()[i].text()) + "\""});
                    break;
                }
                case GUI_KIND_DISPLAY:
                    if (static_cast<const tcGuiDisplay&>(o).edit_entry().editable)
                        out.push_back({slot, bound.key, -1, name});
                    break;
                default:
                    break;
            }
        }
        return out;
    }
    // Gives the input through the window; a radio item or a drop-down item already chosen is first left
    // for another, so the input itself is a change. False when the control is hidden.
    bool give(const tsControlInput& input) {
        tcGuiObject* o = panel_object(input.slot, input.key);
        if (!o || !o->visible()) return false;
        switch (o->kind()) {
            case GUI_KIND_KNOB:
            case GUI_KIND_SLIDER:
                wheel_on(*main(), o->object_rect(), o->get_max() > value_of(*o) ? 1 : -1);
                break;
            case GUI_KIND_CHECKBOX:
                click_on(*main(), o->object_rect());
                break;
            case GUI_KIND_RADIOITEM: {
                auto* item = static_cast<tcGuiRadioItem*>(o);
                if (item->selected()) {
                    for (tcGuiRadioItem* other : static_cast<tcGuiRadioGroup*>(item->get_parent())->items())
                        if (other != item && other->visible()) {
                            click_on(*main(), other->object_rect());
                            break;
                        }
                }
                click_on(*main(), o->object_rect());
                break;
            }
            case GUI_KIND_COMBO: {
                auto* combo = static_cast<tcGuiCombo*>(o);
                if (input.item < 0) {
                    click_on(*main(), QRect(lower_arrow_of(*o), QSize(1, 1)));
                    break;
                }
                if (combo->index() == input.item)
                    choose_row(*combo, (input.item + 1) % combo->items().size());
                choose_row(*combo, input.item);
                break;
            }
            case GUI_KIND_DISPLAY:
                type_into(*o);
                break;
            default:
                break;
        }
        return true;
    }

  private:
    static int value_of(const tcGuiObject& o) {
        return o.kind() == GUI_KIND_KNOB ? static_cast<const tcGuiKnob&>(o).value()
                                         : static_cast<const tcGuiSlider&>(o).value();
    }
    // Opens the list with its arrow and clicks the row; nothing when the list does not open.
    void choose_row(tcGuiCombo& combo, int row) {
        click_on(*main(), QRect(lower_arrow_of(combo), QSize(1, 1)));
        tcComboPopup* list = combo.popup();
        if (!list || !list->isVisible()) return;
        const int height = list->config().row_height;
        QTest::mouseClick(list, Qt::LeftButton, Qt::NoModifier, QPoint(5, row * height + height / 2));
    }
    // Double-clicks the display and types a number that moves its value (the first of a few that changes
    // what the display shows, each in a dialog of its own); nothing when no dialog opens.
    void type_into(tcGuiObject& display) {
        for (const char* number : {"1.0", "-1.0", "5.0", "-5.0", "0.5", "20.0", "-20.0"}) {
            const QString before = shown_by(display);
            dialogs.steps.push_back([number](QDialog* d) {
                static_cast<tcDisplayEditDlg*>(d)->line_edit()->setText(QString::fromLatin1(number));
                d->accept();
                return d->result();
            });
            QTest::mouseDClick(main(), Qt::LeftButton, Qt::NoModifier, centre_of(display));
            if (!dialogs.steps.empty()) {
                dialogs.steps.clear();
                return;
            }
            if (shown_by(display) != before) return;
        }
    }
};

// Every control of every page of the default skin, found from the pages the bench built: while the
// processor's report after the login is on its way, no input to any of them changes what any control
// shows, and nothing goes to the processor, then or when the report has come. Once it came, each input
// sends the change to the processor.
TEST_F(SurfaceLockTableTest, EveryControlOfEveryPageWaitsForTheReportThenSends) {
    start_sim(453);
    sim->set_fault(tcSimFault::SLOW_LOGIN_REPORT, true, HELD_MS);
    seed_online_device(453);
    start_program();
    ASSERT_TRUE(pump_until([&] { return main() && main()->is_online(); }));
    ASSERT_FALSE(main()->iface()->report_taken());
    const int frames_before = value_frames();

    std::vector<tsControlInput> all;
    for (int slot = 0; slot < PAGE_SLOTS; ++slot) {
        ASSERT_NO_FATAL_FAILURE(show_page(slot));
        for (const tsControlInput& input : inputs_of(slot)) {
            all.push_back(input);
            const std::map<QString, QString> read = surface();
            const int frames = value_frames();
            if (!give(input)) continue;
            EXPECT_EQ(changes(read, surface()).toStdString(), "") << input.name.toStdString();
            EXPECT_EQ(value_frames(), frames) << input.name.toStdString();
        }
    }
    // Every kind of control is in the table.
    for (int kind : {GUI_KIND_KNOB, GUI_KIND_SLIDER, GUI_KIND_CHECKBOX, GUI_KIND_COMBO, GUI_KIND_RADIOITEM,
                     GUI_KIND_DISPLAY}) {
        EXPECT_TRUE(std::any_of(all.begin(), all.end(), [&](const tsControlInput& i) {
            return panel_object(i.slot, i.key)->kind() == kind;
        })) << gui_kind_name(kind);
    }
    EXPECT_EQ(main()->connection_text(), QStringLiteral("Reading.."));

    sim->release_withheld();
    ASSERT_TRUE(wait_online());
    settle(200);
    EXPECT_EQ(value_frames(), frames_before) << "a change made while the report came went out after it";

    // Once read, each input sends. A control hidden at its turn (a level of another output mode) is given
    // its input again after every choice that may show it.
    std::vector<tsControlInput> hidden;
    const auto sends = [&](const tsControlInput& input) {
        const int frames = value_frames();
        if (!give(input)) return false;
        EXPECT_TRUE(pump_until([&] { return value_frames() > frames; }, 2000)) << input.name.toStdString();
        return true;
    };
    for (int slot = 0; slot < PAGE_SLOTS; ++slot) {
        ASSERT_NO_FATAL_FAILURE(show_page(slot));
        for (const tsControlInput& input : inputs_of(slot))
            if (!sends(input)) hidden.push_back(input);
    }
    for (const tsControlInput& choice : all) {
        if (hidden.empty()) break;
        const int kind = panel_object(choice.slot, choice.key)->kind();
        if (kind != GUI_KIND_RADIOITEM && !(kind == GUI_KIND_COMBO && choice.item >= 0)) continue;
        ASSERT_NO_FATAL_FAILURE(show_page(choice.slot));
        if (!sends(choice)) continue;
        for (auto it = hidden.begin(); it != hidden.end();) {
            if (it->slot != choice.slot) {
                ASSERT_NO_FATAL_FAILURE(show_page(it->slot));
            }
            it = sends(*it) ? hidden.erase(it) : std::next(it);
            ASSERT_NO_FATAL_FAILURE(show_page(choice.slot));
        }
    }
    for (const tsControlInput& input : hidden) ADD_FAILURE() << input.name.toStdString() << " never shown";
    EXPECT_TRUE(boxes.boxes.empty() || boxes.boxes.front().title == QStringLiteral("Preset Tweak"));
}

}  // namespace
