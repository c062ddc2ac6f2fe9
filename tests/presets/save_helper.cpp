// A save to be killed part-way, for tst_interruptedsave:
//
//   tvk_save_helper TARGET CHUNKS CHUNK_BYTES [no-unnamed-files]
//
// Replaces TARGET through a ReplacingFile with CHUNKS chunks of 'n' bytes,
// saying on its standard output what it has done ("opened", "wrote N"),
// then waits for a line on its standard input before it commits
// ("committed"), and then for the end of its input. With
// "no-unnamed-files" the system refuses it unnamed files, as a network
// file system does.

#include "ReplacingFile.h"

#include <QByteArray>
#include <QString>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

void say(const char* text)
{
    std::fputs(text, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// Opens that ask for an unnamed file fail with EOPNOTSUPP, as on a file
// system that has none; everything else goes on as before.
bool refuseUnnamedFiles()
{
#if defined(__x86_64__)
    constexpr unsigned arch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
    constexpr unsigned arch = AUDIT_ARCH_AARCH64;
#else
    return false;
#endif
    // The flags' low word (little-endian): the unnamed-file bit lies there.
    constexpr unsigned flagsOfOpenat = offsetof(seccomp_data, args[2]);
    constexpr unsigned flagsOfOpen = offsetof(seccomp_data, args[1]);
#ifdef __NR_open
    constexpr unsigned openNumber = __NR_open;
#else
    constexpr unsigned openNumber = __NR_openat; // never reached: openat was matched before
#endif
    sock_filter filter[] = {
        /* 0 */ BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        /* 1 */ BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, arch, 1, 0),
        /* 2 */ BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        /* 3 */ BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        /* 4 */ BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_openat, 0, 2),
        /* 5 */ BPF_STMT(BPF_LD | BPF_W | BPF_ABS, flagsOfOpenat),
        /* 6 */ BPF_STMT(BPF_JMP | BPF_JA, 2),
        /* 7 */ BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, openNumber, 0, 3),
        /* 8 */ BPF_STMT(BPF_LD | BPF_W | BPF_ABS, flagsOfOpen),
        /* 9 */ BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, O_TMPFILE & ~O_DIRECTORY, 0, 1),
        /* 10 */ BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EOPNOTSUPP),
        /* 11 */ BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog program{static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0
        && ::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, 0, &program) == 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4)
        return 2;
    if (argc > 4 && std::strcmp(argv[4], "no-unnamed-files") == 0 && !refuseUnnamedFiles()) {
        std::perror("tvk_save_helper: seccomp");
        return 2;
    }
    const int chunks = std::atoi(argv[2]);
    const QByteArray chunk(std::atoi(argv[3]), 'n');
    tvk::ReplacingFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open()) {
        std::fprintf(stderr, "tvk_save_helper: %s\n", qPrintable(file.errorString()));
        return 3;
    }
    say("opened");
    for (int i = 1; i <= chunks; ++i) {
        if (!file.write(chunk))
            return 4;
        char line[32];
        std::snprintf(line, sizeof line, "wrote %d", i);
        say(line);
    }
    char line[32];
    if (!std::fgets(line, sizeof line, stdin))
        return 5;
    if (!file.commit()) {
        std::fprintf(stderr, "tvk_save_helper: %s\n", qPrintable(file.errorString()));
        return 6;
    }
    say("committed");
    while (std::fgets(line, sizeof line, stdin)) {
    }
    return 0;
}
