#include "score-server/StaticFiles.h"

#include "score-server/ContentCoding.h"
#include "score-server/ContentTypes.h"
#include "score-server/HttpDate.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <optional>

namespace scoreserver {

namespace {

/// A precompressed form of a file: the same name with `suffix`, sent with `coding`. Brotli first,
/// as it is the smaller where a client takes both.
struct Precompressed {
  const char* suffix;
  const char* coding;
};
constexpr std::array<Precompressed, 2> kPrecompressed = {{{".br", "br"}, {".gz", "gzip"}}};

/// Closes a descriptor when it goes.
class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  ~Descriptor() { reset(); }
  Descriptor(Descriptor&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  Descriptor& operator=(Descriptor&& other) noexcept {
    if (this != &other) {
      reset();
      fd_ = other.fd_;
      other.fd_ = -1;
    }
    return *this;
  }
  int get() const { return fd_; }
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
  void reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

Response plain(int status, std::string body) { return Response{status, std::move(body), {}}; }

Response notFound() { return plain(404, "no such file\n"); }

bool endsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// The path beneath the root that a request path names ("/a/b.js": "a/b.js"; "/" and "/a/": their
// index.html), or nothing for a path with an empty part or a part starting with ".": "." and ".."
// (however they were encoded, the path is decoded by now) and hidden files alike.
std::optional<std::string> relativePath(std::string_view path) {
  if (path.empty() || path.front() != '/') return std::nullopt;
  path.remove_prefix(1);
  std::string relative;
  while (true) {
    const std::size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const bool last = slash == std::string_view::npos;
    if (last && part.empty()) {
      relative += "index.html";
      return relative;
    }
    if (part.empty() || part.front() == '.') return std::nullopt;
    relative.append(part);
    if (last) return relative;
    relative += '/';
    path.remove_prefix(slash + 1);
  }
}

bool isHexRun(std::string_view part) {
  if (part.size() < 8) return false;
  for (char c : part)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

std::string entityTag(const struct stat& file, const char* coding) {
  char tag[96];
  std::snprintf(tag, sizeof tag, "\"%llx-%llx%s%s\"", static_cast<unsigned long long>(file.st_size),
                static_cast<unsigned long long>(file.st_mtim.tv_sec) * 1000000000ULL +
                    static_cast<unsigned long long>(file.st_mtim.tv_nsec),
                coding ? "-" : "", coding ? coding : "");
  return tag;
}

// Whether an If-None-Match value lists `tag` ("*" lists every tag). The comparison is the weak
// one RFC 9110 asks for here: a "W/" in front does not count.
bool listsTag(std::string_view ifNoneMatch, std::string_view tag) {
  if (trimmed(ifNoneMatch) == "*") return true;
  while (!ifNoneMatch.empty()) {
    const std::size_t comma = ifNoneMatch.find(',');
    std::string_view item = trimmed(ifNoneMatch.substr(0, comma));
    ifNoneMatch = comma == std::string_view::npos ? std::string_view() : ifNoneMatch.substr(comma + 1);
    if (item.substr(0, 2) == "W/") item.remove_prefix(2);
    if (item == tag) return true;
  }
  return false;
}

bool newerOrSame(const struct stat& a, const struct stat& b) {
  return a.st_mtim.tv_sec > b.st_mtim.tv_sec ||
         (a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec >= b.st_mtim.tv_nsec);
}

// The whole of an open file; nothing when it cannot be read.
std::optional<std::string> readAll(int fd, std::size_t size) {
  std::string bytes(size, '\0');
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::pread(fd, bytes.data() + done, size - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) break;  // the file shrank meanwhile: what there is, with its own length
    done += static_cast<std::size_t>(n);
  }
  bytes.resize(done);
  return bytes;
}

}  // namespace

std::string cacheControlFor(std::string_view name) {
  if (const std::size_t slash = name.rfind('/'); slash != std::string_view::npos) name.remove_prefix(slash + 1);
  const std::size_t first = name.find('.');
  const std::size_t last = name.rfind('.');
  if (first != std::string_view::npos && first < last) {
    std::string_view middle = name.substr(first + 1, last - first - 1);
    while (!middle.empty()) {
      const std::size_t dot = middle.find('.');
      if (isHexRun(middle.substr(0, dot))) return "public, max-age=31536000, immutable";
      if (dot == std::string_view::npos) break;
      middle.remove_prefix(dot + 1);
    }
  }
  return "no-cache";
}

std::unique_ptr<StaticFiles> StaticFiles::open(const std::string& root, std::string& problem) {
  const int fd = ::open(root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    problem = "--web-root: \"" + root + "\" is not a folder that can be opened";
    return nullptr;
  }
  std::unique_ptr<StaticFiles> files(new StaticFiles(fd));
  // Only the kernel can keep every path beneath the root (openat2, Linux 5.6).
  const int probe = files->openBeneath(".");
  if (probe < 0 && errno == ENOSYS) {
    problem = "--web-root needs Linux 5.6 or later, whose openat2 keeps every path beneath the folder";
    return nullptr;
  }
  if (probe >= 0) ::close(probe);
  return files;
}

StaticFiles::StaticFiles(int rootFd) : rootFd_(rootFd) {}

StaticFiles::~StaticFiles() { ::close(rootFd_); }

int StaticFiles::openBeneath(const std::string& relative) const {
  // Non-blocking, so a FIFO in the folder cannot hold a worker; no controlling terminal from a
  // device. The kernel resolves the path beneath the root: "..", absolute symbolic links and links
  // that climb out all fail, whatever the folder holds.
  open_how how{};
  how.flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
  return static_cast<int>(::syscall(SYS_openat2, rootFd_, relative.c_str(), &how, sizeof how));
}

Response StaticFiles::serve(const Request& request, std::string_view path) const {
  if (request.method != "GET" && request.method != "HEAD") {
    return Response{405, "only GET and HEAD are served here\n", {{"Allow", "GET, HEAD"}}};
  }
  if (path.find('\0') != std::string_view::npos) return plain(400, "the path holds a NUL byte\n");
  const auto relative = relativePath(path);
  if (!relative) return notFound();

  Descriptor file(openBeneath(*relative));
  struct stat original {};
  if (file.get() < 0 || ::fstat(file.get(), &original) != 0 || !S_ISREG(original.st_mode)) return notFound();

  // A precompressed form counts only beside its original and as new as it: one left behind by an
  // older build would serve old bytes.
  const std::string acceptEncoding = request.field("Accept-Encoding");
  const bool alreadyCompressed = endsWith(*relative, ".br") || endsWith(*relative, ".gz");
  bool hasPrecompressed = false;
  const char* coding = nullptr;
  struct stat served = original;
  for (const Precompressed& form : kPrecompressed) {
    if (alreadyCompressed) break;
    Descriptor candidate(openBeneath(*relative + form.suffix));
    struct stat info {};
    if (candidate.get() < 0 || ::fstat(candidate.get(), &info) != 0 || !S_ISREG(info.st_mode) ||
        !newerOrSame(info, original))
      continue;
    hasPrecompressed = true;
    if (!coding && acceptsCoding(acceptEncoding, form.coding)) {
      coding = form.coding;
      served = info;
      file = std::move(candidate);
    }
  }

  Response response;
  response.contentType = contentTypeFor(*relative);
  const std::string tag = entityTag(served, coding);
  response.headers = {{"ETag", tag},
                      {"Last-Modified", formatHttpDate(served.st_mtim.tv_sec)},
                      {"Cache-Control", cacheControlFor(*relative)},
                      {"X-Content-Type-Options", "nosniff"},
                      {"Date", formatHttpDate(std::time(nullptr))}};
  if (coding) response.headers.emplace_back("Content-Encoding", coding);
  // Caches between must keep the forms apart, whichever one this client got.
  if (hasPrecompressed) response.headers.emplace_back("Vary", "Accept-Encoding");

  const std::string ifNoneMatch = request.field("If-None-Match");
  bool unchanged = false;
  if (!ifNoneMatch.empty()) {
    unchanged = listsTag(ifNoneMatch, tag);
  } else if (const auto since = parseHttpDate(request.field("If-Modified-Since"))) {
    unchanged = served.st_mtim.tv_sec <= *since;
  }
  if (unchanged) {
    response.status = 304;
    return response;
  }
  auto bytes = readAll(file.get(), static_cast<std::size_t>(served.st_size));
  if (!bytes) return plain(500, "the file could not be read\n");
  response.body = std::move(*bytes);
  return response;
}

}  // namespace scoreserver
