// Lets GoogleTest print Qt texts as text when an expectation fails, not as arrays of code units.
#pragma once

#include <QString>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
