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
