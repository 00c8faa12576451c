// tests/support/engine_process.cpp
#include "tests/support/engine_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

namespace {

// Splits the command on white space with no quoting, so a value such as "wrapper -q engine" gives
// three words: the program to run and its first two arguments. An unset or empty variable falls
// back to the built program.
std::vector<std::string> engine_command() {
    std::vector<std::string> words;
    const char* custom = std::getenv("TAVRENA_ENGINE");
    std::istringstream in(custom && *custom ? custom : TAVRENA_PROGRAM_PATH);
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

// A steady clock keeps the deadlines right when the system time is changed during a wait.
long long now_ms() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Reads what is there within wait_ms; false at end of output.
bool read_some(EngineProcess& engine, int wait_ms) {
    if (engine.from_engine < 0) return false;
    pollfd p = {engine.from_engine, POLLIN, 0};
    // True here means only that output has not ended: a timeout or an interrupted poll adds
    // nothing, so callers must watch their own deadline.
    if (poll(&p, 1, wait_ms) <= 0) return true;
    char buf[4096];
    const ssize_t got = read(engine.from_engine, buf, sizeof buf);
    if (got <= 0) {
        close(engine.from_engine);
        // Marks the end for good: later calls return at once, and wait_exit stops draining.
        engine.from_engine = -1;
        return false;
    }
    for (ssize_t i = 0; i < got; ++i)
        if (buf[i] != '\r') engine.output.push_back(buf[i]);
    return true;
}

}  // namespace

EngineProcess start_engine(const std::vector<std::string>& args, int errors_fd) {
    std::vector<std::string> words = engine_command();
    words.insert(words.end(), args.begin(), args.end());
    return start_program(words, errors_fd);
}

EngineProcess start_program(const std::vector<std::string>& words, int errors_fd) {
    EngineProcess engine;
    int in_pipe[2], out_pipe[2];
    if (pipe(in_pipe) != 0 || pipe(out_pipe) != 0) return engine;
    // Writing to a child that has died then fails with an error, which ends the loop in send,
    // where the signal would kill the test process.
    signal(SIGPIPE, SIG_IGN);
    engine.pid = fork();
    if (engine.pid == 0) {
        dup2(in_pipe[0], 0);
        dup2(out_pipe[1], 1);
        if (errors_fd >= 0) dup2(errors_fd, 2);
        // The child must drop its copy of the write end, or it would never see the end of its own
        // input.
        close(in_pipe[0]);
        close(in_pipe[1]);
        close(out_pipe[0]);
        close(out_pipe[1]);
        // A sanitizer report must not pass for the engine's own exit status 1.
        setenv("ASAN_OPTIONS", "exitcode=99:detect_leaks=1", 0);
        // The final 0 keeps a value already in the environment, so options set by the caller win
        // over these.
        setenv("UBSAN_OPTIONS", "halt_on_error=1:exitcode=99:print_stacktrace=1", 0);
        std::vector<char*> argv;
        for (const std::string& w : words) argv.push_back(const_cast<char*>(w.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        // Reached only when execvp fails. _exit skips the exit handlers and stdio buffers copied
        // from the test process.
        _exit(127);
    }
    close(in_pipe[0]);
    // While the parent held this write end, reading the output would never report its end.
    close(out_pipe[1]);
    engine.to_engine = in_pipe[1];
    engine.from_engine = out_pipe[0];
    return engine;
}

// A pipe may take only part of the text, so the loop goes on from what was written. A failed write
// drops the rest silently; callers notice it as an answer that never comes.
void send(EngineProcess& engine, const std::string& text) {
    std::size_t done = 0;
    while (engine.to_engine >= 0 && done < text.size()) {
        const ssize_t put = write(engine.to_engine, text.data() + done, text.size() - done);
        if (put <= 0) break;
        done += static_cast<std::size_t>(put);
    }
}

void close_input(EngineProcess& engine) {
    if (engine.to_engine >= 0) close(engine.to_engine);
    engine.to_engine = -1;
}

// Output already collected from offset from onwards counts too, so an answer that came early is
// found without reading. Each read waits at most 100 ms: with 250 ms left and a silent child,
// about 100, 100 and 50.
bool wait_for(EngineProcess& engine, const std::string& text, int timeout_ms, std::size_t from) {
    const long long until = now_ms() + timeout_ms;
    for (;;) {
        if (engine.output.find(text, from) != std::string::npos) return true;
        const long long left = until - now_ms();
        if (left <= 0) return false;
        if (!read_some(engine, static_cast<int>(left < 100 ? left : 100))) {
            return engine.output.find(text, from) != std::string::npos;
        }
    }
}

// Drains the output first, since a child blocked on a full pipe could not exit. Input is closed
// only after that, so a child that ends at end of input needs close_input beforehand, or it uses
// up the whole timeout. Both phases share one deadline.
int wait_exit(EngineProcess& engine, int timeout_ms) {
    const long long until = now_ms() + timeout_ms;
    while (engine.from_engine >= 0 && now_ms() < until) read_some(engine, 100);
    close_input(engine);
    if (engine.pid <= 0) return -1;
    for (;;) {
        int raw = 0;
        const pid_t done = waitpid(engine.pid, &raw, WNOHANG);
        if (done == engine.pid) {
            engine.ended = true;
            // An exit code is passed on as it is; death by signal 11 becomes 139, that is 128 +
            // 11.
            engine.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
            break;
        }
        if (now_ms() >= until) {
            kill(engine.pid, SIGKILL);
            // Blocks until the killed child is reaped, so no zombie stays behind; the status -1
            // then stands for the timeout.
            waitpid(engine.pid, &raw, 0);
            engine.ended = true;
            engine.status = -1;
            break;
        }
        usleep(10000);
    }
    if (engine.from_engine >= 0) {
        close(engine.from_engine);
        engine.from_engine = -1;
    }
    return engine.status;
}

EngineRun run_engine(const std::string& input, int timeout_ms) {
    EngineProcess engine = start_engine();
    send(engine, input);
    close_input(engine);
    const int status = wait_exit(engine, timeout_ms);
    return {engine.output, status, ""};
}

EngineRun run_engine_with(const std::vector<std::string>& args, const std::string& input, int timeout_ms) {
    // A file, not a pipe, takes standard error: nothing has to read it while the
    // program runs.
    std::FILE* errors_file = std::tmpfile();
    EngineProcess engine = start_engine(args, errors_file ? fileno(errors_file) : -1);
    send(engine, input);
    close_input(engine);
    const int status = wait_exit(engine, timeout_ms);
    std::string errors;
    if (errors_file) {
        // The child wrote through a duplicate of this descriptor, which shares its file offset, so
        // reading would otherwise start at the end.
        std::rewind(errors_file);
        for (int c; (c = std::fgetc(errors_file)) != EOF;)
            if (c != '\r') errors.push_back(static_cast<char>(c));
        std::fclose(errors_file);
    }
    return {engine.output, status, errors};
}

std::string uci_answers(const std::vector<std::string>& args, const std::string& commands, int answers) {
    EngineProcess engine = start_engine(args);
    send(engine, "uci\n" + commands);
    std::size_t at = 0;
    for (int i = 0; i < answers; ++i) {
        if (!wait_for(engine, "bestmove ", 60000, at)) break;
        at = engine.output.find("bestmove ", at);
        // The word can arrive before the rest of its line; waiting for the newline keeps the
        // returned answer whole and lets the next search start after it.
        if (!wait_for(engine, "\n", 60000, at)) break;
        at = engine.output.find('\n', at) + 1;
    }
    close_input(engine);
    wait_exit(engine);
    return engine.output;
}

// Takes the first from and the first to after it: "a=5;" with "=" and ";" gives "5". A missing
// marker and an empty stretch both give "".
std::string between(const std::string& text, const std::string& from, const std::string& to) {
    const std::size_t start = text.find(from);
    if (start == std::string::npos) return "";
    const std::size_t begin = start + from.size();
    const std::size_t end = text.find(to, begin);
    if (end == std::string::npos) return "";
    return text.substr(begin, end - begin);
}

// Steps on by one character, so overlapping matches count: "aa" occurs twice in "aaa".
int count_of(const std::string& text, const std::string& needle) {
    int n = 0;
    for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
    return n;
}
