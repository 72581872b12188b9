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
#define _GNU_SOURCE
#include "passthroughfs.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdatomic.h>
#include <stddef.h>
#include <stdint.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static struct {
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

static void *ffs_init(struct fuse_conn_info *conn, struct fuse_config *cfg) {
    void *data = passthrough_init(conn, cfg);
    cfg->entry_timeout = 0;
    cfg->attr_timeout = 0;
    return data;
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
        passthrough_entry_status(entry, &st);
        if (fill(buf, entry->d_name, &st, index + 1, 0)) break;
    }
    return 0;
}

static int ffs_open(const char *path, struct fuse_file_info *fi) {
    const int result = passthrough_open(path, fi);
    if (result == 0 && (is(path, options.short_read) || is(path, options.grow))) fi->direct_io = 1;
    return result;
}

static int ffs_read(const char *path, char *buf, size_t size, off_t offset, struct fuse_file_info *fi) {
    if (is(path, options.grow) && atomic_exchange(&grown, 1) == 0) {
        /* Someone appends to the file while it is being read. */
        char real[PATH_MAX];
        if (!passthrough_source_path(real, path)) return -ENAMETOOLONG;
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
    return passthrough_read(path, buf, size, offset, fi);
}

int main(int argc, char *argv[]) {
    struct fuse_operations operations;
    passthrough_operations(&operations);
    operations.init = ffs_init;
    operations.readdir = ffs_readdir;
    operations.open = ffs_open;
    operations.read = ffs_read;
    return passthrough_main(argc, argv, "[--fail-listing=/PATH] [--short-read=/PATH] [--grow-during-read=/PATH]",
                            &options, option_spec, &operations);
}
