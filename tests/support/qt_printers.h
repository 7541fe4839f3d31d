// Lets test messages and failed comparisons show Qt texts as text.
#pragma once

#include <QByteArray>
#include <QString>
#include <ostream>

inline std::ostream& operator<<(std::ostream& os, const QString& text) { return os << text.toStdString(); }

// GoogleTest prints a QString in a failed comparison through this, not as an array of code units.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
