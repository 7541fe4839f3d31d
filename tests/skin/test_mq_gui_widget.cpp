// The host window: the toolkit's mouse and wheel events reach the bench as its operations, with the
// modifier bits and one wheel step per event; presses nobody takes drag the window by its top strip or
// open the context menu; moves are thinned to one per interval; closing takes the bench with it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>
#include <QWheelEvent>
#include <memory>

#include "skin/mq_gui_widget.h"
#include "skin_fixtures.h"

namespace {

// The parent of the host: receives what the host leaves unaccepted.
class tcParentRecorder : public QWidget {
  public:
    int presses = 0;

  protected:
    // Qt hands a mouse press that a child widget ignored on to its parent, so the count rises only
    // when the host did not accept the event.
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

// Hooks the virtual context menu call, so a right press leaves its global point in menus and a
// test can check both how often it was called and where.
class tcHostRecorder : public tcMQGuiWidget {
  public:
    using tcMQGuiWidget::tcMQGuiWidget;
    void context_menu(const QPoint& global_point) override { menus.push_back(global_point); }
    std::vector<QPoint> menus;
};

// A bench that says when it goes.
class tcGoneBench : public tcRecordingBench {
  public:
    // The flag belongs to the test and must outlive the bench, because the destructor writes to
    // it. This lets the test see the deletion without touching the deleted bench.
    explicit tcGoneBench(bool* gone) : m_gone(gone) {}
    ~tcGoneBench() override { *m_gone = true; }

