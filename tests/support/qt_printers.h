// Lets test messages and failed comparisons show Qt texts as text.
#pragma once

#include <QByteArray>
#include <QString>
#include <ostream>

inline std::ostream& operator<<(std::ostream& os, const QString& text) { return os << text.toStdString(); }
