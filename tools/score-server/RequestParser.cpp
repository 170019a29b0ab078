/*
 * Turns the bytes received so far on a connection into one decoded HTTP/1.x request head, a
 * refusal with a status, or a call for more input. parseRequest drives it: it cuts lines with
 * lineAt, hands the first to parseRequestLine, which decodes path and query through percentDecode,
 * then checks and stores header fields up to the blank line. No state survives between calls, so
 * each call parses again from the start of its input. The helpers work on views into that input,
 * while the finished Request owns copies of its strings.
 */
#include "score-server/RequestParser.h"

#include <charconv>

namespace scoreserver {

namespace {

bool isTokenChar(char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

// Folds ASCII letters only, so comparisons don't depend on the process locale.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Whether a comma-separated field value ("keep-alive, Upgrade") lists `option`.
bool listsOption(std::string_view value, std::string_view option) {
  while (true) {
    std::size_t comma = value.find(',');
    // Each item is compared whole after trimming, so "closed" does not match "close". Without a
    // comma, substr takes the entire rest.
    if (equalsIgnoringCase(trimmed(value.substr(0, comma)), option)) return true;
    if (comma == std::string_view::npos) return false;
    value.remove_prefix(comma + 1);
  }
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  // -1 lets percentDecode test for a digit and convert it with the same function.
  return -1;
}

ParseResult failure(int status, std::string reason) {
  ParseResult r;
  r.kind = ParseResult::Kind::Failed;
  r.status = status;
  r.reason = std::move(reason);
  return r;
}

struct Line {
  std::string_view text;  ///< without its line end
  std::size_t next;       ///< where the next line starts
};

// The line of `input` starting at `at`; a bare LF ends a line too. Nothing while its end is
// still to come.
std::optional<Line> lineAt(std::string_view input, std::size_t at) {
  std::size_t lf = input.find('\n', at);
  if (lf == std::string_view::npos) return std::nullopt;
  // Testing lf > at first keeps the look-back inside this line: for an empty line ended by a bare
  // LF, input[lf - 1] would belong to the previous line or lie before the input.
  std::size_t end = lf > at && input[lf - 1] == '\r' ? lf - 1 : lf;
  return Line{input.substr(at, end - at), lf + 1};
}

void parseQuery(std::string_view query, Request& request) {
  while (true) {
    std::size_t amp = query.find('&');
    std::string_view pair = query.substr(0, amp);
    if (!pair.empty()) {
      std::size_t eq = pair.find('=');
      // Pairs are split before decoding, so an escaped "&" or "=" stays data. "a=1&b&c=x+y" gives
      // ("a", "1"), ("b", "") and ("c", "x y"); empty pairs, as in "a=1&&b=2", are dropped.
      std::string value = eq == std::string_view::npos ? std::string() : percentDecode(pair.substr(eq + 1), true);
      request.query.emplace_back(percentDecode(pair.substr(0, eq), true), std::move(value));
    }
    if (amp == std::string_view::npos) return;
    query.remove_prefix(amp + 1);
  }
}

// Fills method, target, path, query and version from "METHOD TARGET HTTP/1.x"; on failure returns
// the status to answer with.
int parseRequestLine(std::string_view line, Request& request) {
  std::size_t firstSpace = line.find(' ');
  std::size_t lastSpace = line.rfind(' ');
  // Equal positions mean a single space, so one of the three parts is missing. Further spaces end
  // up inside the target, where the character check below refuses them.
  if (firstSpace == std::string_view::npos || firstSpace == lastSpace) return 400;
  std::string_view method = line.substr(0, firstSpace);
  std::string_view target = line.substr(firstSpace + 1, lastSpace - firstSpace - 1);
  std::string_view version = line.substr(lastSpace + 1);
  if (method.empty() || target.empty()) return 400;
  for (char c : method)
    if (!isTokenChar(c)) return 400;
  // The cast matters where char is signed: bytes from 0x80 up would be negative there and be
  // refused as control characters.
  for (char c : target)
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F) return 400;
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  if (version.size() != 8 || version.substr(0, 5) != "HTTP/" || !digit(version[5]) || version[6] != '.' ||
      !digit(version[7]))
    return 400;
  // Reached only once the version is well formed, so "HTTP/2.0" gets 505 while "HTTP/2" gets 400.
  if (version[5] != '1') return 505;
  if (target[0] != '/') return 400;  // only the origin form names a resource here
  request.method = std::string(method);
  request.target = std::string(target);
  request.minorVersion = version[7] - '0';
  std::size_t question = target.find('?');
  // The "?" is sought in the raw target, so "%3F" becomes a question mark within the path instead
  // of starting the query. A "+" stays as it is here.
  request.path = percentDecode(target.substr(0, question), false);
  if (question != std::string_view::npos) parseQuery(target.substr(question + 1), request);
  return 0;
}

}  // namespace

std::size_t Request::count(std::string_view key) const {
  std::size_t n = 0;
  for (const auto& entry : query) n += entry.first == key;
  return n;
}

std::optional<std::string> Request::value(std::string_view key) const {
  for (const auto& [k, v] : query)
    if (k == key) return v;
  return std::nullopt;
}

std::string Request::field(std::string_view name) const {
  std::string joined;
  for (const auto& [n, v] : headers) {
    if (!equalsIgnoringCase(n, name)) continue;
    if (!joined.empty()) joined += ", ";
    joined += v;
  }
  return joined;
}

std::string percentDecode(std::string_view text, bool plusIsSpace) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    // Both digits must lie within the text: "%41" becomes "A", while "%4" and "%zz" are copied
    // unchanged. Output is never decoded again, so "%2541" yields "%41".
    if (c == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
      out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
      i += 2;
    } else if (c == '+' && plusIsSpace) {
      out += ' ';
    } else {
      out += c;
    }
  }
  return out;
}

