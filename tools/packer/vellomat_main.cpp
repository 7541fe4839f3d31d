// Entry of the packing tool: packs skin folders into a skin file or unpacks one, from the command line.
#include <QCoreApplication>
#include <QTimer>
#include <clocale>
#include <cstdio>
#include <memory>

#include "tools/packer/pack_job.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    setlocale(LC_NUMERIC, "C");

    auto job = std::make_unique<tcPackJob>(stdout);
    const int result = job->run(QCoreApplication::arguments());
    if (result != 0) std::fputs(PACK_USAGE_TEXT, stdout);
    job.reset();

    QTimer::singleShot(0, &app, &QCoreApplication::quit);
    app.exec();
    // The caller may read our output from a file or pipe: nothing may stay in the buffer.
    std::fflush(stdout);
    return result;
}
