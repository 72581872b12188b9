/*
 * Answers FUSE requests by making the matching system call on the same path below one source
 * folder. passthrough_main fixes that folder, then hands the operation table to FUSE, which calls
 * the functions here. Opening a file or folder stores a descriptor or a DIR pointer in fi->fh, and
 * reading and releasing work on that handle, not on the path. Failures go back as negative errno
 * values.
 */
#define _GNU_SOURCE
#include "passthroughfs.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

/* FUSE serves requests on several threads unless told otherwise, so the function set here must
   bear being entered by more than one at once. Set it before the view runs. */
void (*passthrough_on_request)(enum passthrough_request kind);

/* Written once before FUSE starts and freed after it ends; in between the threads only read it. */
static char *source;

static void request(enum passthrough_request kind) {
    if (passthrough_on_request) passthrough_on_request(kind);
}

/* out must have room for PATH_MAX bytes. Source /srv/a and path /b/c give /srv/a/b/c. snprintf
   returns the length it wanted, so PATH_MAX or more means the path was cut. */
int passthrough_source_path(char *out, const char *path) {
    const int n = snprintf(out, PATH_MAX, "%s%s", source, path);
    return n > 0 && n < PATH_MAX;
}

void *passthrough_init(struct fuse_conn_info *conn, struct fuse_config *cfg) {
    (void)conn;
    cfg->negative_timeout = 0;
    /* Without this FUSE ignores st_ino and makes up inode numbers of its own. */
    cfg->use_ino = 1;
    return NULL;
}

static int passthrough_getattr(const char *path, struct stat *st, struct fuse_file_info *fi) {
    request(kPassthroughStatus);
    /* An open file is asked through its descriptor, which still works when its name is gone from
       the source. */
    if (fi) return fstat((int)fi->fh, st) == 0 ? 0 : -errno;
    char real[PATH_MAX];
    if (!passthrough_source_path(real, path)) return -ENAMETOOLONG;
    /* A link must be reported as a link; following it here would hide it from the caller. */
    return lstat(real, st) == 0 ? 0 : -errno;
}

static int passthrough_readlink(const char *path, char *buf, size_t size) {
    request(kPassthroughOther);
    char real[PATH_MAX];
    if (!passthrough_source_path(real, path)) return -ENAMETOOLONG;
    /* readlink writes no terminating zero, so one byte is kept for it: a buffer of 10 takes at
       most 9 bytes of the target. FUSE expects 0 for success, not the length. */
    const ssize_t n = readlink(real, buf, size - 1);
    if (n < 0) return -errno;
    buf[n] = 0;
    return 0;
}

static int passthrough_opendir(const char *path, struct fuse_file_info *fi) {
    request(kPassthroughFolderOpen);
    char real[PATH_MAX];
    if (!passthrough_source_path(real, path)) return -ENAMETOOLONG;
    DIR *dir = opendir(real);
    if (!dir) return -errno;
    fi->fh = (uint64_t)(uintptr_t)dir;
    return 0;
}

void passthrough_entry_status(const struct dirent *entry, struct stat *st) {
    memset(st, 0, sizeof *st);
    st->st_ino = entry->d_ino;
    /* DTTOIF moves the kind into the file type bits: DT_DIR, 4, becomes 0040000. The permission
       bits stay 0. */
    st->st_mode = (mode_t)DTTOIF(entry->d_type);
}

static int passthrough_readdir(const char *path, void *buf, fuse_fill_dir_t fill, off_t offset,
                               struct fuse_file_info *fi, enum fuse_readdir_flags flags) {
    (void)path;
    (void)offset;
    (void)flags;
    request(kPassthroughFolderRead);
    DIR *dir = (DIR *)(uintptr_t)fi->fh;
    /* The same handle can be listed again, and each listing must start at the first entry. */
    rewinddir(dir);
    for (struct dirent *entry; (entry = readdir(dir)) != NULL;) {
        struct stat st;
        passthrough_entry_status(entry, &st);
        /* Offset 0 makes FUSE gather the whole listing and serve later parts from its own buffer,
           which is why the offset parameter can be ignored. */
        if (fill(buf, entry->d_name, &st, 0, 0)) break;
    }
    return 0;
}