  private:
    bool* m_gone;
};

// Each test gets a host that fills its parent from (0, 0), so host and parent coordinates agree.
// The host is a child widget and goes with the parent. The bench passes to the host in set_bench,
// so the raw pointers here are only for looking and become invalid once the host replaces or
// deletes its bench.
class HostWidget : public ::testing::Test {
  protected:
    // The order matters at the end: Qt shows a child along with its parent only if the child
    // exists by then, so the host is built first and the parent shown last.
    void SetUp() override {
        host = new tcHostRecorder(&parent);
        host->setGeometry(0, 0, 200, 100);
        parent.resize(200, 100);
        bench = new tcRecordingBench;
        // A knob-like object in the drag strip, one that declines presses, one in the open.
        strip_knob = add_probe("knob", QRect(40, 0, 20, 20), true);
        refuser = add_probe("refuser", QRect(100, 0, 20, 20), false);
        lower = add_probe("lower", QRect(40, 50, 20, 20), true);
        host->set_bench(bench);
        parent.show();
    }
    tcProbeObject* add_probe(const char* name, QRect area, bool takes) {
        auto* probe = new tcProbeObject(name, bench, 1, area, takes);
        probe->set_visible(true);
        // Hovering is off so that plain moves leave no entries in the call logs; the test of
        // thinned moves switches it on for one probe.
        probe->wants_hovering = false;
        bench->add_object(probe);
        return probe;
    }
    // Builds the event by hand because QTest::mouseMove takes no modifiers. A drag has to pass
    // LeftButton as the held button. sendEvent delivers at once, so the effect can be checked
    // right after the call.
    void move_to(QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                 Qt::MouseButtons buttons = Qt::NoButton) {
        QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(host->mapToGlobal(at)), Qt::NoButton,
                         buttons, modifiers);
        QApplication::sendEvent(host, &move);
    }
    // The pixel delta stays null, so the angle is the only measure of the turn that the host gets.
    void turn_wheel(QPoint at, QPoint angle, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWheelEvent wheel(QPointF(at), QPointF(host->mapToGlobal(at)), QPoint(), angle, Qt::NoButton,
                          modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(host, &wheel);
    }

    tcParentRecorder parent;
    tcHostRecorder* host = nullptr;
    tcRecordingBench* bench = nullptr;
    tcProbeObject* strip_knob = nullptr;
    tcProbeObject* refuser = nullptr;
    tcProbeObject* lower = nullptr;
};

}  // namespace

TEST_F(HostWidget, LeftPressGoesToAnObjectElseDragsTheWindowInTheTopStripElseToTheParent) {
    struct Case {
        const char* what;
        QPoint at;
        bool window_drag;
        // This can be true although no object took the press: the two cases over empty ground
        // expect it set, and only the declined press expects it clear.
        bool left_down;
        int parent_presses;
    } cases[] = {
        {"a knob in the strip takes it", {45, 5}, false, true, 0},
        {"an object that declines keeps it from the parent", {105, 5}, false, false, 0},
        {"empty strip, last row", {150, 29}, true, true, 0},
        {"just below the strip", {150, 30}, false, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        parent.presses = 0;
        strip_knob->calls.clear();
        QTest::mousePress(host, Qt::LeftButton, Qt::NoModifier, c.at);
        EXPECT_EQ(host->window_dragging(), c.window_drag);
        EXPECT_EQ(host->left_down(), c.left_down);
        EXPECT_EQ(parent.presses, c.parent_presses);
        // The release ends both the button state and a window drag, so the next case starts from
        // rest.
        QTest::mouseRelease(host, Qt::LeftButton, Qt::NoModifier, c.at);
        EXPECT_FALSE(host->left_down());
        EXPECT_FALSE(host->window_dragging());
    }
    // The knob saw its press and its release.
    QTest::mousePress(host, Qt::LeftButton, Qt::NoModifier, QPoint(45, 5));
    QTest::mouseRelease(host, Qt::LeftButton, Qt::NoModifier, QPoint(45, 5));
    EXPECT_EQ(strip_knob->calls, (std::vector<std::string>{"left_press 45 5", "left_release 45 5"}));

    // The point lies in the same empty strip that started a drag in the third case, so only the
    // switched-off permission can make the difference.
    host->set_window_drag_allowed(false);
    QTest::mousePress(host, Qt::LeftButton, Qt::NoModifier, QPoint(150, 10));
    EXPECT_FALSE(host->window_dragging());
    QTest::mouseRelease(host, Qt::LeftButton, Qt::NoModifier, QPoint(150, 10));
}

// Three outcomes are told apart: empty ground opens the menu and leaves right_down clear, an
// object that takes the press sets right_down until the release, and an object that declines does
// neither.
TEST_F(HostWidget, RightPressNobodyTakesOpensTheContextMenuAtItsGlobalPoint) {
    QTest::mousePress(host, Qt::RightButton, Qt::NoModifier, QPoint(150, 60));
    ASSERT_EQ(host->menus.size(), 1u);
    EXPECT_EQ(host->menus[0], host->mapToGlobal(QPoint(150, 60)));
    EXPECT_FALSE(host->right_down());
    QTest::mouseRelease(host, Qt::RightButton, Qt::NoModifier, QPoint(150, 60));

    QTest::mousePress(host, Qt::RightButton, Qt::NoModifier, QPoint(45, 55));
    EXPECT_TRUE(host->right_down());
    QTest::mouseRelease(host, Qt::RightButton, Qt::NoModifier, QPoint(45, 55));
    EXPECT_FALSE(host->right_down());
    // The refuser lies under this point, so the press is declined rather than unclaimed. The menu
    // count therefore stays at the 1 from the first press.
    QTest::mousePress(host, Qt::RightButton, Qt::NoModifier, QPoint(105, 5));
    EXPECT_FALSE(host->right_down());
    EXPECT_EQ(host->menus.size(), 1u);
    EXPECT_EQ(lower->calls, (std::vector<std::string>{"right_press 45 55", "right_release 45 55"}));
}

TEST_F(HostWidget, DragsReachTheCapturedObjectWithTheModifierBits) {
    host->set_move_interval(0);
    const struct {
        Qt::KeyboardModifiers modifiers;
        int bits;
    } cases[] = {{Qt::NoModifier, 0},
                 {Qt::ShiftModifier, 1},
                 {Qt::ControlModifier, 2},
                 {Qt::ShiftModifier | Qt::ControlModifier, 3},
                 {Qt::AltModifier | Qt::MetaModifier, 0},
                 {Qt::ControlModifier | Qt::AltModifier, 2}};
    QTest::mousePress(host, Qt::LeftButton, Qt::NoModifier, QPoint(45, 55));
    std::vector<int> expected;
    int y = 55;
    for (const auto& c : cases) {
        QTest::qWait(1);  // the throttle's interval of 0 ends in the event loop
        // Each step moves one pixel up, from 54 down to 49. The probe starts at y 50, so the sixth
        // move is already outside it and arrives only because the press captured the probe.
        move_to(QPoint(45, --y), c.modifiers, Qt::LeftButton);
        expected.push_back(c.bits);
    }
    EXPECT_EQ(lower->modifier_bits, expected);
    // The drag goes on outside the object; the release comes back to it.
    QTest::qWait(1);
    move_to(QPoint(190, 90), Qt::NoModifier, Qt::LeftButton);
    QTest::mouseRelease(host, Qt::LeftButton, Qt::NoModifier, QPoint(190, 90));
    EXPECT_EQ(lower->calls.back(), "left_release 190 90");
    EXPECT_EQ(lower->calls[lower->calls.size() - 2], "drag 190 90");
}

// Only the sign of the turn counts: 120 and 240 both give 1, -15 and -720 both give -1. The
// vertical angle decides when it is not zero, so (-120, 60) gives 1; the horizontal one is used
// only when the vertical is 0. A zero turn is still passed on, as step 0.
TEST_F(HostWidget, OneWheelEventIsOneStepWhateverItsSize) {
    const struct {
        QPoint angle;
        Qt::KeyboardModifiers modifiers;
        std::string call;
        int bits;
    } cases[] = {
        {{0, 120}, Qt::NoModifier, "wheel 1 0", 0},
        {{0, 240}, Qt::NoModifier, "wheel 1 0", 0},  // two notches in one event
        {{0, -15}, Qt::ShiftModifier, "wheel -1 0", 1},
        {{0, -720}, Qt::ControlModifier, "wheel -1 0", 2},
        {{120, 0}, Qt::NoModifier, "wheel 1 0", 0},  // a tilted wheel
        {{-120, 60}, Qt::NoModifier, "wheel 1 0", 0},
        {{0, 0}, Qt::NoModifier, "wheel 0 0", 0},
    };
    for (const auto& c : cases) {
        lower->calls.clear();
        lower->modifier_bits.clear();
        turn_wheel(QPoint(50, 60), c.angle, c.modifiers);
        EXPECT_EQ(lower->calls, std::vector<std::string>{c.call}) << c.angle.x() << "," << c.angle.y();
        EXPECT_EQ(lower->modifier_bits, std::vector<int>{c.bits});
    }
    // Not while the left button is held.
    lower->calls.clear();
    // The press is on empty ground, so no probe captures it and the held button alone keeps the
    // wheel from the probe under the pointer.
    QTest::mousePress(host, Qt::LeftButton, Qt::NoModifier, QPoint(150, 60));
    turn_wheel(QPoint(50, 60), QPoint(0, 120));
    QTest::mouseRelease(host, Qt::LeftButton, Qt::NoModifier, QPoint(150, 60));
    EXPECT_TRUE(lower->calls.empty());
}

TEST_F(HostWidget, MovesAreThinnedToTheFirstOfEachInterval) {
    lower->wants_hovering = true;
    // Ten seconds is far longer than the five moves take, so they share one interval and only the
    // first, at x 41, gets through.
    host->set_move_interval(10000);
    for (int x = 41; x <= 45; ++x) move_to(QPoint(x, 60));
    EXPECT_EQ(lower->calls, (std::vector<std::string>{"hover 41 60"}));

    // A new interval restarts the running one: the ten-second wait is cut short.
    host->set_move_interval(20);
    lower->calls.clear();
    // qWaitFor runs the event loop between tries, which lets the interval end. It stops at the
    // first logged call, so exactly one hover is expected however many moves were dropped before
    // it.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        move_to(QPoint(50, 60));
        return !lower->calls.empty();
    }));
    EXPECT_EQ(lower->calls, (std::vector<std::string>{"hover 50 60"}));
    // Restarted long again, so the next move falls inside the running interval whatever the machine's load.
    host->set_move_interval(10000);
    move_to(QPoint(51, 60));
    EXPECT_EQ(lower->calls, (std::vector<std::string>{"hover 50 60"}));
}

