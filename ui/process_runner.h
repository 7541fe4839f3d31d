// The seam through which the program starts helper programs (the skin packing tool, the front-panel
// loader), so that a test can stand in for them. Programs are started with an argument list, never
// through a shell.
#pragma once

#include <QString>
#include <QStringList>

struct tsProcessResult {
    bool started = false;      // the program could be started within the start limit
    bool finished = false;     // it ended within the finish limit (else it was ended and reaped)
    bool normal_exit = false;  // it ended by itself, not by a signal
    int exit_code = -1;
    QString error_text;  // why it did not start or finish

    // Success is a normal exit with code 0.
    bool ok() const { return started && finished && normal_exit && exit_code == 0; }
};

class tcProcessRunner {
  public:
    virtual ~tcProcessRunner() = default;
    // Runs the program to its end, standard output into stdout_file when one is named.
    virtual tsProcessResult run(const QString& program, const QStringList& arguments,
                                const QString& stdout_file, int start_limit_ms, int finish_limit_ms) = 0;
    // Starts the program detached from the working folder given; true when it started.
    virtual bool start_detached(const QString& program, const QStringList& arguments,
                                const QString& working_folder) = 0;
};

// How long a program past its finish limit has to end once asked (SIGTERM) before it is killed.
constexpr int PROCESS_END_GRACE_MS = 1000;

// Real child processes through QProcess.
class tcSystemProcessRunner : public tcProcessRunner {
  public:
    explicit tcSystemProcessRunner(int end_grace_ms = PROCESS_END_GRACE_MS) : m_end_grace_ms(end_grace_ms) {}
    tsProcessResult run(const QString& program, const QStringList& arguments, const QString& stdout_file,
                        int start_limit_ms, int finish_limit_ms) override;
    bool start_detached(const QString& program, const QStringList& arguments,
                        const QString& working_folder) override;

  private:
    int m_end_grace_ms;
};

tcProcessRunner& process_runner_or_system(tcProcessRunner* runner);