static int passthrough_releasedir(const char *path, struct fuse_file_info *fi) {
    (void)path;
    closedir((DIR *)(uintptr_t)fi->fh);
    return 0;
}

int passthrough_open(const char *path, struct fuse_file_info *fi) {
    request(kPassthroughOpen);
    if ((fi->flags & O_ACCMODE) != O_RDONLY) return -EROFS;
    char real[PATH_MAX];
    if (!passthrough_source_path(real, path)) return -ENAMETOOLONG;
    /* O_TRUNC could empty the source file even on a read-only open, and O_CREAT could make a new
       one. */
    const int fd = open(real, fi->flags & ~(O_CREAT | O_TRUNC));
    if (fd < 0) return -errno;
    fi->fh = (uint64_t)fd;
    return 0;
}

int passthrough_read(const char *path, char *buf, size_t size, off_t offset, struct fuse_file_info *fi) {
    (void)path;
    /* pread leaves the descriptor's position alone, so parallel reads of one handle do not disturb
       each other. */
    const ssize_t n = pread((int)fi->fh, buf, size, offset);
    return n < 0 ? -errno : (int)n;
}

static int passthrough_release(const char *path, struct fuse_file_info *fi) {
    (void)path;
    close((int)fi->fh);
    return 0;
}

static int passthrough_statfs(const char *path, struct statvfs *st) {
    request(kPassthroughOther);
    char real[PATH_MAX];
    if (!passthrough_source_path(real, path)) return -ENAMETOOLONG;
    return statvfs(real, st) == 0 ? 0 : -errno;
}

static int passthrough_access(const char *path, int mask) {
    request(kPassthroughOther);
    /* Write access is refused whatever the source's own rights say, in line with open. */
    if (mask & W_OK) return -EROFS;
    char real[PATH_MAX];
    if (!passthrough_source_path(real, path)) return -ENAMETOOLONG;
    return access(real, mask) == 0 ? 0 : -errno;
}

void passthrough_operations(struct fuse_operations *operations) {
    /* Operations left null are ones FUSE itself reports as unsupported, such as write or mkdir.
       Callers replace single entries after this call, since it clears the table. */
    memset(operations, 0, sizeof *operations);
    operations->init = passthrough_init;
    operations->getattr = passthrough_getattr;
    operations->readlink = passthrough_readlink;
    operations->opendir = passthrough_opendir;
    operations->readdir = passthrough_readdir;
    operations->releasedir = passthrough_releasedir;
    operations->open = passthrough_open;
    operations->read = passthrough_read;
    operations->release = passthrough_release;
    operations->statfs = passthrough_statfs;
    operations->access = passthrough_access;
}

int passthrough_main(int argc, char *argv[], const char *usage_options, void *options,
                     const struct fuse_opt *option_spec, const struct fuse_operations *operations) {
    if (argc < 3 || argv[1][0] == '-') {
        fprintf(stderr, "usage: %s SOURCE MOUNTPOINT %s [FUSE options]\n", argv[0], usage_options);
        return 2;
    }
    /* Made absolute because FUSE changes to / when it goes into the background, where a relative
       source would no longer be found. */
    source = realpath(argv[1], NULL);
    if (!source) {
        perror(argv[1]);
        return 2;
    }
    /* The source is taken off the arguments; FUSE sees the mount point and its options. */
    for (int i = 1; i + 1 < argc; ++i) argv[i] = argv[i + 1];
    --argc;
    struct fuse_args args = FUSE_ARGS_INIT(argc, argv);
    /* Takes the tool's own options out of args and leaves the rest for fuse_main. */
    if (fuse_opt_parse(&args, options, option_spec, NULL) != 0) return 2;
    const int result = fuse_main(args.argc, args.argv, operations, NULL);
    fuse_opt_free_args(&args);
    free(source);
    return result;
}
