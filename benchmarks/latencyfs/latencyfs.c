/* A read-only view of a folder that answers every metadata request (looking up a name,
 * reading a status, listing a folder, opening and closing a file) only after a delay, as a
 * file server does after a network round trip. Requests are served on several threads, so
 * requests in flight at once wait side by side, as on a share. Reading data is not delayed.
 *
 *   latencyfs SOURCE MOUNTPOINT [--delay-us=N] [--count-file=FILE] [FUSE options, e.g. -f]
 *
 * With --count-file the delayed requests are counted by kind and written to FILE when it is
 * unmounted, one "kind number" line each: status (a name looked up or a status read), open
 * (a file opened), folder-open, folder-read (one listing of a folder), other (links, file
 * system figures, access checks) and total.
 * The kernel keeps names and statuses it was told for a second (FUSE's default), as a
 * share's client does; opening a file, listing a folder and looking up a name it does not
 * know always reach the server.
 */
#define FUSE_USE_VERSION 31
#define _GNU_SOURCE

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <fuse.h>
#include <limits.h>
#include <stdatomic.h>
#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <time.h>
#include <unistd.h>

static struct {
    char *source;
    unsigned delay_us;
    char *count_file;
} options;

static const struct fuse_opt option_spec[] = {
    {"--delay-us=%u", offsetof(__typeof__(options), delay_us), 0},
    {"--count-file=%s", offsetof(__typeof__(options), count_file), 0},
    FUSE_OPT_END,
};

enum request_kind { kStatus, kOpen, kFolderOpen, kFolderRead, kOther, kKinds };
static const char *const kind_names[kKinds] = {"status", "open", "folder-open", "folder-read", "other"};
static atomic_ulong requests[kKinds];

static void round_trip(enum request_kind kind) {
    atomic_fetch_add(&requests[kind], 1);
    if (options.delay_us == 0) return;
    struct timespec wait = {options.delay_us / 1000000, (long)(options.delay_us % 1000000) * 1000};
    while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
    }
}

/* The source path of a path below the mount point; false when it would not fit. */
static int source_path(char *out, const char *path) {
    const int n = snprintf(out, PATH_MAX, "%s%s", options.source, path);
    return n > 0 && n < PATH_MAX;
}

static void *lfs_init(struct fuse_conn_info *conn, struct fuse_config *cfg) {
    (void)conn;
    cfg->negative_timeout = 0;
    cfg->use_ino = 1;
    return NULL;
}

static void lfs_destroy(void *data) {
    (void)data;
    if (!options.count_file) return;
    FILE *out = fopen(options.count_file, "w");
    if (!out) return;
    unsigned long total = 0;
    for (int kind = 0; kind < kKinds; ++kind) {
        const unsigned long n = atomic_load(&requests[kind]);
        fprintf(out, "%s %lu\n", kind_names[kind], n);
        total += n;
    }
    fprintf(out, "total %lu\n", total);
    fclose(out);
}

static int lfs_getattr(const char *path, struct stat *st, struct fuse_file_info *fi) {
    round_trip(kStatus);
    if (fi) return fstat((int)fi->fh, st) == 0 ? 0 : -errno;
    char real[PATH_MAX];
    if (!source_path(real, path)) return -ENAMETOOLONG;
    return lstat(real, st) == 0 ? 0 : -errno;
}

static int lfs_readlink(const char *path, char *buf, size_t size) {
    round_trip(kOther);
    char real[PATH_MAX];
    if (!source_path(real, path)) return -ENAMETOOLONG;
    const ssize_t n = readlink(real, buf, size - 1);
    if (n < 0) return -errno;
    buf[n] = 0;
    return 0;
}

static int lfs_opendir(const char *path, struct fuse_file_info *fi) {
    round_trip(kFolderOpen);
    char real[PATH_MAX];
    if (!source_path(real, path)) return -ENAMETOOLONG;
    DIR *dir = opendir(real);
    if (!dir) return -errno;
    fi->fh = (uint64_t)(uintptr_t)dir;
    return 0;
}

