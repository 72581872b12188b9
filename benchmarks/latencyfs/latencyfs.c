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
#define _GNU_SOURCE
#include "passthroughfs.h"

#include <errno.h>
#include <stdatomic.h>
#include <stddef.h>
#include <stdio.h>
#include <time.h>

static struct {
    unsigned delay_us;
    char *count_file;
} options;

static const struct fuse_opt option_spec[] = {
    {"--delay-us=%u", offsetof(__typeof__(options), delay_us), 0},
    {"--count-file=%s", offsetof(__typeof__(options), count_file), 0},
    FUSE_OPT_END,
};

static const char *const kind_names[kPassthroughRequestKinds] = {"status", "open", "folder-open", "folder-read",
                                                                 "other"};
static atomic_ulong requests[kPassthroughRequestKinds];

static void round_trip(enum passthrough_request kind) {
    atomic_fetch_add(&requests[kind], 1);
    if (options.delay_us == 0) return;
    struct timespec wait = {options.delay_us / 1000000, (long)(options.delay_us % 1000000) * 1000};
    while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
    }
}

static void lfs_destroy(void *data) {
    (void)data;
    if (!options.count_file) return;
    FILE *out = fopen(options.count_file, "w");
    if (!out) return;
    unsigned long total = 0;
    for (int kind = 0; kind < kPassthroughRequestKinds; ++kind) {
        const unsigned long n = atomic_load(&requests[kind]);
        fprintf(out, "%s %lu\n", kind_names[kind], n);
        total += n;
    }
    fprintf(out, "total %lu\n", total);
    fclose(out);
}

int main(int argc, char *argv[]) {
    struct fuse_operations operations;
    passthrough_operations(&operations);
    operations.destroy = lfs_destroy;
    passthrough_on_request = round_trip;
    return passthrough_main(argc, argv, "[--delay-us=N] [--count-file=FILE]", &options, option_spec, &operations);
}
