#include "core/base/quoted_text.h"

#include <algorithm>

const char* const QUOTED_TEXT_CUT = "...";

QString quoted_text(const QString& text, int most) {
    most = std::max(most, 0);
    if (text.size() <= most) return text;
    qsizetype kept = most;
    // Half a pair would show as a replacement character, or break the text's conversion in a log line.
    if (kept > 0 && text.at(kept - 1).isHighSurrogate()) --kept;
    return text.left(kept) + QLatin1String(QUOTED_TEXT_CUT);
}

QByteArray quoted_bytes(const QByteArray& text, int most) {
    most = std::max(most, 0);
    if (text.size() <= most) return text;
    return text.left(most) + QUOTED_TEXT_CUT;
}

QByteArray quoted_bytes(const tcString& text, int most) {
    most = std::max(most, 0);
    // Only what can be quoted is copied, and one byte more to tell a longer text.
    return quoted_bytes(QByteArray(text.text(), std::min<qsizetype>(text.length(), qsizetype(most) + 1)),
                        most);
}
