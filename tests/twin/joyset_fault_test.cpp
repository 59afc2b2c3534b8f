// A setup panel's save whose write fails at each step of the atomic
// replacement (temporary file, mode, data, flush, close, rename): the old
// file stays byte for byte, no temporary is left beside it, and the edited
// values stay in memory. The C library's file calls are wrapped at link time
// (-Wl,--wrap) so that the chosen one fails on the temporary file.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/platform/sim_root_hook.h"
#include "twin/config.h"
#include "twin/joyset.h"

namespace {

enum class Fail { kNone, kMkstemp, kFchmod, kWrite, kWriteHalf, kWriteNothing, kFsync, kClose, kRename };

Fail g_fail = Fail::kNone;
int g_temp = -1;     // the descriptor of the temporary file being written
int g_failures = 0;  // how often the chosen call failed
bool g_wrote_half = false;

bool failing(Fail f, int fd) { return g_fail == f && fd >= 0 && fd == g_temp; }

}  // namespace

extern "C" {
int __real_mkstemp(char* name);
int __real_fchmod(int fd, mode_t mode);
ssize_t __real_write(int fd, const void* data, size_t n);
int __real_fsync(int fd);
int __real_close(int fd);
int __real_rename(const char* from, const char* to);

int __wrap_mkstemp(char* name) {
  if (g_fail == Fail::kMkstemp) {
    ++g_failures;
    errno = ENOSPC;
    return -1;
  }
  g_temp = __real_mkstemp(name);
  return g_temp;
}
int __wrap_fchmod(int fd, mode_t mode) {
  if (failing(Fail::kFchmod, fd)) {
    ++g_failures;
    errno = EIO;
    return -1;
  }
  return __real_fchmod(fd, mode);
}
ssize_t __wrap_write(int fd, const void* data, size_t n) {
  // A full disk: nothing written, or half the data and then nothing.
  if (failing(Fail::kWriteHalf, fd) && !g_wrote_half && n > 1) {
    g_wrote_half = true;
    return __real_write(fd, data, n / 2);
  }
  if (failing(Fail::kWriteNothing, fd)) {  // accepts nothing, reports no error
    ++g_failures;
    return 0;
  }
  if (failing(Fail::kWrite, fd) || failing(Fail::kWriteHalf, fd)) {
    ++g_failures;
    errno = ENOSPC;
    return -1;
  }
  return __real_write(fd, data, n);
}
int __wrap_fsync(int fd) {
  if (failing(Fail::kFsync, fd)) {
    ++g_failures;
    errno = EIO;
    return -1;
  }
  return __real_fsync(fd);
}
int __wrap_close(int fd) {
  // Closed, but a delayed write error reported.
  if (failing(Fail::kClose, fd)) {
    ++g_failures;
    __real_close(fd);
    g_temp = -1;
    errno = EIO;
    return -1;
  }
  if (fd == g_temp) g_temp = -1;
  return __real_close(fd);
}
int __wrap_rename(const char* from, const char* to) {
  if (g_fail == Fail::kRename) {
    ++g_failures;
    errno = EIO;
    return -1;
  }
  return __real_rename(from, to);
}
}

namespace {

namespace fs = std::filesystem;

std::string read_all(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class JoySetFault : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("twin_joyset_fault_" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "gauges" / "bt40_cfg");
    platform::testing::sim_root_dir() = root_.string() + "/";
  }
  void TearDown() override {
    g_fail = Fail::kNone;
    platform::testing::sim_root_dir().clear();
    fs::remove_all(root_);
  }
  fs::path file() const { return root_ / "gauges" / "bt40_cfg" / "zor_navgau.cfg"; }
  fs::path root_;
};

TEST_F(JoySetFault, FailedWriteLeavesTheOldFile) {
  const std::string old =
      "[system]\r\nruchn_upr_gau=1\r\n; comment\r\n[joy_kanal]\r\nkren_kanal=1\r\n"
      "[joy_key]\r\nkn1_vkl=2\r\n[kanal_fr]\r\nkanal_1=116.5\r\n";
  const struct {
    Fail fail;
    const char* name;
  } cases[] = {{Fail::kMkstemp, "temporary"}, {Fail::kFchmod, "mode"},
               {Fail::kWrite, "write"},       {Fail::kWriteHalf, "half written"},
               {Fail::kWriteNothing, "write makes no progress"},
               {Fail::kFsync, "flush"},       {Fail::kClose, "close"},
               {Fail::kRename, "rename"}};
  for (const auto& c : cases) {
    for (const twin::JoyPanel panel : {twin::JoyPanel::kAxes, twin::JoyPanel::kKeys}) {
      SCOPED_TRACE(std::string(c.name) + (panel == twin::JoyPanel::kAxes ? " axes" : " keys"));
      std::ofstream(file(), std::ios::binary) << old;
      twin::TwinConfig cfg = twin::default_config();
      cfg.joy_kanal[twin::kKren] = 7;
      cfg.kn1[twin::kVkl] = 9;
      const twin::TwinConfig edited = cfg;
      twin::JoySetRequests r;
      r.save_request = 1;
      g_fail = c.fail;
      g_failures = 0;
      g_wrote_half = false;
      twin::joyset_frame(cfg, panel, r);
      const bool direct = twin::joyset_save_to(cfg, panel, file().string());
      g_fail = Fail::kNone;
      EXPECT_EQ(g_failures, 2) << "the chosen call failed in both saves";
      EXPECT_FALSE(direct);
      EXPECT_EQ(r.save_request, 0);
      EXPECT_EQ(read_all(file()), old);
      int entries = 0;
      for (const auto& e : fs::directory_iterator(file().parent_path())) {
        ++entries;
        EXPECT_EQ(e.path().filename(), "zor_navgau.cfg");
      }
      EXPECT_EQ(entries, 1) << "no temporary left";
      EXPECT_EQ(cfg.joy_kanal, edited.joy_kanal);
      EXPECT_EQ(cfg.kn1, edited.kn1);
    }
  }
  // Without a failure the same save replaces it.
  twin::TwinConfig cfg = twin::default_config();
  cfg.joy_kanal[twin::kKren] = 7;
  EXPECT_TRUE(twin::joyset_save_to(cfg, twin::JoyPanel::kAxes, file().string()));
  EXPECT_NE(read_all(file()).find("kren_kanal=7.\r\n"), std::string::npos);
  EXPECT_NE(read_all(file()).find("kanal_1=116.5\r\n"), std::string::npos);
}

}  // namespace
