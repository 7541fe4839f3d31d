/*
 * Looks the signal up in the sender's meta-object before connecting by text, so a missing one is
 * skipped without Qt's runtime warning.
 */
#include "presets/preset_announcements.h"

#include <QByteArray>
#include <QMetaObject>
#include <QObject>

void follow_announcement(QObject* sender, const char* signal, QObject* receiver, const char* slot) {
    if (!sender || !signal || !signal[0]) return;
    // indexOfSignal() needs the bare normalized signature: "2sig_ptree_change()" is looked up as
    // "sig_ptree_change()".
    const QByteArray signature = QMetaObject::normalizedSignature(signal + 1);  // past the SIGNAL() code
    if (sender->metaObject()->indexOfSignal(signature.constData()) < 0) return;
    QObject::connect(sender, signal, receiver, slot, Qt::QueuedConnection);
}
