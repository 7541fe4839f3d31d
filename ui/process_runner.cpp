/*
 * Runs helper programs as child processes, either waited for to their end or detached. A run
 * blocks its caller through start, finish and, if need be, ending, and fills its result step by
 * step, so an early return leaves the later flags false.
 */
#include "ui/process_runner.h"

#include <QProcess>

tsProcessResult tcSystemProcessRunner::run(const QString& program, const QStringList& arguments,
                                           const QString& stdout_file, int start_limit_ms,
                                           int finish_limit_ms) {
    tsProcessResult result;
    QProcess process;
    if (!stdout_file.isEmpty()) process.setStandardOutputFile(stdout_file);
    process.start(program, arguments);
    if (!process.waitForStarted(start_limit_ms)) {
        result.error_text = process.errorString();
        // The start limit can pass while the process is still starting; it is ended here so that
        // no child outlives the local QProcess.
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(-1);
        }
        return result;
    }
    result.started = true;
    if (!process.waitForFinished(finish_limit_ms)) {
        // Taken before the ending below, which could replace the timeout's text with its own.
        result.error_text = process.errorString();
        // Asked first, so it can clean up after itself (the packing tool removes its unfinished skin file);
        // killed when it does not end soon after.
        process.terminate();
        if (!process.waitForFinished(m_end_grace_ms)) {
            process.kill();
            process.waitForFinished(-1);  // reaped, never left behind
        }
        return result;
    }
    result.finished = true;
    result.normal_exit = process.exitStatus() == QProcess::NormalExit;
    result.exit_code = process.exitCode();
    if (!result.normal_exit) result.error_text = process.errorString();
    return result;
}

bool tcSystemProcessRunner::start_detached(const QString& program, const QStringList& arguments,
                                           const QString& working_folder) {
    return QProcess::startDetached(program, arguments, working_folder);
}

tcProcessRunner& process_runner_or_system(tcProcessRunner* runner) {
    // Built on the first call and shared by callers that pass null.
    static tcSystemProcessRunner system_runner;
    return runner ? *runner : system_runner;
}
