#include "app/address_text.h"

#include <QStringList>

bool ipv4_octets_from_text(const QString& text, tsIpv4Octets& octets) {
    QString compact = text;
    compact.remove(QLatin1Char(' '));
    compact.remove(QLatin1Char('\t'));
    // Empty parts are kept by split, so "1..2.3" does give four parts and fails below on the empty
    // one.
    const QStringList parts = compact.split(QLatin1Char('.'));
    if (parts.size() != 4) return false;
    tsIpv4Octets read{};
    for (int i = 0; i < 4; ++i) {
        const QString& part = parts[i];
        if (part.isEmpty() || part.size() > 3) return false;
        int value = 0;
        for (const QChar c : part) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
            value = value * 10 + (c.unicode() - '0');
        }
        if (value > 255) return false;
        read[static_cast<size_t>(i)] = static_cast<uint8_t>(value);
    }
    // Copied at the very end, so a bad later part cannot leave octets half written.
    octets = read;
    return true;
}

QString ipv4_text(const tsIpv4Octets& octets) {
    return QStringLiteral("%1.%2.%3.%4").arg(octets[0]).arg(octets[1]).arg(octets[2]).arg(octets[3]);
}

QString normalised_ipv4_text(const QString& text) {
    tsIpv4Octets octets{};
    return ipv4_octets_from_text(text, octets) ? ipv4_text(octets) : QString();
}
