/*
 * Lays out the entry box by hand at a fixed size and wires its buttons to the accept and reject of
 * QDialog. The caller runs the dialog, looks at the result code and then reads the text, which
 * stays in the line edit after closing.
 */
#include "skin/display_edit_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

tcDisplayEditDlg::tcDisplayEditDlg(QWidget* parent, const QString& units, const QString& pattern)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      m_edit(new QLineEdit(this)),
      m_ok(new QPushButton(QStringLiteral("Ok"), this)),
      m_cancel(new QPushButton(QStringLiteral("Cancel"), this)),
      m_units(new QLabel(this)) {
    setFixedSize(95, 32);
    // Positions fill the 95 by 32 box exactly: 65 + 30 across the top row, 40 + 55 across the
    // bottom.
    m_edit->setGeometry(0, 0, 65, 16);
    m_edit->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), m_edit));
    m_ok->setGeometry(0, 16, 40, 16);
    m_ok->setDefault(true);
    m_cancel->setGeometry(40, 16, 55, 16);
    // The units come from the skin: shown as they are, never read as markup.
    m_units->setTextFormat(Qt::PlainText);
    m_units->setText(units);
    m_units->setGeometry(65, 0, 30, 16);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

QString tcDisplayEditDlg::text() const { return m_edit->text(); }