TEST_F(HostWidget, WindowDragKeepsThePressPointUnderThePointer) {
    parent.move(100, 100);
    // Gives the window system a turn to handle the move before the starting position is read.
    QTest::qWait(1);
    const QPoint before = parent.pos();
    host->set_move_interval(0);
    QTest::mousePress(host, Qt::LeftButton, Qt::NoModifier, QPoint(150, 10));
    ASSERT_TRUE(host->window_dragging());
    move_to(QPoint(170, 25), Qt::NoModifier, Qt::LeftButton);
    // The pointer went from (150, 10) to (170, 25), so the top-level window, not the host inside
    // it, must shift by (20, 15).
    EXPECT_EQ(parent.pos(), before + QPoint(20, 15));
    QTest::mouseRelease(host, Qt::LeftButton, Qt::NoModifier, QPoint(170, 25));
    EXPECT_EQ(host->size(), QSize(200, 100));
}

TEST_F(HostWidget, DoubleClickGoesToTheObjectThatWantsIt) {
    // With left presses unwanted the probe logs none, so the list must hold the double click
    // alone.
    lower->wants_left = false;
    QTest::mouseDClick(host, Qt::LeftButton, Qt::NoModifier, QPoint(50, 60));
    EXPECT_EQ(lower->calls, (std::vector<std::string>{"double_click 50 60"}));
}

