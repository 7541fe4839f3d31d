// What the program tells the user about the files of its data folder: a data folder that cannot be
// written (said at start-up), configuration and device files that could not be read whole and where their
// copies are, and writes that fail later, told once for each kind of file.
#pragma once

#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <vector>

#include "core/base/write_failures.h"

class tcIniFile;
class tcMessageBoxRunner;

// Empty when a file can be written into the folder, else why not: a file of a few kilobytes is made
// there, written out and removed again, so a full disk shows as well as a folder without permission.
QString data_folder_write_problem(const QString& data_dir);

// The text naming every store that could not be read whole, why, and where its copy is (or why none could
// be kept); empty when none was damaged.
QString damaged_files_text(const std::vector<const tcIniFile*>& stores);

class tcFileNotices : public tcWriteFailureSink {
  public:
    // Boxes go through the runner (null: the toolkit's), over parent while it lives.
    tcFileNotices(tcMessageBoxRunner* boxes, QWidget* parent);
    ~tcFileNotices() override;
    tcFileNotices(const tcFileNotices&) = delete;
    tcFileNotices& operator=(const tcFileNotices&) = delete;

    // Hears every failed write from now on (the process-wide sink), until stop.
    void start();
    // Shows what is still waiting, at once, over no window, and hears no more.
    void stop();

    // Start-up: the data folder cannot be written (why). Settings will not be kept; as the user knows,
    // later failed writes of every kind are logged only.
    void tell_data_folder(const QString& data_dir, const QString& why);
    // Start-up: the text of damaged_files_text, when not empty.
    void tell_damaged_files(const QString& text);

    // tcWriteFailureSink: the first failure of each kind is told; every one is logged by its writer.
    void write_failed(int kind, const QString& path, const QString& why) override;
    // The first refused edit of each kind is told, apart from failed writes: the change was dropped.
    void edit_refused(int kind, const QString& path, const QString& why) override;

  private:
    struct tsNotice {
        QMessageBox::Icon icon;
        QString title;
        QString text;
    };
    // Boxes wait for the event loop, so the one in which they arise (a start-up, a change being made)
    // finishes first; they are shown in the order they arose.
    void queue(const tsNotice& notice);
    // The text (%1 the kind's name, %2 the path, %3 why) in a "Write error" box, the first time for its kind.
    void tell_once(bool (&told)[WRITE_KIND_COUNT], int kind, const QString& text, const QString& path,
                   const QString& why);
    void show_waiting(QWidget* parent);

    tcMessageBoxRunner* m_boxes;
    QPointer<QWidget> m_parent;
    std::vector<tsNotice> m_waiting;
    bool m_show_queued = false;
    bool m_told[WRITE_KIND_COUNT] = {};
    bool m_told_refused[WRITE_KIND_COUNT] = {};
    bool m_started = false;
};
