// The firmware download dialog against replies played to it through the program's signal adapter: block
// numbering and sizes, the flash phase, the refusals before the first block, the time-outs, the processor's
// errors and replies that come after the dialog has closed.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <memory>
#include <thread>
#include <vector>

#include "app/file_downloader.h"
#include "core/link/ap_signals.h"
#include "core/link/read_state.h"
#include "tests/support/fifo_watch.h"
#include "tests/support/qt_printers.h"
#include "tests/support/ui_fakes.h"

namespace {

// Plays a processor's replies to the download dialog and checks what it sends, shows and returns.
// The sender given to the dialog stores blocks in `sent` instead of putting them on a link;
// reply() passes an answer through the signal adapter and then runs the event queue, so the dialog
// has reacted before the next check. Message boxes are recorded in `boxes`. Tests that loop over
// cases share one fixture across the rounds, so each round first clears `sent`, and also the
// recorded boxes where it checks them.
struct tsSent {
    uint16_t block, blocks, length;
    QByteArray bytes;
};

// Byte i is (i * 7 + i / 251) modulo 256. The first term alone repeats every 256 bytes, which
// would make all 1024-byte blocks alike and hide a swapped or repeated block. The second term
// shifts them apart: byte 0 is 0, byte 1024 is 4 and byte 2048 is 8.
QByteArray pattern(int size) {
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    return bytes;
}

// Lets queued replies and the dialog's own queued signals run.
void settle() {
    // Several passes, because handling one event may queue another. This does not wait for time to
    // pass, so a time-out needs run_until_finished instead.
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
}

class DownloaderTest : public ::testing::Test {
  protected:
    // The context holds bare pointers to members of this fixture. Dialogs are made inside the test
    // bodies, so they are gone before these members are.
    DownloaderTest() {
        context.replies = &replies;
        context.read_state = &link_reading;
        context.boxes = &boxes;
    }

    DOWNLOAD_PARAMS params_for(const QByteArray& image) {
        // The image goes in as a raw pointer and a length, so its bytes must live at least until
        // the dialog has been made from these parameters.
        DOWNLOAD_PARAMS p =
            download_params_for_buffer(reinterpret_cast<const uint8_t*>(image.constData()),
                                       static_cast<uint32_t>(image.size()), QStringLiteral("KR770HD"));
        p.send = recorder();
        return p;
    }
    // Returning true tells the dialog that the block went out; a test of a refused block wraps
    // this sender and returns false instead. The function captures the fixture and must not be
    // called after it is gone.
    tdDownloadSend recorder() {
        return [this](uint16_t block, uint16_t blocks, uint16_t length, const uint8_t* bytes) {
            // QByteArray copies the bytes here, so the record stays right whatever the dialog does
            // with its buffer after the call.
            sent.push_back({block, blocks, length, QByteArray(reinterpret_cast<const char*>(bytes), length)});
            return true;
        };
    }
    // Returns only after the event queue has run: if the reply makes the dialog send its next
    // block, that block is already in `sent`. A test that needs a reply still waiting to be
    // handled has to call on_reply itself.
    void reply(int block, int blocks, int kind, const char* text = "") {
        replies.forward_download_reply(static_cast<uint16_t>(block), static_cast<uint16_t>(blocks),
                                       static_cast<uint16_t>(kind), text);
        settle();
    }
    // Acknowledges every block as it is sent, as a processor would.
    void ack_all(tcFileDownloader& dlg) {
        // `sent` grows while the loop runs, hence the index and the size read anew on each turn.
        // With three blocks, block 1 is there from the constructor, its acknowledgement brings
        // block 2, that one brings block 3, and the third starts the flash phase, which ends the
        // loop. If no new block follows, the loop ends too, and the caller's checks fail instead
        // of the test hanging.
        for (size_t i = 0; i < sent.size() && !dlg.flashing(); ++i) reply(sent[i].block, sent[i].blocks, 0);
    }
    // Joins the blocks in the order they were sent, so comparing the result with the image catches
    // a gap, a repeat or a wrong order at once.
    QByteArray sent_bytes() const {
        QByteArray all;
        for (const tsSent& s : sent) all += s.bytes;
        return all;
    }
    // Found by object name, so the dialog's button has to keep the name "cancelButton".
    QPushButton* cancel(tcFileDownloader& dlg) {
        return dlg.findChild<QPushButton*>(QStringLiteral("cancelButton"));
    }

