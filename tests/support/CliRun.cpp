/*
 * Runs the tool and the emulator for the tests and captures what each prints and its exit status.
 * runProgram starts a binary as a child process through posix_spawn, with its three standard
 * streams on pipes, and gathers both outputs in one poll loop while it feeds standard input.
 * runNorvemu instead calls the emulator's entry point in this process. Around that call it points
 * descriptors 1 and 2 at temporary files and changes the working directory, under one lock.
 * EmuHost binds both paths to one scratch directory and its host.json state file.
 */
#include "support/CliRun.h"

#include "support/ScratchDirectory.h"

#include "emulator/norvemu/Tool.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <mutex>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace clitest {

std::string exitLine(int code) {
    char line[32];
    // The code is padded to at least two hex digits: 1 gives "\nExit Code: 0x01\n".
    snprintf(line, sizeof line, "\nExit Code: 0x%.2x\n", code);
    return line;
}

std::string readFile(const std::string& path) {
    // Binary mode, so the test compares line ends exactly as written.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

bool fileExists(const std::string& path) {
    struct stat st;
    // stat follows links, so a link to a missing target counts as absent; a directory or fifo
    // counts as present.
    return stat(path.c_str(), &st) == 0;
}

// Only the project's own 32-bit programs go through the launcher: a host tool such as /bin/sh
// (which then starts NorvCli through the launcher itself) runs as it is.
static bool isI386Program(const std::string& path) {
    // The ELF magic followed by class byte 1 (32-bit). A file shorter than five bytes, or a
    // missing one, is not a program.
    unsigned char ident[5] = {0, 0, 0, 0, 0};
    std::ifstream in(path, std::ios::binary);
    in.read(reinterpret_cast<char*>(ident), sizeof ident);
    return in.gcount() == sizeof ident && ident[0] == 0x7f && ident[1] == 'E' && ident[2] == 'L' && ident[3] == 'F' &&
           ident[4] == 1;
}

Result runProgram(const std::string& program, const std::vector<std::string>& args, const std::string& cwd,
                  const std::map<std::string, std::string>& env, const std::string& stdinText) {
    std::vector<std::string> argv;
    // An empty launcher means this build starts every program directly.
    std::string launcher = NORVCLI_LAUNCHER;
    if (!launcher.empty() && isI386Program(program))
        argv.push_back(launcher);
    argv.push_back(program);
    argv.insert(argv.end(), args.begin(), args.end());

    // Built as a map so later assignments replace earlier ones: inherited values, then TZ, then
    // the caller's ENV, which may override TZ.
    std::map<std::string, std::string> fullEnv;
    for (char** e = environ; *e; ++e) {
        const char* eq = strchr(*e, '=');
        if (eq)
            fullEnv[std::string(*e, static_cast<size_t>(eq - *e))] = eq + 1;
    }
    fullEnv["TZ"] = "UTC";
    for (const auto& kv : env)
        fullEnv[kv.first] = kv.second;
    std::vector<std::string> envStrings;
    for (const auto& kv : fullEnv)
        envStrings.push_back(kv.first + "=" + kv.second);

    std::vector<char*> cargv, cenv;
    // These pointers stay valid because argv and envStrings are not changed again before the
    // spawn.
    for (auto& a : argv)
        cargv.push_back(const_cast<char*>(a.c_str()));
    cargv.push_back(nullptr);
    for (auto& e : envStrings)
        cenv.push_back(const_cast<char*>(e.c_str()));
    cenv.push_back(nullptr);

    int inPipe[2], outPipe[2], errPipe[2];
    if (pipe(inPipe) || pipe(outPipe) || pipe(errPipe))
        abort();
    // posix_spawn, not fork: a sanitized test binary maps terabytes of shadow memory, and a fork
    // copies its page tables at every one of the suite's thousands of runs.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, inPipe[0], 0);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
    // The child keeps only descriptors 0 to 2. If it also held the write end of stdin, or the
    // write ends of the output pipes, it would never see end of input, and this loop would never
    // see end of output.
    for (int fd : {inPipe[0], inPipe[1], outPipe[0], outPipe[1], errPipe[0], errPipe[1]})
        posix_spawn_file_actions_addclose(&actions, fd);
    if (!cwd.empty())
        posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    pid_t pid = -1;
    int spawnError = posix_spawn(&pid, cargv[0], &actions, nullptr, cargv.data(), cenv.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawnError != 0) {
        for (int fd : {inPipe[0], inPipe[1], outPipe[0], outPipe[1], errPipe[0], errPipe[1]})
            close(fd);
        Result failed;
        failed.err = std::string("cannot start ") + cargv[0] + ": " + strerror(spawnError) + "\n";
        // 127 is the status a shell gives for a command it cannot start.
        failed.exitCode = 127;
        return failed;
    }
    // Once the child's ends are closed here, a read returns 0 only when the child and all its
    // descendants have closed their output.
    close(inPipe[0]);
    close(outPipe[1]);
    close(errPipe[1]);

    Result r;
    size_t written = 0;
    if (stdinText.empty()) {
        close(inPipe[1]);
        inPipe[1] = -1;
    } else {
        // Non-blocking, so a large input cannot stall this loop while the child waits for its full
        // output pipes to be drained.
        fcntl(inPipe[1], F_SETFL, O_NONBLOCK);
    }
    bool outOpen = true, errOpen = true;
    char buf[8192];
    // Runs until both outputs reach end of file. Standard input takes part only while bytes remain
    // to be written.
    while (outOpen || errOpen) {
        struct pollfd fds[3];
        int n = 0;
        int outIdx = -1, errIdx = -1, inIdx = -1;
        if (outOpen) {
            fds[n] = {outPipe[0], POLLIN, 0};
            outIdx = n++;
        }
        if (errOpen) {
            fds[n] = {errPipe[0], POLLIN, 0};
            errIdx = n++;
        }
        if (inPipe[1] >= 0) {
            fds[n] = {inPipe[1], POLLOUT, 0};
            inIdx = n++;
        }
        if (poll(fds, n, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (inIdx >= 0 && (fds[inIdx].revents & (POLLOUT | POLLERR | POLLHUP))) {
            ssize_t w = write(inPipe[1], stdinText.data() + written, stdinText.size() - written);
            if (w > 0)
                written += static_cast<size_t>(w);
            // A failed write gives up on the rest of the input, as a child that closed its input
            // would require.
            if (w < 0 || written >= stdinText.size()) {
                close(inPipe[1]);
                inPipe[1] = -1;
            }
        }
        if (outIdx >= 0 && (fds[outIdx].revents & (POLLIN | POLLHUP | POLLERR))) {
            ssize_t k = read(outPipe[0], buf, sizeof buf);
            if (k > 0)
                r.out.append(buf, static_cast<size_t>(k));
            else
                outOpen = false;
        }
        if (errIdx >= 0 && (fds[errIdx].revents & (POLLIN | POLLHUP | POLLERR))) {
            ssize_t k = read(errPipe[0], buf, sizeof buf);
            if (k > 0)
                r.err.append(buf, static_cast<size_t>(k));
            else
                errOpen = false;
        }
    }
    if (inPipe[1] >= 0)
        close(inPipe[1]);
    close(outPipe[0]);
    close(errPipe[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // A child killed by signal 9 gives 128 + 9 = 137.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return r;
}

namespace {

// What was written to FD since it was made, as text.
std::string readWhole(int fd) {
    std::string text;
    char buf[8192];
    // The writes left the offset at the end of the file; reading starts again from the start.
    lseek(fd, 0, SEEK_SET);
    ssize_t k;
    while ((k = read(fd, buf, sizeof buf)) > 0)
        text.append(buf, static_cast<size_t>(k));
    return text;
}

// FD now stands where TARGET stood; gives TARGET's former file to put back.
int divert(int target, int fd) {
    // The duplicate keeps the original stream open so that restore can put it back.
    int saved = dup(target);
    if (saved < 0 || dup2(fd, target) < 0)
        abort();
    return saved;
}

void restore(int target, int saved) {
    if (dup2(saved, target) < 0)
        abort();
    close(saved);
}

} // namespace

Result runNorvemu(const std::vector<std::string>& args, const std::string& cwd) {
    // Standard output and error and the working directory belong to the whole process.
    static std::mutex oneAtATime;
    std::lock_guard<std::mutex> hold(oneAtATime);
    FILE* out = tmpfile();
    FILE* err = tmpfile();
    // Keeps the current directory so that fchdir can return to it after the run.
    int here = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (!out || !err || here < 0)
        abort();
    // Flushing here sends output buffered so far to the real streams. The flush after the run puts
    // the emulator's buffered output into the temporary files before the descriptors are restored.
    fflush(nullptr);
    const int savedOut = divert(1, fileno(out));
    const int savedErr = divert(2, fileno(err));
    Result r;
    if (!cwd.empty() && chdir(cwd.c_str()) != 0) {
        // This goes to the diverted stderr, so it appears in r.err.
        fprintf(stderr, "cannot enter %s: %s\n", cwd.c_str(), strerror(errno));
        r.exitCode = 127;
    } else {
        try {
            r.exitCode = emu::norvemuMain(args);
        } catch (...) {
            // The program would have ended in std::terminate.
            fputs("norvemu: ended by an exception it did not catch\n", stderr);
            // Linux's SIGABRT is 6, so the status is 134, as for an aborted child.
            r.exitCode = 128 + SIGABRT;
        }
    }
    fflush(nullptr);
    restore(1, savedOut);
    restore(2, savedErr);
    if (fchdir(here) != 0)
        abort();
    close(here);
    r.out = readWhole(fileno(out));
    r.err = readWhole(fileno(err));
    fclose(out);
    fclose(err);
    return r;
}

EmuHost::EmuHost(const std::string& tag)
    : scratch_(std::make_shared<ScratchDirectory>(tag)), dir_(scratch_->path()), state_(dir_ + "/host.json") {}

Result EmuHost::emu(const std::vector<std::string>& args) const {
    // The state file is named first, ahead of the caller's verb.
    std::vector<std::string> full = {"--state", state_};
    full.insert(full.end(), args.begin(), args.end());
    return runNorvemu(full, dir_);
}

Result EmuHost::cli(const std::vector<std::string>& args, const std::string& stdinText,
                    const std::map<std::string, std::string>& env) const {
    std::map<std::string, std::string> e = env;
    // The host's state file replaces any NORVCLI_EMULATOR the caller gave.
    e["NORVCLI_EMULATOR"] = state_;
    return runProgram(NORVCLI_BIN, args, dir_, e, stdinText);
}

std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    std::string w;
    // Splits at any whitespace; a blank line gives no words.
    while (in >> w)
        out.push_back(w);
    return out;
}

} // namespace clitest
