// The POSIX file system: the results file through open, and the mapping of
// errno to the tool's classes.
#include "platform/posix/posix_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <string>
#include <vector>

#include "platform/posix/posix_write.h"

namespace ulpscope::platform {
namespace {

open_error classify(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return open_error::access_denied;
    case ENOENT:
    case ENOTDIR: return open_error::not_found;
    case ENXIO:
    case ENODEV: return open_error::no_device;
    case ENAMETOOLONG: return open_error::bad_name;
    default: return open_error::other;
  }
}

// A refusal after which the file may still be opened for reading.
bool may_open_for_reading(int error) { return error == EACCES || error == EROFS || error == ETXTBSY; }

class posix_file final : public open_file {
 public:
  explicit posix_file(int fd) : fd_(fd) {
    struct stat info {};
    disk_file_ = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  }
  ~posix_file() override { ::close(fd_); }
  posix_file(const posix_file&) = delete;
  posix_file& operator=(const posix_file&) = delete;

  bool write(std::string_view bytes, std::size_t& written) override { return write_all(fd_, bytes, written); }
  bool step_back(std::size_t count) override { return ::lseek(fd_, -static_cast<off_t>(count), SEEK_CUR) >= 0; }
  bool cut_here() override {
    const off_t here = ::lseek(fd_, 0, SEEK_CUR);
    return here >= 0 && ::ftruncate(fd_, here) == 0;
  }
  bool is_disk_file() const override { return disk_file_; }

 private:
  int fd_;
  bool disk_file_ = false;
};

open_attempt opened_or_refused(int fd) {
  if (fd >= 0) return {std::make_unique<posix_file>(fd)};
  return {nullptr, classify(errno)};
}

std::string current_folder() {
  std::vector<char> buffer(PATH_MAX + 1);
  if (::getcwd(buffer.data(), buffer.size()) == nullptr) return {};
  return buffer.data();
}

// Joins and tidies a path lexically: no "." parts, ".." taken back, one "/".
std::string normalise(const std::string& path) {
  std::vector<std::string_view> parts;
  std::string_view rest = path;
  while (!rest.empty()) {
    const auto slash = rest.find('/');
    const std::string_view part = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  std::string joined;
  for (const auto part : parts) {
    joined += '/';
    joined += part;
  }
  return joined.empty() ? "/" : joined;
}

constexpr int common_flags = O_CLOEXEC | O_NOCTTY;

class posix_files final : public file_system {
 public:
  // A regular file without any write permission bit is read-only for every
  // user, the superuser included, whose open for writing would succeed.
  bool is_write_protected(const std::string& name) override {
    struct stat info {};
    return ::stat(name.c_str(), &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & 0222) == 0;
  }

  open_attempt open_for_writing(const std::string& name) override {
    const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | common_flags, 0666);
    if (fd >= 0) return {std::make_unique<posix_file>(fd)};
    const int refusal = errno;
    return {nullptr, classify(refusal),
            may_open_for_reading(refusal) ? reading_fallback::alone : reading_fallback::none};
  }

  // Other programs' opens do not depend on this one's: `sharing` changes nothing here.
  open_attempt open_for_reading(const std::string& name, reading_fallback /*sharing*/) override {
    return opened_or_refused(::open(name.c_str(), O_RDONLY | common_flags));
  }

  std::span<const std::string_view> device_names() const override { return {}; }
  open_attempt open_device(std::string_view /*device*/) override { return {nullptr, open_error::no_device}; }
  open_attempt open_null_device() override {
    return opened_or_refused(::open("/dev/null", O_WRONLY | O_CLOEXEC | O_NOCTTY));
  }

  std::string full_path(const std::string& name) override {
    if (!name.empty() && name.front() == '/') return normalise(name);
    const std::string folder = current_folder();
    if (folder.empty()) return name;
    return normalise(folder + "/" + name);
  }
};

}  // namespace

file_system& posix_file_system() {
  static posix_files files;
  return files;
}

}  // namespace ulpscope::platform