static int lfs_readdir(const char *path, void *buf, fuse_fill_dir_t fill, off_t offset, struct fuse_file_info *fi,
                       enum fuse_readdir_flags flags) {
    (void)path;
    (void)offset;
    (void)flags;
    round_trip(kFolderRead);
    DIR *dir = (DIR *)(uintptr_t)fi->fh;
    rewinddir(dir);
    for (struct dirent *entry; (entry = readdir(dir)) != NULL;) {
        struct stat st;
        memset(&st, 0, sizeof st);
        st.st_ino = entry->d_ino;
        st.st_mode = (mode_t)DTTOIF(entry->d_type);
        if (fill(buf, entry->d_name, &st, 0, 0)) break;
    }
    return 0;
}

static int lfs_releasedir(const char *path, struct fuse_file_info *fi) {
    (void)path;
    closedir((DIR *)(uintptr_t)fi->fh);
    return 0;
}

static int lfs_open(const char *path, struct fuse_file_info *fi) {
    round_trip(kOpen);
    if ((fi->flags & O_ACCMODE) != O_RDONLY) return -EROFS;
    char real[PATH_MAX];
    if (!source_path(real, path)) return -ENAMETOOLONG;
    const int fd = open(real, fi->flags & ~(O_CREAT | O_TRUNC));
    if (fd < 0) return -errno;
    fi->fh = (uint64_t)fd;
    return 0;
}

static int lfs_read(const char *path, char *buf, size_t size, off_t offset, struct fuse_file_info *fi) {
    (void)path;
    const ssize_t n = pread((int)fi->fh, buf, size, offset);
    return n < 0 ? -errno : (int)n;
}

static int lfs_release(const char *path, struct fuse_file_info *fi) {
    (void)path;
    close((int)fi->fh);
    return 0;
}

static int lfs_statfs(const char *path, struct statvfs *st) {
    round_trip(kOther);
    char real[PATH_MAX];
    if (!source_path(real, path)) return -ENAMETOOLONG;
    return statvfs(real, st) == 0 ? 0 : -errno;
}

static int lfs_access(const char *path, int mask) {
    round_trip(kOther);
    if (mask & W_OK) return -EROFS;
    char real[PATH_MAX];
    if (!source_path(real, path)) return -ENAMETOOLONG;
    return access(real, mask) == 0 ? 0 : -errno;
}

static const struct fuse_operations operations = {
    .init = lfs_init,
    .destroy = lfs_destroy,
    .getattr = lfs_getattr,
    .readlink = lfs_readlink,
    .opendir = lfs_opendir,
    .readdir = lfs_readdir,
    .releasedir = lfs_releasedir,
    .open = lfs_open,
    .read = lfs_read,
    .release = lfs_release,
    .statfs = lfs_statfs,
    .access = lfs_access,
};

int main(int argc, char *argv[]) {
    if (argc < 3 || argv[1][0] == '-') {
        fprintf(stderr, "usage: %s SOURCE MOUNTPOINT [--delay-us=N] [--count-file=FILE] [FUSE options]\n", argv[0]);
        return 2;
    }
    options.source = realpath(argv[1], NULL);
    if (!options.source) {
        perror(argv[1]);
        return 2;
    }
    /* The source is taken off the arguments; FUSE sees the mount point and its options. */
    for (int i = 1; i + 1 < argc; ++i) argv[i] = argv[i + 1];
    --argc;
    struct fuse_args args = FUSE_ARGS_INIT(argc, argv);
    if (fuse_opt_parse(&args, &options, option_spec, NULL) != 0) return 2;
    const int result = fuse_main(args.argc, args.argv, &operations, NULL);
    fuse_opt_free_args(&args);
    free(options.source);
    return result;
}
