/*
 * Keeps a list of permitted web origins and builds the cross-origin headers for requests that come
 * from them. The list grows only through add, which stores lower-case text without a closing slash
 * or default port, so a lookup needs no more than a comparison that ignores ASCII case. Ordinary
 * answers get their headers from fieldsFor, by way of admit or directly, while preflight builds a
 * whole answer itself. Both send back the origin as the request spelled it.
 */
#include "score-server/AllowedOrigins.h"

#include <charconv>

namespace scoreserver {

namespace {

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool sameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

bool isHostChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '[' || c == ']' ||
         c == ':';
}

}  // namespace

bool AllowedOrigins::add(std::string_view origin, std::string& problem) {
  std::string text;
  for (char c : origin) text += lower(c);
  if (!text.empty() && text.back() == '/') text.pop_back();
  const bool https = text.rfind("https://", 0) == 0;
  const bool http = text.rfind("http://", 0) == 0;
  const std::size_t hostStart = https ? 8 : 7;
  // The port is what follows the last ":" outside an IPv6 address's brackets.
  std::size_t colon = text.rfind(':');
  if (colon != std::string::npos && (colon < hostStart || text.find(']', colon) != std::string::npos))
    colon = std::string::npos;
  // Without a port the count is npos minus hostStart, still far beyond the text, so substr takes
  // the rest. Testing the scheme first keeps hostStart within the text, since substr throws past
  // its end.
  const std::string host = (https || http) ? text.substr(hostStart, colon - hostStart) : std::string();
  bool valid = (https || http) && !host.empty();
  for (char c : host) valid = valid && isHostChar(c);
  // Only an IPv6 address, in its brackets, holds ":" or brackets.
  if (host.find_first_of(":[]") != std::string::npos)
    valid = valid && host.front() == '[' && host.back() == ']' && host.find_first_of("[]", 1) == host.size() - 1;
  if (valid && colon != std::string::npos) {
    int port = 0;
    const std::string_view digits = std::string_view(text).substr(colon + 1);
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
    // from_chars stops quietly at the first non-digit, so the end test is what rejects "80a" or a
    // path after the port.
    valid = !digits.empty() && error == std::errc() && end == digits.data() + digits.size() && port > 0 && port < 65536;
    // A browser leaves the scheme's own port out of the origin it sends.
    if (valid && port == (https ? 443 : 80)) text.erase(colon);
  }
  if (!valid) {
    problem = "--allow-origin: \"" + std::string(origin) +
              "\" is not an origin (http:// or https://, a host and at most a port, as a browser sends it)";
    return false;
  }
  origins_.push_back(text);
  return true;
}

bool AllowedOrigins::named(const std::string& sent) const {
  for (const std::string& allowed : origins_)
    if (!sent.empty() && sameIgnoringCase(sent, allowed)) return true;
  return false;
}

std::vector<std::pair<std::string, std::string>> AllowedOrigins::fieldsFor(const std::string& sentOrigin) const {
  if (origins_.empty()) return {};
  // Vary goes out even to an origin that is not named, so a shared cache does not reuse its answer
  // for one that is.
  std::vector<std::pair<std::string, std::string>> fields{{"Vary", "Origin"}};
  if (named(sentOrigin)) fields.emplace_back("Access-Control-Allow-Origin", sentOrigin);
  return fields;
}

void AllowedOrigins::admit(const Request& request, Response& response) const {
  for (auto& field : fieldsFor(request.field("Origin"))) response.headers.push_back(std::move(field));
}

std::optional<Response> AllowedOrigins::preflight(const Request& request) const {
  if (request.method != "OPTIONS") return std::nullopt;
  const std::string method = request.field("Access-Control-Request-Method");
  const std::string origin = request.field("Origin");
  // An empty origin is never named, so such a request gets no preflight answer.
  if ((method != "GET" && method != "HEAD") || !named(origin)) return std::nullopt;
  return Response{204,
                  {},
                  {{"Access-Control-Allow-Origin", origin},
                   {"Access-Control-Allow-Methods", "GET, HEAD"},
                   {"Access-Control-Max-Age", "600"},
                   {"Vary", "Origin"}}};
}

}  // namespace scoreserver
