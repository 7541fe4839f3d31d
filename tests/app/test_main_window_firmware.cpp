// Hardware > Update... of the real program against the simulated processor: an image chosen, confirmed and
// downloaded block by block while the processor drops the link and the program makes it anew by itself. The
// user is told what became of the image, and no block goes on the link made anew.
#include <QStringList>
#include <atomic>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "core/link/wire_codec.h"
#include "core/model/globals.h"
#include "tests/app/firmware_files.h"
#include "tests/app/main_window_fixture.h"
#include "tests/support/qt_printers.h"
#include "ui/online_notice.h"

using namespace firmware_test;
using namespace main_window_test;

namespace {

constexpr int HELD_MS = 600000;  // longer than any test

// The boxes, with what happens while the user reads the "Verify Download" question, and while an error box
// is up, before they are answered.
class tcUpdateBoxes : public tcQuestionBoxes {
  public:
    QMessageBox::StandardButton show(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                     const QString& text, QMessageBox::StandardButtons buttons,
                                     QMessageBox::StandardButton default_button) override {
        if (icon == QMessageBox::Critical && while_error) std::exchange(while_error, nullptr)();
        return tcQuestionBoxes::show(parent, icon, title, text, buttons, default_button);
    }
    std::function<void()> while_error;
};

class MainWindowFirmwareTest : public MainWindowTest {
  protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        adjust_context = [this](tsProgramContext& c) {
            c.seams.boxes = &boxes;
            // A reply time-out of half a second, a flash time-out of three.
            c.timings.download_tick_ms = 50;
        };
    }
    const tsMainMenuActions& actions() const { return main()->menu_actions(); }

    // The processor on its loopback address; once it has taken the firmware block numbered drop_after_block
    // (counted from the start of each download), its drop-link fault closes that connection at once, as a
    // processor losing its network would, and is off again for the next connection, which the program makes
    // by itself. With drop_unacknowledged, the block's acknowledgement never leaves before the link goes.
    void start_online(int host) {
        start_sim(host, [this](tsSimConfig& config) {
            config.timings.flash_step_ms = 5;
            config.on_frame_received = [this](uint16_t id, int) {
                if (id != DOWNLOAD_DATA_MSG || ++blocks_taken != drop_after_block) return;
                if (drop_unacknowledged) hold_answers_back();
                sim->set_fault(tcSimFault::DROP_LINK, true, 0);
            };
            config.on_log = [this](const std::string& line) {
                if (line == "link closed: dropped by fault") sim->set_fault(tcSimFault::DROP_LINK, false);
                std::lock_guard<std::mutex> g(log_lock);
                sim_log.push_back(line);
            };
        });
        seed_online_device(host);
        start_program();
        ASSERT_TRUE(wait_online());
    }

    // Hardware > Update... with the image, Yes to the question; the download dialog runs until it ends.
    void update(const QByteArray& image) {
        const QString path = root.filePath(QStringLiteral("kr770x.tbn"));
        put_file(path, image);
        files.answers.push_back(path);
        boxes.answers.push_back(QMessageBox::Yes);
        dialogs.steps.push_back([](QDialog* d) { return run_until_finished(d); });
        actions().update->trigger();
    }

    // On the processor's thread, just before it takes a frame: a report of its own, held back for long. The
    // link keeps its order, so every answer after it, the frame's first, waits behind it; a dropped link
    // takes them all.
    void hold_answers_back() {
        sim->set_fault(tcSimFault::WITHHOLD_GLOBALS, true, HELD_MS);
        sim->set_global(GLOBAL_FOLLOW_IO, sim->global_raw(GLOBAL_FOLLOW_IO));
        sim->set_fault(tcSimFault::WITHHOLD_GLOBALS, false);
    }

    int firmware_writes() {
        int writes = 0;
        sim->read_device([&](const tcSimDevice& d) { writes = d.firmware_writes(); });
        return writes;
    }
    // What the processor said of firmware downloads it refused.
    std::vector<std::string> download_failures() {
        std::lock_guard<std::mutex> g(log_lock);
        std::vector<std::string> out;
        for (const std::string& l : sim_log)
            if (l.rfind("firmware download failed", 0) == 0) out.push_back(l);
        return out;
    }

    tcUpdateBoxes boxes;  // in place of the fixture's
    std::atomic<int> blocks_taken{0};
    std::atomic<int> drop_after_block{0};  // 0: the link is not dropped during the download
    std::atomic<bool> drop_unacknowledged{false};
    std::mutex log_lock;
    std::vector<std::string> sim_log;
};

