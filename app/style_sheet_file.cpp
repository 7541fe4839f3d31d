#include "app/style_sheet_file.h"

#include <QApplication>
#include <QByteArray>
#include <QFile>

#include "core/base/log_hooks.h"
#include "platform/plain_file.h"

void apply_style_sheet_file(const QString& path) {
    // Only a plain file of a style sheet's size: a FIFO of that name would hold the start-up until somebody
    // wrote to it, and gigabytes would never make a style sheet. Anything else counts as no style sheet.
    QByteArray sheet;
    QString why;
    switch (read_plain_file(path, STYLE_SHEET_MAX_BYTES, &sheet, &why)) {
        case tePlainFile::opened:
            qApp->setStyleSheet(QString::fromLatin1(sheet));
            return;
        case tePlainFile::missing:
            return;
        default: {
            const QByteArray native = QFile::encodeName(path);
            const QByteArray reason = why.toLocal8Bit();
            log_error_printf("Style sheet %s not read: %s\n", native.constData(), reason.constData());
            return;
        }
    }
}
