// The firmware update: the image file's header check, and whole downloads into the simulated processor over
// a real link, with the replies taking the program's road through its signal adapter.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <vector>

#include "app/firmware_image.h"
#include "app/firmware_update.h"
#include "core/link/ap_signals.h"
#include "tests/app/firmware_files.h"
#include "tests/sim/sim_link_fixture.h"
#include "tests/support/fifo_watch.h"
#include "tests/support/qt_printers.h"
#include "tests/support/test_files.h"
#include "tests/support/ui_fakes.h"

using namespace firmware_test;

namespace {

// Follows a firmware file from its header to the simulated processor's flash. The header tests
// call check_firmware_header on bytes in memory. The update tests run run_firmware_update with
// scripted answers to the file choice and the question, and let the download dialog run until it
// finishes. Blocks pass through `context.send` onto the fixture's link, and the processor's
// replies come back through `adapter`, which the link's hooks and the update share. A test that
// downloads must call start_and_login before update(); the tests of refused files use no link and
// check that `lengths` stays empty.
void write_file(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    // A failed ASSERT leaves only this helper: the failure is recorded, but the calling test goes
    // on. The file is closed when the function returns, so the bytes are there for whoever opens
    // the path next.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// A value is all that follows the key's colon, blanks included: "APVER:2.8" shows one space after
// the label, while "DSPVER: 2.1" shows two, the label's and its own. In "BUILD: APVER:x BUILD:y"
// the key is BUILD, both "BUILD:" are taken out, and " APVER:x y" remains without setting the AP
// version.
TEST(FirmwareHeader, FieldsAreReadAsTheHeaderGivesThem) {
    struct tsCase {
        const char* header;
        const char* verify_text;  // what the user is asked to confirm
    } cases[] = {
        {"PELLMASTON KR770X UPGRADE\nAPVER:2.8\nDSPVER: 2.1\nMCSVER:7\nBUILD:today\nENDHEADER\n",
         "PELLMASTON KR770X UPGRADE\nAP Version: 2.8\nDSP Version:  2.1\nFPGA Version: 7\nBuild Date: today"},
        // A later signature line wins; both makers' signatures are taken; missing fields stay "???".
        {"TALMEX KR770X UPGRADE\r\nPELLMASTON KR770X UPGRADE\r\nENDHEADER",
         "PELLMASTON KR770X UPGRADE\nAP Version: ???\nDSP Version: ???\nFPGA Version: ???\nBuild Date: ???"},
        // The first key a line holds decides, and every occurrence of it goes; a later line overwrites.
        {"TALMEX KR770X UPGRADE\nBUILD: APVER:x BUILD:y\nAPVER: 1\nAPVER: 2\nENDHEADER\n",
         "TALMEX KR770X UPGRADE\nAP Version:  2\nDSP Version: ???\nFPGA Version: ???\nBuild Date:  APVER:x "
         "y"},
    };
    for (const tsCase& c : cases) {
        tsFirmwareHeader header;
        QString error;
        EXPECT_EQ(check_firmware_header(QByteArray(c.header), header, error), tcFirmwareCheck::OK)
            << c.header;
        EXPECT_EQ(firmware_verify_text(header), QString::fromLatin1(c.verify_text)) << c.header;
    }
}

// The header is looked for in the first 64 KiB of the image only (a real one is a few hundred bytes): its
// lines up to "ENDHEADER" end within them, or the file is no image of ours, whatever the file holds beyond.
TEST(FirmwareHeader, TheHeaderEndsWithinItsFirst64KiB) {
    const QByteArray start = "TALMEX KR770X UPGRADE\nAPVER: 1\n";
    const QByteArray end = "ENDHEADER\n";
    // A comment line that brings the header's last line feed to the given byte.
    auto ending_at = [&](qsizetype last, const QByteArray& line_end) {
        QByteArray header = start;
        // Pads so that the whole header is `last` bytes long. For 65536 and "\n" that is 65536 -
        // 31 - 1 - 10 = 65494 letters, 31 being the size of `start` and 10 that of `end`.
        // `line_end` closes the padding line only; the "ENDHEADER" line ends with a plain line
        // feed each time.
        header += QByteArray(last - start.size() - line_end.size() - end.size(), 'c') + line_end;
        return header + end;
    };
    // The first two cases differ by one byte: the last line feed is byte 65536, which still
    // counts, or byte 65537, which does not. Chopping that last byte off leaves a file of exactly
    // 65536 bytes whose end closes the line, so it is accepted. The 64 MiB inputs lie far beyond
    // the bound as one long line, as empty lines and as carriage returns.
    struct tsCase {
        const char* what;
        QByteArray bytes;
        tcFirmwareCheck check;
    } cases[] = {
        {"ends on the last byte", ending_at(FIRMWARE_HEADER_MAX_BYTES, "\n") + QByteArray(1000, '\xAA'),
         tcFirmwareCheck::OK},
        {"ends one byte later", ending_at(FIRMWARE_HEADER_MAX_BYTES + 1, "\n") + QByteArray(1000, '\xAA'),
         tcFirmwareCheck::NO_HEADER_END},
        {"ends one byte later, CR LF", ending_at(FIRMWARE_HEADER_MAX_BYTES + 1, "\r\n"),
         tcFirmwareCheck::NO_HEADER_END},
        // Only a line feed within the bound, or the file's end, shows that the line is "ENDHEADER" and not
        // "ENDHEADERS" beyond.
        {"the file ends with the line", ending_at(FIRMWARE_HEADER_MAX_BYTES + 1, "\n").chopped(1),
         tcFirmwareCheck::OK},
        {"one line of 64 MiB", QByteArray(64 << 20, 'P'), tcFirmwareCheck::NO_HEADER_END},
        {"64 MiB of empty lines", QByteArray(64 << 20, '\n'), tcFirmwareCheck::NO_HEADER_END},
        {"64 MiB of lone CRs", start + QByteArray(64 << 20, '\r') + end, tcFirmwareCheck::NO_HEADER_END},
    };
    for (const tsCase& c : cases) {
        tsFirmwareHeader header;
        QString error;
        EXPECT_EQ(check_firmware_header(c.bytes, header, error), c.check) << c.what;
        // The message is compared only where a header end is missing; the accepted cases have none
        // to show.
        if (c.check == tcFirmwareCheck::NO_HEADER_END) {
            EXPECT_EQ(error, QStringLiteral("This does not appear to be an KR770HD file.")) << c.what;
        }
    }
}

class FirmwareUpdateTest : public sim_test::SimLinkTest {
  protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without
        // its folder.
        ASSERT_TRUE(folder.isValid());
        path = folder.filePath(QStringLiteral("kr770x.tbn"));
        context.files = &files;
        context.boxes = &boxes;
        context.dialogs = &dialogs;
        context.replies = &adapter;
        // The length is noted before the block is handed to the link, so `lengths` counts each
        // attempt, even one the link does not take. Without a link `iface` is null and the sender
        // returns false; with one, a result of 0 or more counts as sent.
        context.send = [this](uint16_t block, uint16_t blocks, uint16_t length, const uint8_t* bytes) {
            lengths.push_back(length);
            return iface && iface->tx_download_data(block, blocks, length, bytes) >= 0;
        };
        // One step for the one download dialog an update can show; the step's result is what
        // run_firmware_update returns. Where the update stops earlier, the step stays unused.
        dialogs.steps.push_back([](QDialog* d) { return run_until_finished(d); });
        // Set here because SetUp runs before the test body, which is where the link is started.
        hooks.download_replies = &adapter;
    }

    // Opening for writing empties the file first, so repeated calls can use the same path. The
    // result is that of the download dialog, or -1 where the update stops before showing it.
    int update(const QByteArray& file_bytes) {
        write_file(path, file_bytes);
        files.answers.push_back(path);
        return run_firmware_update(context);
    }
    int firmware_writes() {
        int writes = 0;
        // The device is looked at only inside the callback, and the number is copied out, so the
        // test keeps no reference to it.
        sim->read_device([&](const tcSimDevice& d) { writes = d.firmware_writes(); });
        return writes;
    }
    QByteArray flashed() {
        QByteArray image;
        sim->read_device([&](const tcSimDevice& d) {
            // A deep copy, so the image can be compared after the callback has returned.
            image = QByteArray(reinterpret_cast<const char*>(d.firmware_image().data()),
                               static_cast<qsizetype>(d.firmware_image().size()));
        });
        return image;
    }

    QTemporaryDir folder;
    QString path;
    tcApSignals adapter;
    tcScriptedFileDialogs files;
    tcRecordingBoxes boxes;
    tcScriptedDialogs dialogs;
    tsFirmwareUpdateContext context;
    std::vector<uint16_t> lengths;
};

TEST_F(FirmwareUpdateTest, AnImageIsSentInBlocksAndWrittenToFlash) {
    start_and_login(160);
    const QByteArray image = firmware_file(2500);
    // Answers the "Verify Download" question. The success box that follows needs no scripted
    // answer.
    boxes.answers.push_back(QMessageBox::Yes);
    EXPECT_EQ(update(image), QDialog::Accepted);

    ASSERT_EQ(files.captions.size(), 1u);
    EXPECT_EQ(files.captions[0], QStringLiteral("Choose a file to download"));
    // Recorded in the order shown: first the question, then the outcome of the download.
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[0].title, QStringLiteral("Verify Download"));
    EXPECT_EQ(boxes.boxes[0].text,
              QStringLiteral("PELLMASTON KR770X UPGRADE\nAP Version:  2.8.0\nDSP Version:  1.4\n"
                             "FPGA Version:  3.1\nBuild Date:  Jun 1 2025"));
    EXPECT_EQ(boxes.boxes[1].title, QStringLiteral("Download Success"));
    EXPECT_EQ(boxes.boxes[1].text, QStringLiteral("Reboot the KR770HD for the changes to take effect."));
    // 1024 + 1024 + 452 = 2500. The next checks follow the same image onward: three blocks counted
    // by the processor, one write to flash, and the bytes it wrote.
    EXPECT_EQ(lengths, (std::vector<uint16_t>{1024, 1024, 452}));
    EXPECT_EQ(sim->stats().firmware_blocks, 3);
    EXPECT_EQ(firmware_writes(), 1);
    EXPECT_EQ(flashed(), image) << "the whole file, header included, is the image";
}

