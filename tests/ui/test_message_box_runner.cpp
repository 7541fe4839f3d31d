// The toolkit's message box behind the message-box seam: what Escape answers in each kind of box the
// program shows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include "ui/message_box_runner.h"

namespace {

// Presses Escape in the box once it is up; a box Escape leaves open is hidden a moment later, so the fault
// fails the test instead of hanging it.
QMessageBox::StandardButton answer_to_escape(QMessageBox::StandardButtons buttons,
                                             QMessageBox::StandardButton default_button) {
    QTimer::singleShot(50, [] {
        if (QWidget* box = QApplication::activeModalWidget()) QTest::keyClick(box, Qt::Key_Escape);
    });
    QTimer::singleShot(1500, [] {
        if (QWidget* box = QApplication::activeModalWidget()) box->hide();
    });
    tcSystemMessageBoxRunner runner;
    return runner.show(nullptr, QMessageBox::Warning, QStringLiteral("Preset Delete"),
                       QStringLiteral("One or more of the selected presets is locked."), buttons,
                       default_button);
}

TEST(SystemMessageBoxRunner, EscapeAnswersTheDecliningButtonOrElseTheDefault) {
    struct tsCase {
        const char* what;
        QMessageBox::StandardButtons buttons;
        QMessageBox::StandardButton default_button;
        QMessageBox::StandardButton escape;
    } cases[] = {
        {"OK and Ignore, OK the default", QMessageBox::Ok | QMessageBox::Ignore, QMessageBox::Ok,
         QMessageBox::Ok},
        {"Yes and No, No the default", QMessageBox::Yes | QMessageBox::No, QMessageBox::No, QMessageBox::No},
        {"Yes and No, Yes the default", QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes,
         QMessageBox::No},
        {"Yes and No, no default", QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton,
         QMessageBox::No},
        {"OK alone", QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Ok},
    };
    for (const tsCase& c : cases) {
        EXPECT_EQ(answer_to_escape(c.buttons, c.default_button), c.escape) << c.what;
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << c.what;
    }
}

}  // namespace
