/* A read-only view of a folder that misbehaves as told on its command line, for the tests
 * that read a medium through a dropping share or a damaged disc:
 *
 *   faultfs SOURCE MOUNTPOINT [--fail-listing=/PATH] [--short-read=/PATH]
 *           [--grow-during-read=/PATH] [FUSE options, e.g. -f]
 *
 * Paths are below SOURCE and start with a slash.
 *   --fail-listing      opening the folder works; its listing delivers the first half of its
 *                       entries ("." and ".." counted) and then fails with EIO
 *   --short-read        reads of the file end at half its length, while its status tells
 *                       the whole length
 *   --grow-during-read  the file grows (appended to in SOURCE, newer time) at its first read
 *
 * The kernel is told to keep no names and statuses, so that every status reaches this file
 * system, and the faulty files are read without the page cache.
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
#include <unistd.h>

static struct {
    char *source;
    char *fail_listing;
    char *short_read;
    char *grow;
} options;

static const struct fuse_opt option_spec[] = {
    {"--fail-listing=%s", offsetof(__typeof__(options), fail_listing), 0},
    {"--short-read=%s", offsetof(__typeof__(options), short_read), 0},
    {"--grow-during-read=%s", offsetof(__typeof__(options), grow), 0},
    FUSE_OPT_END,
};

static atomic_int grown;

static int is(const char *path, const char *named) { return named && strcmp(path, named) == 0; }

/* The source path of a path below the mount point; false when it would not fit. */
static int source_path(char *out, const char *path) {
    const int n = snprintf(out, PATH_MAX, "%s%s", options.source, path);
    return n > 0 && n < PATH_MAX;
}

static void *ffs_init(struct fuse_conn_info *conn, struct fuse_config *cfg) {
    (void)conn;
    cfg->entry_timeout = 0;
    cfg->attr_timeout = 0;
    cfg->negative_timeout = 0;
    cfg->use_ino = 1;
    return NULL;
}

static int ffs_getattr(const char *path, struct stat *st, struct fuse_file_info *fi) {
    if (fi) return fstat((int)fi->fh, st) == 0 ? 0 : -errno;
    char real[PATH_MAX];
    if (!source_path(real, path)) return -ENAMETOOLONG;
    return lstat(real, st) == 0 ? 0 : -errno;
}

static int ffs_readlink(const char *path, char *buf, size_t size) {
    char real[PATH_MAX];
    if (!source_path(real, path)) return -ENAMETOOLONG;
    const ssize_t n = readlink(real, buf, size - 1);
    if (n < 0) return -errno;
    buf[n] = 0;
    return 0;
}

static int ffs_opendir(const char *path, struct fuse_file_info *fi) {
    char real[PATH_MAX];
    if (!source_path(real, path)) return -ENAMETOOLONG;
    DIR *dir = opendir(real);
    if (!dir) return -errno;
    fi->fh = (uint64_t)(uintptr_t)dir;
    return 0;
}

/* Entries are numbered from 0; each is handed out with the number of the next as its
 * offset, so a listing goes on where the kernel's last request ended. */
static int ffs_readdir(const char *path, void *buf, fuse_fill_dir_t fill, off_t offset, struct fuse_file_info *fi,
                       enum fuse_readdir_flags flags) {
    (void)flags;
    DIR *dir = (DIR *)(uintptr_t)fi->fh;
    off_t limit = -1;
    if (is(path, options.fail_listing)) {
        off_t total = 0;
        rewinddir(dir);
        while (readdir(dir) != NULL) ++total;
        limit = total / 2;
        if (offset >= limit) return -EIO;
    }
    rewinddir(dir);
    off_t index = 0;
    for (struct dirent *entry; (entry = readdir(dir)) != NULL; ++index) {
        if (index < offset) continue;
        if (limit >= 0 && index >= limit) break;
        struct stat st;
        memset(&st, 0, sizeof st);
        st.st_ino = entry->d_ino;
        st.st_mode = (mode_t)DTTOIF(entry->d_type);
        if (fill(buf, entry->d_name, &st, index + 1, 0)) break;
    }
    return 0;
}

static int ffs_releasedir(const char *path, struct fuse_file_info *fi) {
    (void)path;
    closedir((DIR *)(uintptr_t)fi->fh);
    return 0;
}

static int ffs_open(const char *path, struct fuse_file_info *fi) {
    if ((fi->flags & O_ACCMODE) != O_RDONLY) return -EROFS;
    char real[PATH_MAX];
    if (!source_path(real, path)) return -ENAMETOOLONG;
    const int fd = open(real, fi->flags & ~(O_CREAT | O_TRUNC));
    if (fd < 0) return -errno;
    fi->fh = (uint64_t)fd;
    if (is(path, options.short_read) || is(path, options.grow)) fi->direct_io = 1;
    return 0;
}

static int ffs_read(const char *path, char *buf, size_t size, off_t offset, struct fuse_file_info *fi) {
    if (is(path, options.grow) && atomic_exchange(&grown, 1) == 0) {
        /* Someone appends to the file while it is being read. */
        char real[PATH_MAX];
        if (!source_path(real, path)) return -ENAMETOOLONG;
        const int out = open(real, O_WRONLY | O_APPEND);
        if (out < 0) return -errno;
        static const char more[4096] = {'+'};
        const int written = write(out, more, sizeof more) == (ssize_t)sizeof more;
        struct timespec times[2] = {{0, UTIME_OMIT}, {0, UTIME_NOW}};
        futimens(out, times);
        close(out);
        if (!written) return -EIO;
    }
    if (is(path, options.short_read)) {
        struct stat st;
        if (fstat((int)fi->fh, &st) != 0) return -errno;
        const off_t end = st.st_size / 2;
        if (offset >= end) return 0;
        if ((off_t)size > end - offset) size = (size_t)(end - offset);
    }
    const ssize_t n = pread((int)fi->fh, buf, size, offset);
    return n < 0 ? -errno : (int)n;
}

static int ffs_release(const char *path, struct fuse_file_info *fi) {
    (void)path;
    close((int)fi->fh);
    return 0;
}

static int ffs_statfs(const char *path, struct statvfs *st) {
    char real[PATH_MAX];
    if (!source_path(real, path)) return -ENAMETOOLONG;
    return statvfs(real, st) == 0 ? 0 : -errno;
}

static int ffs_access(const char *path, int mask) {
    if (mask & W_OK) return -EROFS;
    char real[PATH_MAX];
    if (!source_path(real, path)) return -ENAMETOOLONG;
    return access(real, mask) == 0 ? 0 : -errno;
}

static const struct fuse_operations operations = {
    .init = ffs_init,
    .getattr = ffs_getattr,
    .readlink = ffs_readlink,
    .opendir = ffs_opendir,
    .readdir = ffs_readdir,
    .releasedir = ffs_releasedir,
    .open = ffs_open,
    .read = ffs_read,
    .release = ffs_release,
    .statfs = ffs_statfs,
    .access = ffs_access,
};

int main(int argc, char *argv[]) {
    if (argc < 3 || argv[1][0] == '-') {
        fprintf(stderr,
                "usage: %s SOURCE MOUNTPOINT [--fail-listing=/PATH] [--short-read=/PATH] "
                "[--grow-during-read=/PATH] [FUSE options]\n",
                argv[0]);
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