// The file is read once: a file replaced while the user reads the "Verify Download" question does not
// change what is sent.
TEST_F(FirmwareUpdateTest, TheBytesCheckedAreTheBytesSent) {
    start_and_login(162);
    class tcReplacingBoxes : public tcRecordingBoxes {
      public:
        QMessageBox::StandardButton show(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                         const QString& text, QMessageBox::StandardButtons buttons,
                                         QMessageBox::StandardButton default_button) override {
            // The question comes after the header check and before the first block, which is just
            // the gap under test. The file is replaced before the scripted Yes is returned, so the
            // update goes on with the new file already in place.
            if (icon == QMessageBox::Question && replace) replace();
            return tcRecordingBoxes::show(parent, icon, title, text, buttons, default_button);
        }
        std::function<void()> replace;
    } asking;
    asking.answers.push_back(QMessageBox::Yes);
    asking.replace = [this] { write_file(path, QByteArray(5000, 'X')); };
    // The update now shows its boxes through `asking`, so the fixture's own `boxes` records
    // nothing in this test.
    context.boxes = &asking;
    const QByteArray image = firmware_file(2500);
    EXPECT_EQ(update(image), QDialog::Accepted);
    // Without this check the ones below would also pass if the replacement had never happened.
    EXPECT_EQ(file_bytes(path), QByteArray(5000, 'X')) << "the file was replaced during the question";
    // The replacement's 5000 bytes would have gone out as five blocks, four of 1024 and one of
    // 904.
    EXPECT_EQ(lengths, (std::vector<uint16_t>{1024, 1024, 452}));
    EXPECT_EQ(flashed(), image);
}

