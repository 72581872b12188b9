/* A read-only FUSE view of a folder: every request is answered from the same path below the
 * source folder. The file systems of the tests and benchmarks build on it and add only what
 * they do differently (a delay, a fault) by replacing or wrapping single operations.
 */
#ifndef PASSTHROUGHFS_H
#define PASSTHROUGHFS_H

#define FUSE_USE_VERSION 31
#include <dirent.h>
#include <fuse.h>
#include <sys/stat.h>

/* The kinds of request that reach the view, as a file server sees them. */
enum passthrough_request {
    kPassthroughStatus,     /* a name looked up or a status read */
    kPassthroughOpen,       /* a file opened */
    kPassthroughFolderOpen, /* a folder opened */
    kPassthroughFolderRead, /* one listing of a folder */
    kPassthroughOther,      /* links, file system figures, access checks */
    kPassthroughRequestKinds
};

/* Called at the start of every request of the kinds above; reading data, closing a file or a
 * folder are not requests of their own. Null when nobody listens. */
extern void (*passthrough_on_request)(enum passthrough_request kind);

/* The source path of a path below the mount point; false when it would not fit. */
int passthrough_source_path(char *out, const char *path);

/* The status a listing tells of one of its entries: its inode number and its kind. */
void passthrough_entry_status(const struct dirent *entry, struct stat *st);

/* The operations of the plain view: negative answers are not kept, inode numbers are the
 * source's, a listing is delivered whole, nothing can be written. */
void passthrough_operations(struct fuse_operations *operations);
void *passthrough_init(struct fuse_conn_info *conn, struct fuse_config *cfg);
int passthrough_open(const char *path, struct fuse_file_info *fi);
int passthrough_read(const char *path, char *buf, size_t size, off_t offset, struct fuse_file_info *fi);

/* Runs the view: `SOURCE MOUNTPOINT` followed by the tool's options (parsed into `options` by
 * `option_spec`, shown after the mount point as `usage_options` when the call is off) and
 * FUSE's. Returns the exit code. */
int passthrough_main(int argc, char *argv[], const char *usage_options, void *options,
                     const struct fuse_opt *option_spec, const struct fuse_operations *operations);

#endif
