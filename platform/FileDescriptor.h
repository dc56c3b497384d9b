#pragma once
// An open file descriptor that is closed when it goes out of scope. Plain C++ and POSIX.

#include <unistd.h>

class TFileDescriptor {
public:
    explicit TFileDescriptor(int fd) : fd(fd) {}
    TFileDescriptor(const TFileDescriptor&) = delete;
    TFileDescriptor& operator=(const TFileDescriptor&) = delete;
    ~TFileDescriptor() {
        if (fd >= 0)
            ::close(fd);
    }
    int Get() const { return fd; }

private:
    int fd;
};