TEST_F(FirmwareUpdateTest, TheProcessorsFirmwareErrorEndsTheDownload) {
    start_and_login(161);
    // The error comes at block 2 of 3, so the download has begun and one block is still unsent
    // when it ends.
    sim->set_fault(tcSimFault::FIRMWARE_ERROR, true, 2);
    boxes.answers.push_back(QMessageBox::Yes);
    EXPECT_EQ(update(firmware_file(2500)), QDialog::Rejected);
    // The question and then the error. The processor's text reaches the user unchanged after
    // "Error: ".
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[1].title, QStringLiteral("Download Error"));
    EXPECT_EQ(boxes.boxes[1].icon, QMessageBox::Critical);
    EXPECT_EQ(boxes.boxes[1].text, QStringLiteral("Error: Flash verify failed at block 2"));
    EXPECT_EQ(lengths.size(), 2u) << "nothing is sent after the error";
    // The download broke off before the image was complete, so the flash has not been touched.
    EXPECT_EQ(firmware_writes(), 0);
}

// No processor here: a refused file must not send a single block. A FIFO chosen as the image (which would
// hold the program until some writer came) or a folder is a file that cannot be opened, and is never opened.
TEST_F(FirmwareUpdateTest, AFileThatIsNoImageSendsNothing) {
    const QString wrong_signature = QStringLiteral(
        "This does not appear to be an KR770HD file!\n\nSignature wanted: PELLMASTON KR770X UPGRADE\n"
        "Signature found: ");
    enum class teChosen { file, missing, fifo, folder };
    struct tsCase {
        const char* what;
        QByteArray bytes;  // the file, when one is chosen
        teChosen chosen;
        QString error;  // the "Error" box; empty when the update stops at the question
    } cases[] = {
        {"no header end", firmware_file(300, "PELLMASTON KR770X UPGRADE\nAPVER: 1\n"), teChosen::file,
         QStringLiteral("This does not appear to be an KR770HD file.")},
        {"empty file", QByteArray(), teChosen::file,
         QStringLiteral("This does not appear to be an KR770HD file.")},
        {"other product", firmware_file(300, "PELLMASTON KR770Y UPGRADE\nENDHEADER\n"), teChosen::file,
         wrong_signature + QStringLiteral("PELLMASTON KR770Y UPGRADE")},
        {"no signature", firmware_file(300, "APVER: 1\nENDHEADER\n"), teChosen::file,
         wrong_signature + QStringLiteral("???")},
        {"signature with more around it", firmware_file(300, " TALMEX KR770X UPGRADE\nENDHEADER\n"),
         teChosen::file, wrong_signature + QStringLiteral(" TALMEX KR770X UPGRADE")},
        {"missing file", QByteArray(), teChosen::missing, QStringLiteral("File open failed")},
        {"FIFO", QByteArray(), teChosen::fifo, QStringLiteral("File open failed")},
        {"folder", QByteArray(), teChosen::folder, QStringLiteral("File open failed")},
        {"answered No", firmware_file(300), teChosen::file, QString()},
    };
    for (const tsCase& c : cases) {
        boxes.boxes.clear();
        // A refused file leaves its scripted No unused, and it must not pile up for the cases
        // after it.
        boxes.answers.clear();
        lengths.clear();
        // Stays null for the other kinds of file, which makes the check for an opened FIFO below
        // pass for them.
        std::unique_ptr<tcFifoWatch> fifo;
        const QString other = folder.filePath(QStringLiteral("other.tbn"));
        if (c.chosen == teChosen::file) {
            // Scripted for each file, though only the good one should get as far as the question.
            // If a bad file were let through, the No would stop it before any block, and the title
            // check below would report the case.
            boxes.answers.push_back(QMessageBox::No);
            EXPECT_EQ(update(c.bytes), -1) << c.what;
        } else {
            if (c.chosen == teChosen::fifo) {
                fifo = std::make_unique<tcFifoWatch>(other);
                ASSERT_TRUE(fifo->made());
            } else if (c.chosen == teChosen::folder) {
                ASSERT_TRUE(QDir().mkpath(other));
            }
            // Chosen directly and not through update(), which would first write a regular file.
            // For the missing file nothing has been made at this path.
            files.answers.push_back(other);
            EXPECT_EQ(run_firmware_update(context), -1) << c.what;
            EXPECT_FALSE(fifo && fifo->opened()) << c.what;
            // The watch goes first and then whatever is left at the path, be it folder or FIFO, so
            // that the next case finds the name free.
            fifo.reset();
            QDir(other).removeRecursively();
            QFile::remove(other);
        }
        EXPECT_TRUE(lengths.empty()) << c.what;
        // One box for each case: a refused file shows its error without the question, and the good
        // one shows the question and nothing after the No.
        ASSERT_EQ(boxes.boxes.size(), 1u) << c.what;
        if (c.error.isEmpty()) {
            EXPECT_EQ(boxes.boxes[0].title, QStringLiteral("Verify Download")) << c.what;
        } else {
            EXPECT_EQ(boxes.boxes[0].title, QStringLiteral("Error")) << c.what;
            EXPECT_EQ(boxes.boxes[0].text, c.error) << c.what;
        }
    }
    // No file chosen: nothing at all.
    boxes.boxes.clear();
    // No answer is left for the file dialog, which stands for the user choosing nothing.
    EXPECT_EQ(run_firmware_update(context), -1);
    EXPECT_TRUE(boxes.boxes.empty());
    // Never cleared in the loop, so this covers all the cases above: none of them got as far as
    // the download dialog.
    EXPECT_TRUE(dialogs.shown.empty());
}

