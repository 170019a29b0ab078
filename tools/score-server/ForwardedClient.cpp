#include "score-server/ForwardedClient.h"

#include <arpa/inet.h>

#include <algorithm>

namespace scoreserver {

namespace {

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// A node as a proxy writes it: "192.0.2.1", "192.0.2.1:4711", "[2001:db8::1]", "[2001:db8::1]:4711"
// or a bare IPv6 address; quotes around it (Forwarded) are dropped.
std::optional<std::string> nodeAddress(std::string_view node) {
  node = trimmed(node);
  if (node.size() >= 2 && node.front() == '"' && node.back() == '"') node = node.substr(1, node.size() - 2);
  if (!node.empty() && node.front() == '[') {
    const std::size_t close = node.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    return canonicalAddress(node.substr(1, close - 1));
  }
  if (std::count(node.begin(), node.end(), ':') == 1) node = node.substr(0, node.find(':'));
  return canonicalAddress(node);
}

// The "for=" node of one element of a Forwarded field ("for=x;proto=http;by=y").
std::string_view forNode(std::string_view element) {
  while (!element.empty()) {
    const std::size_t semicolon = element.find(';');
    std::string_view pair = trimmed(element.substr(0, semicolon));
    if (pair.size() > 4 && lower(pair[0]) == 'f' && lower(pair[1]) == 'o' && lower(pair[2]) == 'r' && pair[3] == '=')
      return pair.substr(4);
    if (semicolon == std::string_view::npos) break;
    element.remove_prefix(semicolon + 1);
  }
  return {};
}

}  // namespace

bool TrustedProxies::trusts(std::string_view peer) const {
  return std::find(addresses.begin(), addresses.end(), peer) != addresses.end();
}

std::optional<std::string> canonicalAddress(std::string_view text) {
  const std::string address(text);
  char out[INET6_ADDRSTRLEN];
  in_addr v4{};
  if (inet_pton(AF_INET, address.c_str(), &v4) == 1) return inet_ntop(AF_INET, &v4, out, sizeof out);
  in6_addr v6{};
  if (inet_pton(AF_INET6, address.c_str(), &v6) != 1) return std::nullopt;
  if (IN6_IS_ADDR_V4MAPPED(&v6)) {
    std::copy(v6.s6_addr + 12, v6.s6_addr + 16, reinterpret_cast<unsigned char*>(&v4));
    return inet_ntop(AF_INET, &v4, out, sizeof out);
  }
  return inet_ntop(AF_INET6, &v6, out, sizeof out);
}

std::string clientOf(const std::string& peer, const Request& request, const TrustedProxies& proxies) {
  if (!proxies.trusts(peer)) return peer;
  const bool rfc7239 = proxies.field == ForwardedField::Forwarded;
  const std::string value = request.field(rfc7239 ? "Forwarded" : "X-Forwarded-For");
  std::string_view list = value;
  // From the right: each trusted proxy added the node it received the request from.
  while (!list.empty()) {
    const std::size_t comma = list.rfind(',');
    const std::string_view element = comma == std::string_view::npos ? list : list.substr(comma + 1);
    list = comma == std::string_view::npos ? std::string_view() : list.substr(0, comma);
    const auto address = nodeAddress(rfc7239 ? forNode(element) : element);
    // A node that is no address ("unknown", an obfuscated name) ends what can be known.
    if (!address) break;
    if (!proxies.trusts(*address)) return *address;
  }
  return peer;
}

}  // namespace scoreserver
