// Whole runs through the recorder: which file the program reads, and how it ends when it cannot.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

const std::vector<std::string> kClosedAfterOpening{"openDisplay ok", "closeDisplay", "restoreTextScreen"};

void expectCannotRead(const ProcessResult& run, const std::string& fileAndReason) {
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(splitLines(run.out), kClosedAfterOpening);
  EXPECT_EQ(run.err, "quendarilumen: cannot read " + fileAndReason + "\n");
}

TEST(CatalogueRun, AMissingCatalogueClosesTheDisplayAndExitsWith1) {
  const ScratchFolder folder;
  folder.write("vintelso.dat.bak", "1,2,3,Sol,g2v,0\r\n");
  expectCannotRead(traceRun(folder, "esc"), "vintelso.dat: No such file or directory");
}

TEST(CatalogueRun, ADirectoryIsNoCatalogue) {
  const ScratchFolder folder;
  std::filesystem::create_directory(folder / "vintelso.dat");
  expectCannotRead(traceRun(folder, "esc"), "vintelso.dat: Is a directory");
}

TEST(CatalogueRun, AnUnreadableCatalogueExitsWith1) {
  const ScratchFolder folder;
  folder.write("vintelso.dat", "1,2,3,Sol,g2v,0\r\n");
  ASSERT_EQ(chmod((folder / "vintelso.dat").c_str(), 0), 0);
  const WithoutRootFileAccess unprivileged;
  if (!unprivileged.inForce()) GTEST_SKIP() << "running as root, which may not give up reading every file here";
  expectCannotRead(traceRun(folder, "esc"), "vintelso.dat: Permission denied");
}

// The recorder's trace of an Esc run under a limit on its address space, in kilobytes.
ProcessResult traceRunWithin(const ScratchFolder& folder, int kilobytes) {
  folder.write("keys.txt", "esc");
  return runProgram("/bin/sh", {"-c", "ulimit -c 0; ulimit -v " + std::to_string(kilobytes) + "; exec \"$0\" \"$@\"",
                                QUENDARILUMEN_RECORDER, "--keys", "keys.txt", "--trace", "-"},
                    folder.path());
}

// Too little memory for the table: the display is closed, one line says so, exit 1.
TEST(CatalogueRun, TooLittleMemoryForTheTableExitsWith1) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer cannot run under a limit on the address space";
#endif
  const ScratchFolder oneStar, full;
  oneStar.write("vintelso.dat", "1,2,3,Sol,g2v,0\r\n");
  std::string lines;
  for (int entry = 1; entry <= 65535; ++entry) lines += "1,2,3,Star " + std::to_string(entry) + ",k0v,0\r\n";
  full.write("vintelso.dat", lines);
  // The smallest limit, in steps of 1 MB, under which a run of one star succeeds; a full table needs
  // some 5 MB more.
  int limit = 4096;
  while (limit < 256 * 1024 && traceRunWithin(oneStar, limit).exitStatus != 0) limit += 1024;
  expectCannotRead(traceRunWithin(full, limit + 1024), "vintelso.dat: Cannot allocate memory");
}

TEST(CatalogueRun, ReadsANameThatDiffersOnlyInCase) {
  const ScratchFolder folder;
  folder.write("VINTELSO.DAT", "1,2,3,Sol,g2v,0\r\n");
  const ProcessResult run = traceRun(folder, "esc");
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.err, "");

  const ScratchFolder unreadable;  // the failure names the file that was opened
  std::filesystem::create_directory(unreadable / "Vintelso.DAT");
  expectCannotRead(traceRun(unreadable, "esc"), "Vintelso.DAT: Is a directory");
}

TEST(CatalogueRun, TheExactNameComesFirst) {
  const ScratchFolder folder;
  std::filesystem::create_directory(folder / "vintelso.dat");
  folder.write("VINTELSO.DAT", "1,2,3,Sol,g2v,0\r\n");
  expectCannotRead(traceRun(folder, "esc"), "vintelso.dat: Is a directory");
}

TEST(CatalogueRun, AnEmptyCatalogueStillRuns) {
  const ScratchFolder folder;
  folder.write("vintelso.dat", "");
  const ProcessResult run = traceRun(folder, "esc");
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.err, "");
}

// A catalogue that never ends, or that no one writes: a break request typed before the start (the
// keys before the first @) ends the load, and so the run, without a frame and without the shut-down.
struct EndlessCatalogue {
  const char* name;
  void (*make)(const std::filesystem::path& path);
};

void PrintTo(const EndlessCatalogue& catalogue, std::ostream* out) { *out << catalogue.name; }

class EndlessLoad : public ::testing::TestWithParam<EndlessCatalogue> {};

TEST_P(EndlessLoad, EndsOnABreakRequest) {
  const ScratchFolder folder;
  GetParam().make(folder / "vintelso.dat");
  const ProcessResult run = traceRun(folder, "x break");
  EXPECT_EQ(run.exitStatus, 255);
  EXPECT_EQ(run.out, "openDisplay ok\n^C\n");
  EXPECT_EQ(run.err, "");
}

INSTANTIATE_TEST_SUITE_P(Catalogues, EndlessLoad, ::testing::Values(
    EndlessCatalogue{"LinkToDevZero", [](const std::filesystem::path& path) {
      std::filesystem::create_symlink("/dev/zero", path);
    }},
    EndlessCatalogue{"PipeWithoutAWriter", [](const std::filesystem::path& path) {
      ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
