// benannt
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

// Opens the path read-only by the raw openat system call, bypassing the libc wrapper.
long pflanze(const char* pfad) { return syscall(SYS_openat, AT_FDCWD, pfad, O_RDONLY); }
