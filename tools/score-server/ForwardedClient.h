#pragma once
// Which client a request comes from when the service sits behind a reverse proxy: every request
// then arrives from the proxy's address, and only the proxy can say whose request it passes on.
// What it says is believed from the proxies the configuration names, and from no other peer, since
// any client can send the header itself.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "score-server/RequestParser.h"

namespace scoreserver {

/// The header field a trusted proxy names the client in.
enum class ForwardedField {
  XForwardedFor,  ///< "X-Forwarded-For: client, proxy1, ..." (nginx, HAProxy, Apache)
  Forwarded,      ///< "Forwarded: for=client, for=proxy1" (RFC 7239)
};

/// The proxies whose word on the client is taken.
struct TrustedProxies {
  /// Their addresses, as canonicalAddress() writes them.
  std::vector<std::string> addresses;
  /// The field they add the client's address to. Only this one is read: the other reaches the
  /// service as the client sent it.
  ForwardedField field = ForwardedField::XForwardedFor;

  /// Whether `peer` (canonical) is one of them.
  bool trusts(std::string_view peer) const;
};

/// `text` as an IP address in its one canonical form (an IPv4-mapped IPv6 address as IPv4);
/// nothing when it is not an address.
std::optional<std::string> canonicalAddress(std::string_view text);

/// The address `request`, received from `peer` (canonical), comes from: for a trusted proxy, the
/// last address in its field that is not itself a trusted proxy (the one the proxy saw); else,
/// and when the field names no such address, `peer`.
std::string clientOf(const std::string& peer, const Request& request, const TrustedProxies& proxies);

}  // namespace scoreserver