    tcApSignals replies;
    tcReadState link_reading;  // forgotten as the program forgets it when the link goes or comes anew
    tcRecordingBoxes boxes;
    tsDownloaderContext context;
    std::vector<tsSent> sent;
};

TEST_F(DownloaderTest, SendsBlocksOnAcknowledgementAndFlashesAfterTheLast) {
    const QByteArray image = pattern(2500);
    tcFileDownloader dlg(nullptr, params_for(image), context);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Download Progress"));
    EXPECT_EQ(dlg.label_text(), QStringLiteral("Down Loading..."));
    // The first block goes out from the constructor, before any event is handled or reply played.
    // The 2500 bytes need three blocks of at most 1024.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(dlg.blocks(), 3);

    reply(1, 3, DOWNLOAD_REPLY_ACK);
    ASSERT_EQ(sent.size(), 2u);
    // Progress counts acknowledged blocks, not sent ones: 1 of 3 is 33 with the fraction dropped,
    // although block 2 is already out.
    EXPECT_EQ(dlg.progress(), 33);
    // A late acknowledgement of block 1, and one for a download of another size, change nothing.
    reply(1, 3, DOWNLOAD_REPLY_ACK);
    reply(2, 4, DOWNLOAD_REPLY_ACK);
    EXPECT_EQ(sent.size(), 2u);
    EXPECT_EQ(dlg.progress(), 33);

    reply(2, 3, DOWNLOAD_REPLY_ACK);
    reply(3, 3, DOWNLOAD_REPLY_ACK);
    ASSERT_EQ(sent.size(), 3u);
    // 1024 + 1024 + 452 = 2500: the last block carries only what is left and is not padded.
    const uint16_t lengths[] = {1024, 1024, 452};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(sent[i].block, i + 1);
        EXPECT_EQ(sent[i].blocks, 3);
        EXPECT_EQ(sent[i].length, lengths[i]);
    }
    EXPECT_EQ(sent_bytes(), image);
    EXPECT_TRUE(dlg.flashing());
    EXPECT_EQ(dlg.progress(), 100);
    EXPECT_EQ(dlg.label_text(),
              QStringLiteral("Writing KR770HD Image To Flash ROM...\nThis may take several seconds."));
    // While the flash is written the user cannot leave the dialog: the button is disabled, and
    // reject(), which Escape reaches without the button, has no effect either.
    EXPECT_FALSE(cancel(dlg)->isEnabled());
    dlg.reject();  // Escape while the flash is written
    EXPECT_FALSE(dlg.finished());

    reply(0, 3, DOWNLOAD_REPLY_STATUS, "Erasing flash...");
    EXPECT_EQ(dlg.label_text(), QStringLiteral("Erasing flash..."));
    // In the flash phase the numbers are the processor's own count, not the download's: 2 of 4
    // gives 50 although three blocks were sent, and the bar goes back from 100. The rule that
    // dropped the acknowledgement for four blocks above must not be applied to these replies.
    reply(2, 4, DOWNLOAD_REPLY_PROGRESS, "Writing flash... 50%");
    EXPECT_EQ(dlg.progress(), 50);
    EXPECT_EQ(dlg.label_text(), QStringLiteral("Writing flash... 50%"));
    EXPECT_FALSE(dlg.finished());
    EXPECT_TRUE(boxes.boxes.empty());

    // Completion closes the dialog without a click from the user. The box shows the reboot text,
    // not the text that came with the reply.
    reply(3, 3, DOWNLOAD_REPLY_COMPLETE, "Download complete");
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].title, QStringLiteral("Download Success"));
    EXPECT_EQ(boxes.boxes[0].text, QStringLiteral("Reboot the KR770HD for the changes to take effect."));
}

