// Runs part of a test in a forked child process: to hold it to a deadline,
// so that a call that blocks fails the test instead of hanging it, and to run
// it as an unprivileged user when the tests run as root, who reads and writes
// files whatever their permission bits say.
//
// The body uses the ordinary EXPECT and ASSERT macros: the child prints their
// failures as the test would, and reports through its exit status whether
// there were any. The child ends with _exit, so that nothing of the parent's
// (its exit handlers, buffered output) runs twice; under the sanitizers it
// checks for leaks itself first.
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define SCOUTMERE_CHILD_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SCOUTMERE_CHILD_LEAK_CHECK 1
#endif
#endif
#ifdef SCOUTMERE_CHILD_LEAK_CHECK
#include <sanitizer/lsan_interface.h>
#include <sys/prctl.h>
#endif

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

enum class TRunAs {
  TheTestUser,
  // "nobody" when the tests run as root; the current directory is handed to
  // it first. Any other user is unprivileged already and runs the body itself.
  Nobody,
};

namespace in_child_detail {

// Generous: a body that does not block finishes in milliseconds, also under
// the sanitizers on a loaded machine.
constexpr std::chrono::seconds kDeadline{60};

inline std::string Errno(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

// Gives up root for good; what went wrong, or the empty text.
inline std::string DropRootTo(uid_t uid, gid_t gid) {
  if (setgroups(0, nullptr) != 0) return Errno("setgroups");
  if (setgid(gid) != 0) return Errno("setgid");
  if (setuid(uid) != 0) return Errno("setuid");
  if (geteuid() != uid || getegid() != gid) return "the user did not change";
  if (setuid(0) == 0) return "root could be taken back";
  return "";
}

inline void WriteAll(int descriptor, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t count = write(descriptor, text.data() + done, text.size() - done);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return;
    done += static_cast<size_t>(count);
  }
}

// Everything the child writes to `descriptor` until it closes it; false when
// the deadline passes first.
inline bool ReadUntilClosed(int descriptor, std::string& text) {
  const auto deadline = std::chrono::steady_clock::now() + kDeadline;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd entry{descriptor, POLLIN, 0};
    const int ready = poll(&entry, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    char buffer[256];
    const ssize_t count = read(descriptor, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return true;
    text.append(buffer, static_cast<size_t>(count));
  }
}

constexpr int kBodyFailed = 1;
constexpr int kCannotDropRoot = 2;

}  // namespace in_child_detail

// Runs `body` in a child as `who`, within the deadline. Fails when the body's
// checks fail, when the child dies, when it is still running at the deadline
// (it is then killed), and when root cannot be given up: never skips.
inline ::testing::AssertionResult InChild(const std::function<void()>& body,
                                          TRunAs who = TRunAs::TheTestUser) {
  using namespace in_child_detail;
  const bool dropRoot = who == TRunAs::Nobody && geteuid() == 0;
  uid_t uid = 0;
  gid_t gid = 0;
  if (dropRoot) {
    const passwd* nobody = getpwnam("nobody");
    if (!nobody)
      return ::testing::AssertionFailure() << "cannot run as an unprivileged user: no user \"nobody\"";
    uid = nobody->pw_uid;
    gid = nobody->pw_gid;
    if (chown(".", uid, gid) != 0)
      return ::testing::AssertionFailure() << "cannot hand the scratch folder to nobody: "
                                           << Errno("chown");
  }
  int channel[2];
  if (pipe2(channel, O_CLOEXEC) != 0) return ::testing::AssertionFailure() << Errno("pipe2");
  // What the parent has buffered must not be written by the child as well.
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) {
    close(channel[0]);
    close(channel[1]);
    return ::testing::AssertionFailure() << Errno("fork");
  }
  if (child == 0) {
    close(channel[0]);
    if (dropRoot) {
      const std::string failure = DropRootTo(uid, gid);
      if (!failure.empty()) {
        WriteAll(channel[1], "cannot run as the unprivileged user nobody: " + failure);
        _exit(kCannotDropRoot);
      }
    }
    body();
#ifdef SCOUTMERE_CHILD_LEAK_CHECK
    // _exit skips the leak check at exit, so what the body left is checked
    // here; the tracer it uses needs the process traceable, which giving up
    // root turned off.
    prctl(PR_SET_DUMPABLE, 1);
    if (__lsan_do_recoverable_leak_check() != 0) ADD_FAILURE() << "the child leaked memory";
#endif
    std::fflush(nullptr);
    _exit(::testing::Test::HasFailure() ? kBodyFailed : 0);
  }
  close(channel[1]);
  std::string report;
  const bool finished = ReadUntilClosed(channel[0], report);
  close(channel[0]);
  if (!finished) kill(child, SIGKILL);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (!finished)
    return ::testing::AssertionFailure() << "still running after " << kDeadline.count()
                                         << " s: it blocked";
  if (WIFSIGNALED(status))
    return ::testing::AssertionFailure() << "the child died of signal " << WTERMSIG(status);
  if (!WIFEXITED(status) || WEXITSTATUS(status) == kBodyFailed)
    return ::testing::AssertionFailure() << "checks failed in the child (shown above)";
  if (WEXITSTATUS(status) != 0)
    return ::testing::AssertionFailure() << (report.empty() ? "the child failed" : report);
  return ::testing::AssertionSuccess();
}
