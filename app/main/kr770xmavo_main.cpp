// The program's entry: the application with its style and icon, then the program's run.
#include <QApplication>
#include <QStyle>
#include <QStyleFactory>
#include <clocale>

#include "app/app_pictures.h"
#include "app/main/program_run.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Numbers in files and on the wire are read and written the C way, whatever the user's locale.
    std::setlocale(LC_NUMERIC, "C");
    QStyle* style = QStyleFactory::create(QStringLiteral("Plastique"));
    if (!style) style = QStyleFactory::create(QStringLiteral("Fusion"));
    if (style) QApplication::setStyle(style);
    QApplication::setWindowIcon(window_icon());
    return run_program(program_context_of_process());
}
