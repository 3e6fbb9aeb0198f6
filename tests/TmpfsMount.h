// A small tmpfs for the tests of a full disk.
//
// The test process first moves into a mount namespace of its own (private, so nothing it mounts
// propagates out): the tmpfs is seen by this process and the children it forks only, and it
// vanishes with the process whatever becomes of the test, so no mount is left behind. Mounting
// needs root (CAP_SYS_ADMIN) and a process that has not started threads; where it cannot be
// done, mounted() is false and reason() says why, for the test's skip message.
#pragma once

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

class TmpfsMount {
public:
    explicit TmpfsMount(long kilobytes) {
        static bool ownNamespace = false;
        if (!ownNamespace) {
            if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
                reason_ = std::string("cannot mount a tmpfs here: ") + std::strerror(errno) + " (it needs root)";
                return;
            }
            ownNamespace = true;
        }
        char pattern[] = "/tmp/reef-tmpfs-XXXXXX";
        if (!mkdtemp(pattern)) {
            reason_ = std::string("no directory: ") + std::strerror(errno);
            return;
        }
        dir_ = pattern;
        const std::string options = "size=" + std::to_string(kilobytes) + "k";
        if (mount("tmpfs", dir_.c_str(), "tmpfs", 0, options.c_str()) != 0) {
            reason_ = std::string("cannot mount a tmpfs here: ") + std::strerror(errno) + " (it needs root)";
            return;
        }
        mounted_ = true;
    }

    ~TmpfsMount() {
        if (mounted_) umount2(dir_.c_str(), MNT_DETACH);
        if (!dir_.empty()) rmdir(dir_.c_str());
    }
    TmpfsMount(const TmpfsMount&) = delete;
    TmpfsMount& operator=(const TmpfsMount&) = delete;

    bool mounted() const { return mounted_; }
    const std::string& reason() const { return reason_; }
    // A file on the tmpfs.
    std::string path(const std::string& name) const { return dir_ + "/" + name; }

    // Fills the file system to its last byte with a filler file; emptyFiller() gives the room back.
    void fill() {
        const int fd = open(path(FILLER).c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (fd < 0) return;
        static const char block[65536] = {};
        for (size_t size = sizeof block; size > 0; size /= 2)
            while (write(fd, block, size) == ssize_t(size)) {
            }
        close(fd);
    }
    void emptyFiller() { unlink(path(FILLER).c_str()); }

private:
    static constexpr const char* FILLER = "filler";
    std::string dir_, reason_;
    bool mounted_ = false;
};
