/* The least a program does to replace several files of a folder all or none, against replacing
 * them one by one: what a run with more than one output pays for putting them in place as one.
 *
 * usage: replace_together apart|together FOLDER SAMPLE...
 *   Each SAMPLE's bytes (read before the clock matters: they stand for bytes the program
 *   computes) become the file FOLDER/out-K, K from 0, which an earlier run has left there.
 *   apart     each file: written to a new file beside it, renamed over it
 *   together  every new file written; a record naming them written under a temporary name and
 *             renamed in place; a second name (a hard link) of each old file kept as its backup;
 *             the new files renamed over the old; the backups and the record removed
 * Both leave FOLDER/out-K holding SAMPLE K. Nothing is flushed to the disk, as a run without a
 * history flushes nothing. */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

enum { kMaxFiles = 16, kMaxSample = 1 << 20 };

static char samples[kMaxFiles][kMaxSample];
static size_t sizes[kMaxFiles];

static void Fail(const char *what) {
  perror(what);
  exit(1);
}

static size_t ReadSample(const char *path, char *out) {
  int fd = open(path, O_RDONLY);
  if (fd < 0) Fail(path);
  size_t total = 0;
  for (;;) {
    ssize_t n = read(fd, out + total, kMaxSample - total);
    if (n < 0) Fail(path);
    if (n == 0 || total + (size_t)n == kMaxSample) {
      total += (size_t)n;
      break;
    }
    total += (size_t)n;
  }
  close(fd);
  return total;
}

static void WriteNew(int folder, const char *name, const char *bytes, size_t size) {
  int fd = openat(folder, name, O_WRONLY | O_CREAT | O_EXCL, 0644);
  if (fd < 0 || write(fd, bytes, size) != (ssize_t)size || close(fd) != 0) Fail(name);
}

int main(int argc, char **argv) {
  if (argc < 4 || argc - 3 > kMaxFiles ||
      (strcmp(argv[1], "apart") != 0 && strcmp(argv[1], "together") != 0)) {
    fprintf(stderr, "usage: replace_together apart|together FOLDER SAMPLE...\n");
    return 2;
  }
  const int together = strcmp(argv[1], "together") == 0;
  const int files = argc - 3;
  for (int k = 0; k < files; ++k) sizes[k] = ReadSample(argv[3 + k], samples[k]);
  int folder = open(argv[2], O_RDONLY | O_DIRECTORY);
  if (folder < 0) Fail(argv[2]);
  char target[32], temporary[32], backup[32];
  if (!together) {
    for (int k = 0; k < files; ++k) {
      snprintf(target, sizeof target, "out-%d", k);
      snprintf(temporary, sizeof temporary, ".new-%d", k);
      WriteNew(folder, temporary, samples[k], sizes[k]);
      if (renameat(folder, temporary, folder, target) != 0) Fail("renameat");
    }
    return 0;
  }
  char record[kMaxFiles * 96] = "";
  for (int k = 0; k < files; ++k) {
    snprintf(temporary, sizeof temporary, ".new-%d", k);
    WriteNew(folder, temporary, samples[k], sizes[k]);
    snprintf(record + strlen(record), sizeof record - strlen(record),
             "out-%d .new-%d .old-%d\n", k, k, k);
  }
  WriteNew(folder, ".record-new", record, strlen(record));
  if (renameat(folder, ".record-new", folder, ".record") != 0) Fail("renameat");
  for (int k = 0; k < files; ++k) {
    snprintf(target, sizeof target, "out-%d", k);
    snprintf(backup, sizeof backup, ".old-%d", k);
    if (linkat(folder, target, folder, backup, 0) != 0) Fail("linkat");
  }
  for (int k = 0; k < files; ++k) {
    snprintf(target, sizeof target, "out-%d", k);
    snprintf(temporary, sizeof temporary, ".new-%d", k);
    if (renameat(folder, temporary, folder, target) != 0) Fail("renameat");
  }
  for (int k = 0; k < files; ++k) {
    snprintf(backup, sizeof backup, ".old-%d", k);
    if (unlinkat(folder, backup, 0) != 0) Fail("unlinkat");
  }
  if (unlinkat(folder, ".record", 0) != 0) Fail("unlinkat");
  return 0;
}
