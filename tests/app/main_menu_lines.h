// The context menu written out as text, one line per menu, for comparing a whole menu at once; and the
// lines of the menus every main window has.
#pragma once

#include <QAction>
#include <QMenu>
#include <QStringList>

namespace main_menu_test {

// "Menu: entry|entry|-|entry": "-" a separator, "[x]" or "[ ]" after a checkable entry, "(disabled)" after
// an entry that cannot be chosen.
inline QStringList menu_lines(const QMenu& menu) {
    QStringList lines;
    for (QAction* top : menu.actions()) {
        QStringList entries;
        for (QAction* a : top->menu()->actions()) {
            QString text = a->isSeparator() ? QStringLiteral("-") : a->text();
            if (a->isCheckable()) text += a->isChecked() ? QStringLiteral("[x]") : QStringLiteral("[ ]");
            if (!a->isEnabled()) text += QStringLiteral("(disabled)");
            entries << text;
        }
        lines << top->text() + QStringLiteral(": ") + entries.join(QLatin1Char('|'));
    }
    return lines;
}

// The model's page entries, with the separator that ends them.
inline const QString PAGE_LINES = QStringLiteral("Input|Output|ST Encoder|Presets|System|Sound|-|");
// Off line, without the front-panel loader.
inline const QString HARDWARE_LINE = QStringLiteral(
    "Hardware: Devices...|-|On-Line Mode...[ ]|Event Scheduler...|Login "
    "Password...|-|Version...|-|Update...");
inline const QString PRESETS_LINE = QStringLiteral("Presets: Take...|Save...|Library...");

}  // namespace main_menu_test