// The sizes sit on the edges of the division: 2048 is an exact multiple and must not bring an
// empty third block, 1025 leaves a last block of one byte, and 700 in blocks of 256 gives 256 +
// 256 + 188.
TEST_F(DownloaderTest, BlockCountsAndSizes) {
    struct tsCase {
        int size;
        uint16_t block_size;
        std::vector<uint16_t> lengths;
    } cases[] = {
        {2048, 1024, {1024, 1024}},
        {1, 1024, {1}},
        {1025, 1024, {1024, 1}},
        {700, 256, {256, 256, 188}},
    };
    for (const tsCase& c : cases) {
        sent.clear();
        const QByteArray image = pattern(c.size);
        DOWNLOAD_PARAMS p = params_for(image);
        // Set before the dialog is made, since its constructor already sends the first block at
        // this size.
        p.block_size = c.block_size;
        tcFileDownloader dlg(nullptr, p, context);
        ack_all(dlg);
        ASSERT_EQ(sent.size(), c.lengths.size()) << c.size;
        for (size_t i = 0; i < sent.size(); ++i) {
            EXPECT_EQ(sent[i].length, c.lengths[i]) << c.size << " block " << i + 1;
            // Each block carries the total, so the count has to be known before the first one goes
            // out.
            EXPECT_EQ(sent[i].blocks, c.lengths.size()) << c.size;
        }
        EXPECT_EQ(sent_bytes(), image) << c.size;
        EXPECT_TRUE(dlg.flashing()) << c.size;
    }
}

TEST_F(DownloaderTest, AnImageFileIsReadOnceWhenTheDialogIsMade) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("image.tbn"));
    const QByteArray image = pattern(3000);
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(image);
    }
    // These parameters name a path instead of a buffer, so the dialog has to fetch the bytes
    // itself.
    DOWNLOAD_PARAMS p = download_params_for_file(path, QStringLiteral("KR770HD"));
    p.send = recorder();
    tcFileDownloader dlg(nullptr, p, context);
    // The file changing or going away during the download does not change what is sent.
    ASSERT_TRUE(QFile::remove(path));
    // Only block 1 has gone out so far. Blocks 2 and 3 follow after the path is gone, so the full
    // match below shows that the dialog does not go back to it. The 3000 bytes split into 1024 +
    // 1024 + 952.
    ack_all(dlg);
    EXPECT_EQ(sent_bytes(), image);
    EXPECT_EQ(dlg.blocks(), 3);
}