TEST_F(HostWidget, PaintsTheBenchOnlyWhenItHasOne) {
    lower->colour = 0xFF00FF00u;
    QImage image(200, 100, QImage::Format_ARGB32);
    image.fill(0xFF000080u);
    // DrawChildren without the window background flag leaves unpainted pixels as they were, so the
    // dark blue fill shows where the bench drew nothing.
    host->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_EQ(image.pixel(50, 60), 0xFF00FF00u);
    EXPECT_EQ(image.pixel(150, 90), 0xFF000080u);

    host->delete_bench();
    image.fill(0xFF000080u);
    host->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_EQ(image.pixel(50, 60), 0xFF000080u);
    // Without a bench nothing reaches anybody, and nothing breaks.
    turn_wheel(QPoint(50, 60), QPoint(0, 120));
    QTest::mousePress(host, Qt::LeftButton, Qt::NoModifier, QPoint(50, 60));
    QTest::mouseRelease(host, Qt::LeftButton, Qt::NoModifier, QPoint(50, 60));
}

TEST_F(HostWidget, ClosingDeletesTheBench) {
    bool gone = false;
    // From here on the fixture's bench pointer is invalid, so this test asks only the host and the
    // flag.
    host->set_bench(new tcGoneBench(&gone));  // the bench installed before goes at once
    EXPECT_NE(host->bench(), nullptr);
    EXPECT_FALSE(gone);
    host->close();
    EXPECT_TRUE(gone);
    EXPECT_EQ(host->bench(), nullptr);
}

// The one pixel of tolerance covers rounding: QRect::center() is a whole pixel, and for a width of
// 800 starting at 0 it gives 399, not 400.
TEST(HostWidgetAlone, CentresOnThePrimaryScreen) {
    tcMQGuiWidget widget;
    widget.resize(800, 240);
    widget.center_on_screen();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_LE(std::abs(widget.geometry().center().x() - screen.center().x()), 1);
    EXPECT_LE(std::abs(widget.geometry().center().y() - screen.center().y()), 1);
}
