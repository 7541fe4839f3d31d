// The firmware update as the main window's Update action runs it once the on-line check has passed: choose
// the image file, check its header, ask the user, then download it with the progress dialog.
#pragma once

#include <QString>

#include "app/file_downloader.h"

class QWidget;
class tcDialogRunner;
class tcFileDialogRunner;
class tcMessageBoxRunner;

// The last line of the text shown when the processor stops answering during the flash write.
extern const char* const FIRMWARE_SUPPORT_LINE;

// Null runners: the toolkit's own dialogs and boxes.
struct tsFirmwareUpdateContext {
    QWidget* parent = nullptr;  // parent of every dialog and box
    tcFileDialogRunner* files = nullptr;
    tcMessageBoxRunner* boxes = nullptr;
    tcDialogRunner* dialogs = nullptr;  // runs the download dialog
    tcApSignals* replies = nullptr;     // the processor's download replies
    tcReadState* read_state = nullptr;  // the link's reading: its forgetting is a link lost
    tdDownloadSend send;                // sends one block on the current link, when there is one
    QString support_line = QString::fromLatin1(FIRMWARE_SUPPORT_LINE);
    int tick_ms = 1000;  // one second of the download's countdowns
};

// The download dialog's result (QDialog::Accepted after a completed download); -1 when the update stopped
// before anything was sent: no file chosen, a file that is not a firmware image (after an "Error" box),
// or No to the "Verify Download" question.
int run_firmware_update(const tsFirmwareUpdateContext& context);
