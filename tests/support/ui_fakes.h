// Stand-ins for the window seams: a message-box runner and a dialog runner that answer without a
// display and remember what they were shown.
#pragma once

#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <chrono>
#include <deque>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

#include "ui/dialog_runner.h"
#include "ui/file_dialog_runner.h"
#include "ui/message_box_runner.h"
#include "ui/process_runner.h"

// Keeps every box; answers from the queue of answers, then with the box's default button, then Ok.
class tcRecordingBoxes : public tcMessageBoxRunner {
  public:
    struct tsBox {
        QMessageBox::Icon icon;
        QString title;
        QString text;
        QMessageBox::StandardButtons buttons;
    };
    QMessageBox::StandardButton show(QWidget*, QMessageBox::Icon icon, const QString& title,
                                     const QString& text, QMessageBox::StandardButtons buttons,
                                     QMessageBox::StandardButton default_button) override {
        boxes.push_back({icon, title, text, buttons});
        if (!answers.empty()) {
            const QMessageBox::StandardButton answer = answers.front();
            answers.pop_front();
            return answer;
        }
        return default_button != QMessageBox::NoButton ? default_button : QMessageBox::Ok;
    }
    std::vector<tsBox> boxes;
    std::deque<QMessageBox::StandardButton> answers;
};

// The message boxes, with what happens while the user reads the next question before answering it.
class tcQuestionBoxes : public tcRecordingBoxes {
  public:
    QMessageBox::StandardButton show(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                     const QString& text, QMessageBox::StandardButtons buttons,
                                     QMessageBox::StandardButton default_button) override {
        if (icon == QMessageBox::Question && while_asked) std::exchange(while_asked, nullptr)();
        return tcRecordingBoxes::show(parent, icon, title, text, buttons, default_button);
    }
    std::function<void()> while_asked;
};

// Hands each dialog to the next step of the script, which may fill the form and answers Accepted or
// Rejected; with no step left the dialog is rejected.
class tcScriptedDialogs : public tcDialogRunner {
  public:
    using tsStep = std::function<int(QDialog*)>;
    int exec(QDialog* dialog) override {
        shown.push_back(dialog ? dialog->windowTitle() : QString());
        if (steps.empty()) return QDialog::Rejected;
        tsStep step = steps.front();
        steps.pop_front();
        return step(dialog);
    }
    std::deque<tsStep> steps;
    std::vector<QString> shown;  // window titles, in order
};

// For a dialog that ends by itself (a progress dialog driven by replies and timers): serves events, without
// a modal loop, until the dialog has finished; a dialog still running after limit_ms is rejected, so a
// fault fails the test instead of hanging it. Answers the dialog's result.
inline int run_until_finished(QDialog* dialog, int limit_ms = 15000) {
    if (!dialog) return QDialog::Rejected;
    QPointer<QDialog> alive(dialog);
    bool finished = false;
    const QMetaObject::Connection c =
        QObject::connect(dialog, &QDialog::finished, [&finished] { finished = true; });
    QElapsedTimer clock;
    clock.start();
    while (!finished && alive && clock.elapsed() < limit_ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    QObject::disconnect(c);
    if (!alive) return QDialog::Rejected;
    if (!finished) dialog->reject();
    return dialog->result();
}

// Serves events until the condition holds; false after limit_ms, which only a failure reaches.
inline bool pump_until(const std::function<bool()>& done, int limit_ms = 15000) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > limit_ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Answers every file question from a queue; an empty answer is a cancel.
class tcScriptedFileDialogs : public tcFileDialogRunner {
  public:
    QString open_file(QWidget*, const QString& caption, const QString& folder, const QString&) override {
        return next(caption, folder);
    }
    QString save_file(QWidget*, const QString& caption, const QString& folder, const QString&) override {
        return next(caption, folder);
    }
    QString existing_folder(QWidget*, const QString& caption, const QString& folder) override {
        return next(caption, folder);
    }
    std::deque<QString> answers;
    std::vector<QString> captions;
    std::vector<QString> folders;  // where each dialog was asked to start

  private:
    QString next(const QString& caption, const QString& folder) {
        captions.push_back(caption);
        folders.push_back(folder);
        if (answers.empty()) return QString();
        QString a = answers.front();
        answers.pop_front();
        return a;
    }
};

// Keeps every program start instead of starting anything; a detached start answers start_ok, a run answers
// "not started".
class tcRecordingProcesses : public tcProcessRunner {
  public:
    struct tsStart {
        QString program;
        QStringList arguments;
        QString folder;  // working folder of a detached start; standard output file of a run
    };
    tsProcessResult run(const QString& program, const QStringList& arguments, const QString& stdout_file, int,
                        int) override {
        runs.push_back({program, arguments, stdout_file});
        tsProcessResult result;
        result.error_text = QStringLiteral("not started");
        return result;
    }
    bool start_detached(const QString& program, const QStringList& arguments,
                        const QString& working_folder) override {
        detached.push_back({program, arguments, working_folder});
        return start_ok;
    }
    std::vector<tsStart> runs;
    std::vector<tsStart> detached;
    bool start_ok = true;
};