// A text taken from the image is quoted in the boxes by its first 256 characters and "...": a header line of
// megabytes would otherwise freeze the window that shows it.
TEST_F(FirmwareUpdateTest, TheBoxesQuoteTheImagesTextsShort) {
    const QString no_image = QStringLiteral("This does not appear to be an KR770HD file.");
    // What a field longer than 256 characters becomes: its first 256 and three dots, 259
    // characters in all.
    const QString cut = QString(256, 'A') + QStringLiteral("...");
    const QByteArray long_signature = "PELLMASTON " + QByteArray(30000, 'A') + " UPGRADE";
    // Two limits meet here. Lines of 4 MB push "ENDHEADER" past the first 64 KiB, so the file is
    // no image and nothing is quoted. Lines of 30,000 bytes, or four of 12,000, still fit and
    // reach the boxes, where they are cut. The signature keeps 245 letters because "PELLMASTON "
    // takes the first 11 of the 256. A field of exactly 256 gets no dots.
    struct tsCase {
        const char* what;
        QByteArray header;
        QString title;
        QString text;
    } cases[] = {
        {"signature line of 4 MB", "PELLMASTON " + QByteArray(4 << 20, 'A') + " UPGRADE\nENDHEADER\n",
         QStringLiteral("Error"), no_image},
        {"BUILD and APVER lines of 4 MB",
         "TALMEX KR770X UPGRADE\nBUILD:" + QByteArray(4 << 20, 'A') + "\nAPVER:" + QByteArray(4 << 20, 'A') +
             "\nENDHEADER\n",
         QStringLiteral("Error"), no_image},
        {"signature line of 30,000 bytes", long_signature + "\nENDHEADER\n", QStringLiteral("Error"),
         QStringLiteral("This does not appear to be an KR770HD file!\n\nSignature wanted: PELLMASTON KR770X "
                        "UPGRADE\nSignature found: PELLMASTON ") +
             QString(245, 'A') + QStringLiteral("...")},
        {"every field 12,000 bytes",
         "PELLMASTON KR770X UPGRADE\nBUILD:" + QByteArray(12000, 'A') + "\nAPVER:" + QByteArray(12000, 'A') +
             "\nDSPVER:" + QByteArray(12000, 'A') + "\nMCSVER:" + QByteArray(12000, 'A') + "\nENDHEADER\n",
         QStringLiteral("Verify Download"),
         QStringLiteral("PELLMASTON KR770X UPGRADE\nAP Version: ") + cut + QStringLiteral("\nDSP Version: ") +
             cut + QStringLiteral("\nFPGA Version: ") + cut + QStringLiteral("\nBuild Date: ") + cut},
        {"fields of 256 bytes stay whole",
         "PELLMASTON KR770X UPGRADE\nBUILD:" + QByteArray(256, 'A') + "\nENDHEADER\n",
         QStringLiteral("Verify Download"),
         QStringLiteral("PELLMASTON KR770X UPGRADE\nAP Version: ???\nDSP Version: ???\nFPGA Version: ???\n"
                        "Build Date: ") +
             QString(256, 'A')},
    };
    for (const tsCase& c : cases) {
        boxes.boxes.clear();
        // Replaces any answer left from an earlier case. The No ends those cases that reach the
        // question before any block is sent.
        boxes.answers.assign({QMessageBox::No});
        // The file is 100 bytes longer than its header, so something follows "ENDHEADER" in each
        // case.
        EXPECT_EQ(update(firmware_file(c.header.size() + 100, c.header)), -1) << c.what;
        ASSERT_EQ(boxes.boxes.size(), 1u) << c.what;
        EXPECT_EQ(boxes.boxes[0].title, c.title) << c.what;
        EXPECT_TRUE(lengths.empty()) << c.what;
        // Measured before the text is compared, so a failure does not print megabytes.
        if (boxes.boxes[0].text.size() > 2000) {
            ADD_FAILURE() << c.what << ": a box of " << boxes.boxes[0].text.size() << " characters";
            continue;
        }
        EXPECT_EQ(boxes.boxes[0].text, c.text) << c.what;
    }
}

TEST_F(FirmwareUpdateTest, AFileTooLargeForADownloadIsRefusedUnread) {
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(qint64(DOWNLOAD_MAX_BLOCKS) * 1024 + 1));  // sparse: nothing is written
    }
    // The oversized file is already in place, so update(), which would write over it, is not used.
    files.answers.push_back(path);
    EXPECT_EQ(run_firmware_update(context), -1);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].title, QStringLiteral("Error"));
    // The file reads as zeros and has no header. That the box speaks of the size, not of a missing
    // header, shows that the size is judged first.
    EXPECT_EQ(boxes.boxes[0].text, download_too_large_text(1024));
    EXPECT_TRUE(lengths.empty());
}

}  // namespace
