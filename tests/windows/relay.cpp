// tests/windows/relay.cpp: runs a program with a Win32 pipe as its standard input.
//
//   relay.exe PROGRAM.exe [ARGUMENT]...
//
// Under Wine, standard input that is a Unix pipe or a file is no Win32 pipe, so
// PeekNamedPipe fails on it and the engine would see input waiting forever. A GUI
// on Windows hands the engine a real pipe; this relay does the same: it makes one
// with CreatePipe, starts the program with the pipe as standard input and its
// own standard output and error, and copies its own standard input into the
// pipe. At the end of its input it closes the pipe, so the program reads a
// broken pipe, as it would after the GUI went away. The relay ends when the
// program does, with the program's exit status.
//
// A test that gives up kills the process it started, which under Wine is the
// relay's parent (start.exe), not the relay. So the relay watches its parent
// and ends when the parent is gone, and the program runs in a job that ends it
// with the relay: nothing is left running with the test runner's pipes open.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <tlhelp32.h>

#include <cstdio>
#include <string>

namespace {

HANDLE pipe_write = nullptr;

DWORD WINAPI copy_input(LPVOID) {
    const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    char buf[4096];
    DWORD got = 0, put = 0;
    while (ReadFile(in, buf, sizeof buf, &got, nullptr) && got > 0) {
        if (!WriteFile(pipe_write, buf, got, &put, nullptr)) break;
    }
    CloseHandle(pipe_write);
    return 0;
}

// A standard handle of ours, made inheritable for the child.
HANDLE inheritable(DWORD which) {
    HANDLE copy = nullptr;
    const HANDLE self = GetCurrentProcess();
    if (!DuplicateHandle(self, GetStdHandle(which), self, &copy, 0, TRUE, DUPLICATE_SAME_ACCESS)) return nullptr;
    return copy;
}

// arg quoted for a command line as the C runtime splits it: inside quotes,
// backslashes count only before a quote, where each must be doubled.
void append_quoted(std::string& command, const char* arg) {
    command += " \"";
    int backslashes = 0;
    for (const char* c = arg;; ++c) {
        if (*c == '\\') {
            ++backslashes;
            continue;
        }
        if (*c == '\0' || *c == '"') command.append(static_cast<std::size_t>(backslashes), '\\');
        command.append(static_cast<std::size_t>(backslashes), '\\');
        backslashes = 0;
        if (*c == '\0') break;
        if (*c == '"') command += '\\';
        command += *c;
    }
    command += '"';
}

// A handle to wait on our parent process, or nullptr when it cannot be had.
HANDLE open_parent() {
    const DWORD self = GetCurrentProcessId();
    DWORD parent = 0;
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return nullptr;
    PROCESSENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry))
        if (entry.th32ProcessID == self) parent = entry.th32ParentProcessID;
    CloseHandle(snapshot);
    return parent ? OpenProcess(SYNCHRONIZE, FALSE, parent) : nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: relay PROGRAM.exe [ARGUMENT]...\n");
        std::printf("relay ready\n");  // lets a set-up script see that this Wine runs the relay
        return 2;
    }
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE pipe_read = nullptr;
    if (!CreatePipe(&pipe_read, &pipe_write, &inherit, 0)) return 3;
    // Our end must not be inherited, or the program would hold its own pipe open
    // and never see the end of input.
    SetHandleInformation(pipe_write, HANDLE_FLAG_INHERIT, 0);

    STARTUPINFOA start = {};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = pipe_read;
    start.hStdOutput = inheritable(STD_OUTPUT_HANDLE);
    start.hStdError = inheritable(STD_ERROR_HANDLE);
    std::string command = std::string("\"") + argv[1] + "\"";
    for (int i = 2; i < argc; ++i) append_quoted(command, argv[i]);
    PROCESS_INFORMATION child = {};
    // The program lives in a job that ends it when the relay's handle to the job
    // closes, that is when the relay ends, however it ends.
    const HANDLE job = CreateJobObjectA(nullptr, nullptr);
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (job) SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits);
    if (!CreateProcessA(argv[1], &command[0], nullptr, nullptr, TRUE, CREATE_SUSPENDED, nullptr, nullptr, &start,
                        &child)) {
        std::fprintf(stderr, "relay: cannot start %s (error %lu)\n", argv[1], GetLastError());
        return 4;
    }
    if (job) AssignProcessToJobObject(job, child.hProcess);
    ResumeThread(child.hThread);
    CloseHandle(pipe_read);
    CloseHandle(child.hThread);

    // The copy blocks in ReadFile on our input, so it runs on a thread of its own;
    // the relay ends when the program ends, whatever input is still to come.
    CreateThread(nullptr, 0, copy_input, nullptr, 0, nullptr);
    const HANDLE parent = open_parent();
    const HANDLE watched[2] = {child.hProcess, parent};
    if (WaitForMultipleObjects(parent ? 2 : 1, watched, FALSE, INFINITE) != WAIT_OBJECT_0) {
        TerminateProcess(child.hProcess, 1);  // our parent was killed: so is the program
        ExitProcess(1);
    }
    DWORD status = 1;
    GetExitCodeProcess(child.hProcess, &status);
    std::fflush(stdout);
    ExitProcess(status);
}