TEST_F(DownloaderTest, ImagesThatCannotBeSentAreRefusedBeforeTheFirstBlock) {
    QTemporaryDir folder;
    const QString huge = folder.filePath(QStringLiteral("huge.tbn"));
    {
        QFile f(huge);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // One byte more than the largest image: it would need block number 65536, which the 16-bit
        // block fields cannot hold.
        ASSERT_TRUE(f.resize(qint64(DOWNLOAD_MAX_BLOCKS) * 1024 + 1));  // sparse: nothing is written
    }
    const QString empty = folder.filePath(QStringLiteral("empty.tbn"));
    {
        QFile f(empty);
        // Opening for writing creates the file, and closing it at the end of the scope leaves it
        // with no bytes.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // Neither is ever opened: a FIFO would hold the dialog until some writer came.
    tcFifoWatch fifo(folder.filePath(QStringLiteral("fifo.tbn")));
    ASSERT_TRUE(fifo.made());
    ASSERT_TRUE(QDir().mkpath(folder.filePath(QStringLiteral("folder.tbn"))));
    const QByteArray small = pattern(10);
    const uint8_t* small_bytes = reinterpret_cast<const uint8_t*>(small.constData());
    // Gives back a maker, not the parameters, so that each case builds its own set inside the
    // loop. The pointer it holds stays valid because `small` lives to the end of the test.
    const auto buffer = [small_bytes](uint32_t length) {
        return [small_bytes, length] {
            return download_params_for_buffer(small_bytes, length, QStringLiteral("KR770HD"));
        };
    };
    const auto file = [](const QString& path) {
        return [path] { return download_params_for_file(path, QStringLiteral("KR770HD")); };
    };
    struct tsCase {
        const char* what;
        std::function<DOWNLOAD_PARAMS()> params;
        QString error;
        // Written over the maker's value in the loop. Only the last two cases differ from 1024,
        // and they use a good buffer of 10 bytes, so the block size is the one thing that can be
        // refused there.
        uint16_t block_size;
    } cases[] = {
        {"no buffer", [] { return download_params_for_buffer(nullptr, 10, QStringLiteral("KR770HD")); },
         QStringLiteral("Invalid buffer"), 1024},
        {"empty buffer", buffer(0), QStringLiteral("The image is empty."), 1024},
        {"missing file", file(folder.filePath(QStringLiteral("none"))), QStringLiteral("File open failed"),
         1024},
        {"no path", file(QString()), QStringLiteral("File open failed"), 1024},
        {"FIFO", file(folder.filePath(QStringLiteral("fifo.tbn"))), QStringLiteral("File open failed"), 1024},
        {"folder", file(folder.filePath(QStringLiteral("folder.tbn"))), QStringLiteral("File open failed"),
         1024},
        {"empty file", file(empty), QStringLiteral("The image is empty."), 1024},
        {"more than 65535 blocks", file(huge), download_too_large_text(1024), 1024},
        {"block size 0", buffer(10), QStringLiteral("Invalid block size"), 0},
        {"block larger than a frame carries", buffer(10), QStringLiteral("Invalid block size"), 1025},
    };
    for (const tsCase& c : cases) {
        sent.clear();
        boxes.boxes.clear();
        DOWNLOAD_PARAMS p = c.params();
        p.block_size = c.block_size;
        p.send = recorder();
        tcFileDownloader dlg(nullptr, p, context);
        // No reply is played here, so the dialog has to end by itself.
        EXPECT_EQ(run_until_finished(&dlg, 5000), QDialog::Rejected) << c.what;
        EXPECT_TRUE(sent.empty()) << c.what;
        ASSERT_EQ(boxes.boxes.size(), 1u) << c.what;
        EXPECT_EQ(boxes.boxes[0].title, QStringLiteral("Download Error"));
        EXPECT_EQ(boxes.boxes[0].icon, QMessageBox::Critical);
        EXPECT_EQ(boxes.boxes[0].text, QStringLiteral("Error: ") + c.error) << c.what;
    }
    // Asked after the loop, so it covers the FIFO's own case and those after it.
    EXPECT_FALSE(fifo.opened());
}

TEST_F(DownloaderTest, SilenceEndsTheDownloadWithTheNoResponseTexts) {
    // The time-outs count ticks. At 2 ms a tick, 3 ticks run out after about 6 ms and 1000 after
    // about 2 s, so the wait meant to end the download comes well before the other one.
    context.tick_ms = 2;
    struct tsCase {
        bool ack_every_block;
        int reply_timeout;  // in ticks; long where the test acknowledges, so only the flash wait runs out
        int flash_timeout;
        QString text;
    } cases[] = {
        {false, 3, 1000, QStringLiteral("No response from the KR770HD.")},
        {true, 1000, 3,
         QStringLiteral("No response from the KR770HD after Flash re-progam began.\n\n"
                        "This could be a serious problem.\n")},
    };
    for (const tsCase& c : cases) {
        sent.clear();
        boxes.boxes.clear();
        const QByteArray image = pattern(2100);
        DOWNLOAD_PARAMS p = params_for(image);
        p.reply_timeout = c.reply_timeout;
        p.flash_timeout = c.flash_timeout;
        tcFileDownloader dlg(nullptr, p, context);
        // Decides which wait runs out: without acknowledgements the dialog stays at block 1 under
        // the reply time-out, with them it reaches the flash phase and its own time-out.
        if (c.ack_every_block) ack_all(dlg);
        EXPECT_EQ(dlg.flashing(), c.ack_every_block);
        EXPECT_EQ(run_until_finished(&dlg, 5000), QDialog::Rejected);
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].title, QStringLiteral("Download Error"));
        EXPECT_EQ(boxes.boxes[0].text, QStringLiteral("Error: ") + c.text);
        // 2100 bytes make three blocks. In the silent case the only one recorded is the one the
        // constructor sent.
        EXPECT_EQ(sent.size(), c.ack_every_block ? 3u : 1u) << "blocks are never sent again";
    }
}

// Written out in full instead of built with download_link_lost_text, so the wording itself is
// checked. The first number counts acknowledged blocks: with block 2 sent but unanswered it is
// still 1.
const char* const LOST_1_OF_3 =
    "Error: The link to the KR770HD was lost during the download: 1 of 3 blocks were acknowledged.\n"
    "The image was not wholly sent; the KR770HD keeps its present firmware.";
const char* const LOST_2_OF_3 =
    "Error: The link to the KR770HD was lost during the download: 2 of 3 blocks were acknowledged.\n"
    "The image was not wholly sent; the KR770HD keeps its present firmware.";