ParseResult parseRequest(std::string_view input, const RequestLimits& limits) {
  std::size_t at = 0;
  // Blank lines before a request line are ignored, as RFC 9112 asks of servers.
  while (at < input.size() && (input[at] == '\r' || input[at] == '\n')) {
    if (++at > limits.maxRequestLine) return failure(400, "too many blank lines before the request");
  }
  const std::size_t lineStart = at;
  auto first = lineAt(input, at);
  if (!first) {
    // The limit also applies to an unfinished line; otherwise a client that never sends a line end
    // could make the caller buffer without bound.
    if (input.size() - lineStart > limits.maxRequestLine) return failure(414, "request line too long");
    return {};
  }
  if (first->text.size() > limits.maxRequestLine) return failure(414, "request line too long");
  Request request;
  if (int status = parseRequestLine(first->text, request); status != 0)
    return failure(status, status == 505 ? "only HTTP/1.0 and HTTP/1.1 are spoken here" : "malformed request line");

  const std::size_t headerStart = first->next;
  at = headerStart;
  bool sawLength = false;
  bool sawTransferEncoding = false;
  bool closeAsked = false;
  bool keepAliveAsked = false;
  while (true) {
    auto line = lineAt(input, at);
    if (!line) {
      if (input.size() - headerStart > limits.maxHeaderBytes) return failure(431, "header section too large");
      return {};
    }
    at = line->next;
    // `at` is already past the line end, so line ends count towards the limit, the closing blank
    // line's included.
    if (at - headerStart > limits.maxHeaderBytes) return failure(431, "header section too large");
    std::string_view text = line->text;
    if (text.empty()) break;
    if (request.headers.size() >= limits.maxHeaderFields) return failure(431, "too many header fields");
    if (text[0] == ' ' || text[0] == '\t') return failure(400, "folded header line");
    std::size_t colon = text.find(':');
    if (colon == std::string_view::npos || colon == 0) return failure(400, "malformed header line");
    std::string_view name = text.substr(0, colon);
    // A space is no token character, so "Host : x" is refused rather than stored under a name with
    // a trailing space.
    for (char c : name)
      if (!isTokenChar(c)) return failure(400, "malformed header name");
    std::string_view value = trimmed(text.substr(colon + 1));
    for (char c : value)
      if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7F)
        return failure(400, "control character in a header value");
    if (equalsIgnoringCase(name, "Content-Length")) {
      std::size_t length = 0;
      auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), length);
      if (error == std::errc::result_out_of_range) return failure(413, "request body too large");
      // from_chars stops at the first non-digit and takes no sign for an unsigned type, so
      // "12abc", "+5" and "5, 5" all fail here. The overflow test comes first because an
      // overflowing number is well formed, just too large.
      if (value.empty() || error != std::errc() || end != value.data() + value.size())
        return failure(400, "malformed Content-Length");
      // Two lengths would let two readers of the stream disagree on where the body ends.
      if (sawLength && length != request.contentLength) return failure(400, "conflicting Content-Length fields");
      sawLength = true;
      request.contentLength = length;
    } else if (equalsIgnoringCase(name, "Transfer-Encoding")) {
      sawTransferEncoding = true;
    } else if (equalsIgnoringCase(name, "Connection")) {
      closeAsked = closeAsked || listsOption(value, "close");
      keepAliveAsked = keepAliveAsked || listsOption(value, "keep-alive");
    }
    request.headers.emplace_back(std::string(name), std::string(value));
  }
  // Must come before the 411 below, which would otherwise answer this case too. Both wait for the
  // end of the headers, since the fields may come in either order.
  if (sawTransferEncoding && sawLength) return failure(400, "both Content-Length and Transfer-Encoding");
  // A body of unannounced length could be of any size; both routes are GET and need none.
  if (sawTransferEncoding) return failure(411, "a request body needs a Content-Length");
  if (request.contentLength > limits.maxBodyBytes) return failure(413, "request body too large");
  // HTTP/1.1 keeps the connection unless "close" is listed; HTTP/1.0 drops it unless "keep-alive"
  // is listed. With both listed, "close" wins.
  request.keepAlive = request.minorVersion >= 1 ? !closeAsked : keepAliveAsked && !closeAsked;

  ParseResult done;
  done.kind = ParseResult::Kind::Done;
  done.request = std::move(request);
  // Counts skipped blank lines and the head with its closing blank line, but not the body, whose
  // contentLength bytes start at this offset.
  done.consumed = at;
  return done;
}

}  // namespace scoreserver
