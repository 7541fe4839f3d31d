// Date and time edits that keep what the user typed. The toolkit's edit holds on to its last complete value
// while a part of its text is half typed (a year "20", the "a" of "am", a month name begun) and writes that
// value back over the text when Return is pressed or the focus leaves. A dialog closed with Return would then
// send the value the text replaced, in the same moment as it closes, so the user never sees it. A kept edit
// leaves such a text as it stands; the dialog's OK asks whether it is complete and refuses it when not.
#pragma once

#include <QString>
#include <initializer_list>

class QDateTimeEdit;
class QWidget;
class tcMessageBoxRunner;

// From now on the edit leaves a half-typed text in place: Return goes on to the dialog's default button
// untouched, and focus leaving or coming back keeps the text. A complete text behaves as the toolkit's own.
void keep_typed_date_time(QDateTimeEdit* edit);

// True when the edit's text is a complete value, the one its date and time answer.
bool date_time_text_complete(const QDateTimeEdit* edit);

// For a dialog's OK: the first edit whose text is not complete is named in a box under the title and given
// the focus, and true is answered, so the dialog stays open with the text as the user left it. boxes null:
// the toolkit's own box.
bool refuse_incomplete_date_time(std::initializer_list<QDateTimeEdit*> edits, QWidget* parent,
                                 tcMessageBoxRunner* boxes, const QString& title = QStringLiteral("Error"));
