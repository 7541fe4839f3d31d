// How much of a text taken from a file the program quotes when it shows it to the user (a message box, a
// dialog, a log line): enough to recognise it, never so much that a hostile file fills a window or a log.
#pragma once

#include <QByteArray>
#include <QString>

#include "core/base/tc_string.h"

// The most characters (bytes for byte text) of one outside text that a message quotes.
enum { QUOTED_TEXT_MOST = 256 };

// What marks a quote that was cut; the same three dots in every message, byte text and log lines alike.
extern const char* const QUOTED_TEXT_CUT;

// The text itself when it has at most `most` characters; otherwise its first `most` characters followed by
// QUOTED_TEXT_CUT. A cut never splits a pair of UTF-16 surrogates: the quote then ends one character early.
QString quoted_text(const QString& text, int most = QUOTED_TEXT_MOST);

// The same for single-byte text, counted in bytes; a log line takes constData() of the result.
QByteArray quoted_bytes(const QByteArray& text, int most = QUOTED_TEXT_MOST);
QByteArray quoted_bytes(const tcString& text, int most = QUOTED_TEXT_MOST);