// A block that cannot go ends the download at once and says why, instead of waiting out the reply time for
// an answer that cannot come and then blaming the processor: the first one, because the program is off
// line; a later one, because the link the download began on was lost.
TEST_F(DownloaderTest, ABlockThatCannotBeSentEndsTheDownloadAtOnce) {
    const struct {
        uint16_t refused;
        const char* text;
    } cases[] = {
        {1, "Error: You must be online to perform this action."},
        {2, LOST_1_OF_3},
        {3, LOST_2_OF_3},
    };
    for (const auto& c : cases) {
        sent.clear();
        boxes.boxes.clear();
        const QByteArray image = pattern(2500);
        DOWNLOAD_PARAMS p = params_for(image);
        // `c` is taken by reference, which holds because the dialog lives no longer than this
        // round of the loop.
        p.send = [this, &c](uint16_t block, uint16_t blocks, uint16_t length, const uint8_t* bytes) {
            // Refused before the recorder is called, so `sent` holds only the blocks that really
            // went.
            if (block == c.refused) return false;
            return recorder()(block, blocks, length, bytes);
        };
        tcFileDownloader dlg(nullptr, p, context);
        // Leads the dialog up to the refused block: for 3, the acknowledgements of 1 and 2 are
        // played and the second makes it try block 3. For 1 the loop does not run, since the
        // refusal comes within the constructor.
        for (int b = 1; b < c.refused; ++b) reply(b, 3, DOWNLOAD_REPLY_ACK);
        // Needed for the case of block 1, where no reply has run the event queue yet.
        settle();
        EXPECT_TRUE(dlg.finished()) << c.refused;
        EXPECT_EQ(dlg.result(), QDialog::Rejected) << c.refused;
        ASSERT_EQ(boxes.boxes.size(), 1u) << c.refused;
        EXPECT_EQ(boxes.boxes[0].title, QStringLiteral("Download Error"));
        EXPECT_EQ(boxes.boxes[0].text, QString::fromLatin1(c.text)) << c.refused;
        EXPECT_EQ(sent.size(), c.refused - 1u) << "nothing is sent after the block that could not go";
    }
}

// The link's state forgotten (the link went, or was made anew) while blocks go out: the processor's
// download went with the old connection, so the download ends at once as a link lost, and no block goes on
// a new link. Once every block is acknowledged the processor writes the flash, and the flash wait decides.
TEST_F(DownloaderTest, ALinkLostWhileBlocksGoOutEndsTheDownloadAndSendsNoMore) {
    const struct {
        const char* what;
        int acknowledged;  // blocks acknowledged, each handled to the end
        int arriving;      // a further acknowledgement taken in, its handling still queued (0: none)
        int forgettings;   // 2: lost and made anew, with its login
        size_t sent;
        const char* text;  // null: the download goes on into the flash wait
    } cases[] = {
        {"block 2 unacknowledged", 1, 0, 1, 2, LOST_1_OF_3},
        {"lost and made anew between an acknowledgement and the next block", 0, 1, 2, 1, LOST_1_OF_3},
        {"the last block unacknowledged", 2, 0, 1, 3,
         "Error: The link to the KR770HD was lost during the download: 2 of 3 blocks were acknowledged.\n"
         "The last block was sent, but its acknowledgement did not come: the KR770HD may have begun to "
         "write the image to flash."},
        {"the last acknowledgement arriving", 2, 3, 1, 3, nullptr},
        {"the flash being written", 3, 0, 1, 3, nullptr},
    };
    for (const auto& c : cases) {
        sent.clear();
        boxes.boxes.clear();
        const QByteArray image = pattern(2500);
        DOWNLOAD_PARAMS p = params_for(image);
        p.reply_timeout = 100000;  // only the link's loss can end the download here
        tcFileDownloader dlg(nullptr, p, context);
        for (int b = 1; b <= c.acknowledged; ++b) reply(b, 3, DOWNLOAD_REPLY_ACK);
        // Given straight to the dialog and without settle(), so the acknowledgement has been taken
        // in but its handling is still queued when the link is forgotten below. Through reply()
        // the next block would already be out, and the gap between the two would go untested.
        if (c.arriving) dlg.on_reply(c.arriving, 3, DOWNLOAD_REPLY_ACK, QByteArray());
        for (int i = 0; i < c.forgettings; ++i) link_reading.forget_all();
        settle();
        // In the second case only block 1 is out when the link goes, and its queued
        // acknowledgement must not bring block 2, so the count stays 1. It is still counted in the
        // message, which says 1 of 3.
        EXPECT_EQ(sent.size(), c.sent) << c.what;
        // Here all three blocks count as acknowledged, be it with the last one still queued, so
        // the loss of the link no longer ends the download.
        if (!c.text) {
            EXPECT_FALSE(dlg.finished()) << c.what;
            EXPECT_TRUE(dlg.flashing()) << c.what;
            EXPECT_TRUE(boxes.boxes.empty()) << c.what;
            continue;
        }
        EXPECT_TRUE(dlg.finished()) << c.what;
        EXPECT_EQ(dlg.result(), QDialog::Rejected) << c.what;
        ASSERT_EQ(boxes.boxes.size(), 1u) << c.what;
        EXPECT_EQ(boxes.boxes[0].title, QStringLiteral("Download Error")) << c.what;
        EXPECT_EQ(boxes.boxes[0].text, QString::fromLatin1(c.text)) << c.what;
    }
}

