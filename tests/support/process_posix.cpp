// Starting a process on POSIX: fork and execve, a pipe as the gate that
// lets several go at once.
#include "support/process.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>

#include "support/test_support.h"

extern char** environ;

namespace kestrel::test {

namespace {

// In the child: `name` (or /dev/null) opened as descriptor `target`.
void Redirect(const std::string& name, int flags, int target) {
  int fd = ::open(name.empty() ? "/dev/null" : name.c_str(), flags, 0600);
  if (fd < 0) ::_exit(126);
  ::dup2(fd, target);
  ::close(fd);
}

}  // namespace

int Start(const Launch& launch, const int* gate) {
  // Everything the child needs is made before the fork.
  std::vector<std::string> strings = {launch.program};
  strings.insert(strings.end(), launch.args.begin(), launch.args.end());
  std::vector<char*> argv;
  for (std::string& s : strings) argv.push_back(s.data());
  argv.push_back(nullptr);
  std::vector<std::string> environment;
  for (char** e = environ; *e != nullptr; ++e) environment.emplace_back(*e);
  environment.insert(environment.end(), launch.env.begin(), launch.env.end());
  std::vector<char*> envp;
  for (std::string& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);

  pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork");
  if (pid != 0) return pid;
  if (gate != nullptr) {
    ::close(gate[1]);
    char byte;
    while (::read(gate[0], &byte, 1) > 0) {
    }
    ::close(gate[0]);
  }
  if (::chdir(launch.cwd.c_str()) != 0) ::_exit(126);
  Redirect("", O_RDONLY, 0);
  const int output = O_WRONLY | O_CREAT | O_TRUNC;
  Redirect(launch.output, output, 1);
  if (!launch.errors.empty() && launch.errors == launch.output) {
    ::dup2(1, 2);
  } else {
    Redirect(launch.errors, output, 2);
  }
  ::execve(launch.program.c_str(), argv.data(), envp.data());
  ::_exit(127);
}

int Wait(int pid) {
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::vector<int> RunTogether(const std::string& program,
                             const std::vector<TogetherRun>& runs,
                             const std::string& cwd) {
  int gate[2];
  if (::pipe(gate) != 0) throw std::runtime_error("pipe");
  std::vector<int> children;
  for (const TogetherRun& run : runs) {
    children.push_back(
        Start({program, run.args, cwd, run.output, run.output, {}}, gate));
  }
  ::close(gate[0]);
  ::close(gate[1]);  // all go
  std::vector<int> codes;
  for (int pid : children) codes.push_back(Wait(pid));
  return codes;
}

std::string InstallKestrel(const std::string& dir) {
  std::string target = dir + "kestrel";
  std::filesystem::copy_file(KESTREL_BINARY, target,
                             std::filesystem::copy_options::overwrite_existing);
  std::filesystem::permissions(target, std::filesystem::perms::owner_all);
  return target;
}

}  // namespace kestrel::test
