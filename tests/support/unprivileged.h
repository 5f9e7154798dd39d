// Running part of a test as a user without privileges, for behaviour that root would bypass (write
// protection, ownership). Tests may run as root: then the part runs in a forked child that has
// dropped to the user "nobody".
#pragma once

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace unprivileged {

constexpr uid_t kUser = 65534;  // nobody
constexpr gid_t kGroup = 65534; // nogroup

inline bool IsRoot() {
    return ::geteuid() == 0;
}

// Makes a file or folder prepared by the test belong to the user the body runs as.
inline void GiveToUser(const std::string& path) {
    if (IsRoot() && ::lchown(path.c_str(), kUser, kGroup) != 0) ADD_FAILURE() << "cannot chown " << path;
}

// A folder under root (a TempDir's) that the body's user may write, with root opened so that the
// user can reach it.
inline std::string WritableFolder(const std::string& root, const std::string& name) {
    const std::string folder = root + "/" + name;
    ::mkdir(folder.c_str(), 0755);
    ::chmod(root.c_str(), 0755);
    GiveToUser(folder);
    return folder;
}

// Runs body, which answers "" or what went wrong, as an unprivileged user. Answers false (and the
// caller skips) when root cannot drop its privileges here.
inline bool Run(const std::function<std::string()>& body, std::string& failure) {
    if (!IsRoot()) {
        failure = body();
        return true;
    }
    int channel[2];
    if (::pipe(channel) != 0) return false;
    const pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) {
        ::close(channel[0]);
        if (::setgroups(0, nullptr) != 0 || ::setgid(kGroup) != 0 || ::setuid(kUser) != 0) ::_exit(77);
        const std::string text = body();
        if (!text.empty() && ::write(channel[1], text.data(), text.size()) < 0) ::_exit(2);
        ::_exit(0);
    }
    ::close(channel[1]);
    failure.clear();
    char buffer[512];
    ssize_t n;
    while ((n = ::read(channel[0], buffer, sizeof buffer)) > 0) failure.append(buffer, size_t(n));
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 77) return false;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) failure += " (the unprivileged child failed)";
    return true;
}

} // namespace unprivileged

// Runs the body unprivileged and fails the test with what it answered, or skips the test.
#define RUN_UNPRIVILEGED(body)                                                                               \
    do {                                                                                                     \
        std::string failure_;                                                                                \
        if (!unprivileged::Run(body, failure_)) GTEST_SKIP() << "cannot drop to an unprivileged user";       \
        EXPECT_EQ(failure_, "");                                                                             \
    } while (0)
