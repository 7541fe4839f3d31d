#include "ui/typed_date_time.h"

#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLineEdit>

#include "ui/message_box_runner.h"

namespace {

// Stands between the edit and the events on which it would put its old value back.
class tcTypedTextKeeper : public QObject {
  public:
    explicit tcTypedTextKeeper(QDateTimeEdit* edit) : QObject(edit), m_edit(edit) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != m_edit || date_time_text_complete(m_edit)) return false;
        switch (event->type()) {
            case QEvent::KeyPress: {
                auto* key = static_cast<QKeyEvent*>(event);
                if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
                // Handled here and left unaccepted: the toolkit hands it on to the dialog, whose default
                // button then decides on the text as it stands.
                key->ignore();
                return true;
            }
            case QEvent::FocusIn:
            case QEvent::FocusOut:
                // The text's own line still shows or hides its cursor; the edit, which would write its old
                // value into the text, never hears of it.
                if (QLineEdit* line = m_edit->findChild<QLineEdit*>())
                    QCoreApplication::sendEvent(line, event);
                m_edit->update();
                return true;
            default:
                return false;
        }
    }

  private:
    QDateTimeEdit* m_edit;
};

QString incomplete_text(const QDateTimeEdit* edit) {
    const QDateTimeEdit::Sections shown = edit->displayedSections();
    const bool date = shown & QDateTimeEdit::DateSections_Mask;
    const bool time = shown & QDateTimeEdit::TimeSections_Mask;
    if (date && time)
        return QStringLiteral(
            "The date and time are not complete. Finish typing them, or press Escape to cancel.");
    if (date) return QStringLiteral("The date is not complete. Finish typing it, or press Escape to cancel.");
    return QStringLiteral("The time is not complete. Finish typing it, or press Escape to cancel.");
}

}  // namespace

void keep_typed_date_time(QDateTimeEdit* edit) {
    if (edit) edit->installEventFilter(new tcTypedTextKeeper(edit));
}

bool date_time_text_complete(const QDateTimeEdit* edit) {
    // The edit's line checks its text with the edit's own rules.
    const QLineEdit* line = edit->findChild<QLineEdit*>();
    return !line || line->hasAcceptableInput();
}

bool refuse_incomplete_date_time(std::initializer_list<QDateTimeEdit*> edits, QWidget* parent,
                                 tcMessageBoxRunner* boxes, const QString& title) {
    for (QDateTimeEdit* edit : edits) {
        // An edit the form hides shows nothing to complete, and cannot take the focus.
        if (!edit || !edit->isVisibleTo(edit->window()) || date_time_text_complete(edit)) continue;
        message_box_runner_or_system(boxes).show(parent, QMessageBox::Warning, title, incomplete_text(edit),
                                                 QMessageBox::Ok, QMessageBox::Ok);
        edit->setFocus();
        return true;
    }
    return false;
}