// The box that ends a download says what happened to the link: lost once blocks had gone, the link is
// named as lost with how far the image came, though the display already reads "Online" again when the box
// is read; gone before the first block, the download never began and the on-line notice is right. Either
// way the processor keeps its firmware and nothing is sent on the link made anew.
TEST_F(MainWindowFirmwareTest, ALinkLostDuringTheDownloadIsToldAsLostAndNothingGoesOnTheNewLink) {
    start_online(720);
    const QByteArray image = firmware_file(4500);  // five blocks, the last of 404 bytes
    const QString lost_after_3 = QStringLiteral(
        "Error: The link to the KR770HD was lost during the download: 3 of 5 blocks were acknowledged.\n"
        "The image was not wholly sent; the KR770HD keeps its present firmware.");
    const QString lost_after_1 = QStringLiteral(
        "Error: The link to the KR770HD was lost during the download: 1 of 5 blocks were acknowledged.\n"
        "The image was not wholly sent; the KR770HD keeps its present firmware.");
    struct tsCase {
        const char* what;
        int drop_after_block;   // 0: not during the download
        bool stop_at_question;  // the processor goes away while the user reads "Verify Download"
        const char* title;
        QString text;
        int blocks_taken;  // by the processor
        int writes;        // of its flash
    } cases[] = {
        {"no drop", 0, false, "Download Success",
         QStringLiteral("Reboot the KR770HD for the changes to take effect."), 5, 1},
        {"dropped after block 3", 3, false, "Download Error", lost_after_3, 3, 0},
        {"dropped after block 1", 1, false, "Download Error", lost_after_1, 1, 0},
        // Last: the processor stays away.
        {"gone before the first block", 0, true, "Download Error",
         QStringLiteral("Error: ") + QString::fromLatin1(ONLINE_REQUIRED_TEXT), 0, 0},
    };
    for (const tsCase& c : cases) {
        ASSERT_TRUE(wait_online()) << c.what;
        boxes.boxes.clear();
        dialogs.shown.clear();
        blocks_taken = 0;
        drop_after_block = c.drop_after_block;
        const int writes = firmware_writes();
        if (c.stop_at_question) {
            // Gone for good: a link that went and came back while the question was read would be the new
            // link the download begins on.
            boxes.while_asked = [&] {
                sim->stop();
                EXPECT_TRUE(pump_until([&] { return !main()->is_online(); })) << c.what;
            };
        }
        // The user reads an error box while the program makes the link anew by itself.
        bool online_while_read = false;
        if (c.drop_after_block) {
            boxes.while_error = [&] {
                online_while_read =
                    pump_until([&] { return main()->connection_text() == QStringLiteral("Online"); });
            };
        }
        update(image);
        boxes.while_asked = nullptr;

        EXPECT_EQ(dialogs.shown, std::vector<QString>{QStringLiteral("Download Progress")}) << c.what;
        ASSERT_EQ(boxes.boxes.size(), 2u) << c.what;
        EXPECT_EQ(boxes.boxes[0].title, QStringLiteral("Verify Download")) << c.what;
        EXPECT_EQ(boxes.boxes[1].title, QString::fromLatin1(c.title)) << c.what;
        EXPECT_EQ(boxes.boxes[1].text, c.text) << c.what;
        if (c.drop_after_block) {
            EXPECT_TRUE(online_while_read) << c.what;
            // Had a block gone on the new link, the processor, which knows no download there, would refuse
            // it.
            ASSERT_TRUE(wait_online()) << c.what;
        }
        settle(100);
        EXPECT_EQ(blocks_taken.load(), c.blocks_taken) << c.what;
        EXPECT_EQ(firmware_writes() - writes, c.writes) << c.what;
        EXPECT_EQ(download_failures(), std::vector<std::string>{}) << c.what;
        boxes.while_error = nullptr;
    }
}

// The link goes while the download waits for a block's acknowledgement: the processor took the block, and
// its answer waits behind a report of its own held back until the link is gone. No block is left to send
// and the reply time is long, so only the news of the lost link ends the download: it says how many blocks
// were acknowledged and, when the last one went unanswered, that the processor may have begun to write the
// flash. Nothing goes on the link made anew.
TEST_F(MainWindowFirmwareTest, ALinkLostWhileAnAcknowledgementIsAwaitedIsToldAsLost) {
    adjust_context = [this](tsProgramContext& c) {
        c.seams.boxes = &boxes;
        c.timings.download_tick_ms = 1000;  // ten seconds for an acknowledgement
    };
    start_online(721);
    const QByteArray image = firmware_file(4500);  // five blocks
    struct tsCase {
        const char* what;
        int unanswered_block;
        QString text;
    } cases[] = {
        {"block 3 unanswered", 3,
         QStringLiteral(
             "Error: The link to the KR770HD was lost during the download: 2 of 5 blocks were "
             "acknowledged.\nThe image was not wholly sent; the KR770HD keeps its present firmware.")},
        {"the last block unanswered", 5,
         QStringLiteral("Error: The link to the KR770HD was lost during the download: 4 of 5 blocks were "
                        "acknowledged.\nThe last block was sent, but its acknowledgement did not come: the "
                        "KR770HD may have begun to write the image to flash.")},
    };
    drop_unacknowledged = true;
    for (const tsCase& c : cases) {
        ASSERT_TRUE(wait_online()) << c.what;
        boxes.boxes.clear();
        blocks_taken = 0;
        drop_after_block = c.unanswered_block;
        const int logins = sim->stats().logins_accepted;
        update(image);

        ASSERT_EQ(boxes.boxes.size(), 2u) << c.what;
        EXPECT_EQ(boxes.boxes[1].title, QStringLiteral("Download Error")) << c.what;
        EXPECT_EQ(boxes.boxes[1].text, c.text) << c.what;
        ASSERT_TRUE(wait_online()) << c.what;
        EXPECT_EQ(sim->stats().logins_accepted, logins + 1) << c.what;
        settle(100);
        EXPECT_EQ(blocks_taken.load(), c.unanswered_block) << c.what;
        EXPECT_EQ(firmware_writes(), 0) << c.what;
        EXPECT_EQ(download_failures(), std::vector<std::string>{}) << c.what;
    }
}

}  // namespace
