#pragma once
// Reads HTTP/1.x request heads from the bytes a connection has received so far, within fixed
// limits: a request line longer than the limit is 414, a header section too long or with too many
// fields is 431, a body announced larger than the limit is 413. Nothing is read past the head.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace scoreserver {

/// The sizes a request may reach.
struct RequestLimits {
  /// Longest request line ("GET /path?query HTTP/1.1"), in bytes without its line end.
  std::size_t maxRequestLine = 8192;
  /// Longest header section (all field lines and their line ends), in bytes.
  std::size_t maxHeaderBytes = 8192;
  /// Most header fields.
  std::size_t maxHeaderFields = 64;
  /// Largest body accepted (read and ignored: both routes are GET).
  std::size_t maxBodyBytes = 4096;
};

/// One request's head, decoded.
struct Request {
  std::string method;                                        ///< "GET", as sent
  std::string target;                                        ///< the request target, as sent
  std::string path;                                          ///< the target before "?", percent-decoded
  std::vector<std::pair<std::string, std::string>> query;    ///< query parameters in order, decoded
  std::vector<std::pair<std::string, std::string>> headers;  ///< fields in order; names as sent
  int minorVersion = 1;                                      ///< 0 for HTTP/1.0, 1 for HTTP/1.1
  std::size_t contentLength = 0;                             ///< announced body length
  bool keepAlive = true;                                     ///< whether the client keeps the connection
  /// The client's address, which the server fills in: the peer's, or the one a trusted proxy
  /// forwarded.
  std::string client;

  /// How many times the query holds `key`.
  std::size_t count(std::string_view key) const;
  /// The first value of `key`, or nothing.
  std::optional<std::string> value(std::string_view key) const;
  /// Every value of the header field `name` (in any case) in order, joined by ", " as a list
  /// field's lines may be; empty when the field is absent.
  std::string field(std::string_view name) const;
};

/// What a parse of the bytes so far found.
struct ParseResult {
  enum class Kind {
    NeedMore,  ///< the head is not complete yet (and within its limits so far)
    Done,      ///< `request` holds the head; `consumed` bytes of the input were used
    Failed,    ///< the request is refused with `status`; the connection ends after the answer
  };
  Kind kind = Kind::NeedMore;
  Request request;
  std::size_t consumed = 0;
  int status = 0;      ///< for Failed: 400, 411, 413, 414, 431, 501 or 505
  std::string reason;  ///< for Failed: one line for the answer's body
};

/// Parses the head at the start of `input` (blank lines before it are skipped, as RFC 9112 asks).
ParseResult parseRequest(std::string_view input, const RequestLimits& limits);

/// Decodes "%XX" escapes (and "+" as a space when `plusIsSpace`); a "%" not followed by two
/// hexadecimal digits stays as it is.
std::string percentDecode(std::string_view text, bool plusIsSpace);

}  // namespace scoreserver
