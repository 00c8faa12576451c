// tests/support/engine_process.h: run the engine program as a child process with a
// scripted standard input, and read what it prints.
//
// The program is build/<preset>/tavrena (compiled in), or the command in the
// environment variable TAVRENA_ENGINE (words separated by blanks), which lets the
// same transcripts run against another build, for example a Windows program
// under Wine. Carriage returns are removed from the output.
//
// The Windows programs draw another board than the Linux program's ASCII grid,
// so their runs leave out the tests that read that grid: put such a test in a
// suite named *AsciiBoard*, or name it in tests/windows/CMakeLists.txt.
#pragma once
#include <string>
#include <vector>
#include <sys/types.h>

struct EngineProcess {
    pid_t pid = -1;
    int to_engine = -1;    // write end of the engine's standard input
    int from_engine = -1;  // read end of the engine's standard output
    std::string output;    // everything read so far
    int status = -1;       // exit status once it has ended; 128 + signal when killed
    bool ended = false;
};

// The engine, with args after the words of its command. Its standard error is
// the test's, or goes to the descriptor errors_fd when that is not -1.
EngineProcess start_engine(const std::vector<std::string>& args = {}, int errors_fd = -1);
// Any other program (an opponent engine), its words in argv, with the same pipes.
EngineProcess start_program(const std::vector<std::string>& argv, int errors_fd = -1);
void send(EngineProcess& engine, const std::string& text);
void close_input(EngineProcess& engine);
// Reads output until it contains text (after position from), or the time is up.
bool wait_for(EngineProcess& engine, const std::string& text, int timeout_ms = 60000,
              std::size_t from = 0);
// Reads the rest of the output and waits for the end; kills the engine when the
// time is up (the status is then -1). Returns the status.
int wait_exit(EngineProcess& engine, int timeout_ms = 60000);

// The common case: all of input at once, standard input closed, the whole run.
struct EngineRun {
    std::string output;
    int status;
    std::string errors;  // standard error, for run_engine_with; carriage returns removed
};
EngineRun run_engine(const std::string& input, int timeout_ms = 60000);
// The same with command-line arguments, standard error read as well.
EngineRun run_engine_with(const std::vector<std::string>& args, const std::string& input,
                          int timeout_ms = 60000);

// A UCI session with args on the command line: "uci" and the commands go in,
// and the input stays open until answers bestmove lines have come (or a minute
// passed for one); then it ends. The whole output.
std::string uci_answers(const std::vector<std::string>& args, const std::string& commands, int answers);

// The text between the first occurrence of from and the next occurrence of to
// after it (empty when either is missing).
std::string between(const std::string& text, const std::string& from, const std::string& to);
// How often needle occurs in text.
int count_of(const std::string& text, const std::string& needle);
