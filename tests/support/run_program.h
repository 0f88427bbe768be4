#pragma once
// Runs a program as a child process and collects its exit status and output, for tests of
// the game program as a user starts it (flags, exit codes, messages).
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace TestSupport {

struct ProgramRun {
  int exitCode = -1;  ///< the exit status, or 128 + signal like a shell (134: aborted)
  std::string out;    ///< standard output
  std::string err;    ///< standard error
};

struct ProgramEnvironment {
  std::vector<std::string> unset;                            ///< variables removed
  std::vector<std::pair<std::string, std::string>> set;      ///< variables set
  unsigned timeoutSeconds = 120;                             ///< killed by SIGALRM after this
};

inline std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

/// Runs `program` with `args` and waits for it.
inline ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                             const ProgramEnvironment& env = {}) {
  ProgramRun run;
  char outName[] = "/tmp/program-out-XXXXXX";
  char errName[] = "/tmp/program-err-XXXXXX";
  const int outFd = mkstemp(outName);
  const int errFd = mkstemp(errName);
  if (outFd < 0 || errFd < 0) return run;
  std::vector<std::string> argvText{program};
  argvText.insert(argvText.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : argvText) argv.push_back(a.data());
  argv.push_back(nullptr);
  // The environment is made before the fork: the child of a process with threads may only
  // call what is async-signal-safe, which leaves out anything that allocates.
  std::vector<std::string> envText;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('='));
    bool keep = true;
    for (const std::string& u : env.unset) keep = keep && name != u;
    for (const auto& s : env.set) keep = keep && name != s.first;
    if (keep) envText.push_back(entry);
  }
  for (const auto& [name, value] : env.set) envText.push_back(name + "=" + value);
  std::vector<char*> envp;
  for (std::string& e : envText) envp.push_back(e.data());
  envp.push_back(nullptr);

  const pid_t pid = fork();
  if (pid == 0) {
    dup2(outFd, STDOUT_FILENO);
    dup2(errFd, STDERR_FILENO);
    const int devNull = open("/dev/null", O_RDONLY);
    if (devNull >= 0) dup2(devNull, STDIN_FILENO);
    alarm(env.timeoutSeconds);  // survives exec: a program that never ends is stopped
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  int status = 0;
  if (pid > 0 && waitpid(pid, &status, 0) == pid) {
    if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    else if (WIFSIGNALED(status)) run.exitCode = 128 + WTERMSIG(status);
  }
  close(outFd);
  close(errFd);
  run.out = ReadWholeFile(outName);
  run.err = ReadWholeFile(errName);
  unlink(outName);
  unlink(errName);
  return run;
}

}  // namespace TestSupport