TEST_F(DownloaderTest, TheProcessorsErrorTextEndsTheDownload) {
    tcFileDownloader dlg(nullptr, params_for(pattern(2500)), context);
    reply(1, 3, DOWNLOAD_REPLY_ACK);
    // Comes while block 2 waits for its acknowledgement, so an error ends the download in the
    // sending phase too. The processor's own text is shown after "Error: ", and block 3 never
    // goes.
    reply(2, 3, DOWNLOAD_REPLY_ERROR, "Flash verify failed at block 2");
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_TRUE(dlg.finished());
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, QStringLiteral("Error: Flash verify failed at block 2"));
    EXPECT_EQ(sent.size(), 2u);
}

TEST_F(DownloaderTest, RepliesAfterTheDialogClosedDoNothing) {
    // Held by pointer so that the dialog can be destroyed while the adapter lives on and still
    // takes replies.
    auto dlg = std::make_unique<tcFileDownloader>(nullptr, params_for(pattern(2500)), context);
    dlg->reject();  // Cancel while sending
    EXPECT_TRUE(dlg->finished());
    // One reply of each kind that would otherwise act: send block 2, show an error box, or turn
    // the result into Accepted.
    reply(1, 3, DOWNLOAD_REPLY_ACK);
    reply(1, 3, DOWNLOAD_REPLY_ERROR, "late");
    reply(3, 3, DOWNLOAD_REPLY_COMPLETE);
    EXPECT_EQ(sent.size(), 1u);
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(dlg->result(), QDialog::Rejected);

    // Gone altogether: a reply from the link thread finds no dialog to reach.
    dlg.reset();
    std::thread link([this] { replies.forward_download_reply(2, 3, DOWNLOAD_REPLY_ACK, ""); });
    // Joined before the events run, so the reply has surely been forwarded by then; otherwise the
    // checks below could pass before it came.
    link.join();
    settle();
    EXPECT_EQ(sent.size(), 1u);
    EXPECT_TRUE(boxes.boxes.empty());
}

// The name is data, not a format: "%s", "%d" or "%n" within it must come out as typed and must not
// be expanded in turn.
TEST(DownloadTexts, TheDeviceNameIsPutInAsText) {
    EXPECT_EQ(with_device_name("No response from the %s.", QStringLiteral("KR770HD")),
              QStringLiteral("No response from the KR770HD."));
    EXPECT_EQ(with_device_name("Reboot the %s now.", QStringLiteral("A%sB%d%n")),
              QStringLiteral("Reboot the A%sB%d%n now."));
    // "%1" and "%3" look like the place markers of QString::arg, which would fill them in if the
    // name were inserted before the numbers. The final false picks the ending for an image not
    // wholly sent.
    EXPECT_EQ(download_link_lost_text(QStringLiteral("A%1B%3"), 7, 9, false),
              QStringLiteral("The link to the A%1B%3 was lost during the download: 7 of 9 blocks were "
                             "acknowledged.\nThe image was not wholly sent; the A%1B%3 keeps its present "
                             "firmware."));
}

}  // namespace
