// The client address of a request: a trusted proxy's word is taken, read from the right, and only
// from the field configured; any other peer is its own client whatever it sends.
#include "score-server/ForwardedClient.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using scoreserver::canonicalAddress;
using scoreserver::clientOf;
using scoreserver::ForwardedField;
using scoreserver::Request;
using scoreserver::TrustedProxies;

// The fields stay a list in the order given, not a map, so that a case can send the same field
// name twice and the order of the two lines still counts.
Request withFields(const std::vector<std::pair<std::string, std::string>>& fields) {
  Request request;
  request.headers = fields;
  return request;
}

// Peers and listed proxies are compared as text, so each address needs one spelling: hex digits in
// lower case, the longest run of zeros shortened, and an IPv4 address mapped into IPv6 written as
// plain IPv4.
TEST(ForwardedClient, AddressesAreWrittenOneWay) {
  const std::pair<const char*, const char*> cases[] = {
      {"127.0.0.1", "127.0.0.1"},
      {"::ffff:127.0.0.1", "127.0.0.1"},
      {"2001:DB8:0:0::1", "2001:db8::1"},
      {"0:0:0:0:0:0:0:1", "::1"},
  };
  for (const auto& [text, canonical] : cases) EXPECT_EQ(canonicalAddress(text), canonical) << text;
  // Only a bare, complete address passes. A port or brackets are refused here although a forwarded
  // field may carry them: "[2001:DB8::1]:4711" in the table below still yields "2001:db8::1".
  for (const char* text : {"", "localhost", "127.0.0.1:80", "[::1]", "1.2.3", "::1/64"})
    EXPECT_EQ(canonicalAddress(text), std::nullopt) << text;
}

TEST(ForwardedClient, ATrustedProxysFieldNamesTheClient) {
  // Both configurations list the same two proxies and differ only in the field they read, so a
  // case that changes its result between them does so because of the field alone.
  TrustedProxies xff{{"127.0.0.1", "10.0.0.2"}, ForwardedField::XForwardedFor};
  TrustedProxies rfc{{"127.0.0.1", "10.0.0.2"}, ForwardedField::Forwarded};
  struct Case {
    const char* what;
    // A reference, so the configuration must outlive the table; both are locals declared before
    // it.
    const TrustedProxies& proxies;
    std::string peer;
    std::vector<std::pair<std::string, std::string>> fields;
    std::string client;
  };
  const Case cases[] = {
      {"one proxy", xff, "127.0.0.1", {{"X-Forwarded-For", "198.51.100.1"}}, "198.51.100.1"},
      {"the field's name in any case", xff, "127.0.0.1", {{"x-forwarded-for", "198.51.100.1"}}, "198.51.100.1"},
      {"what the client wrote itself is left of what the proxy added",
       xff,
       "127.0.0.1",
       {{"X-Forwarded-For", "203.0.113.66, 198.51.100.1"}},
       "198.51.100.1"},
      {"a chain of trusted proxies",
       xff,
       "127.0.0.1",
       {{"X-Forwarded-For", "203.0.113.66, 198.51.100.1, 10.0.0.2"}},
       "198.51.100.1"},
      {"several field lines are one list",
       xff,
       "127.0.0.1",
       {{"X-Forwarded-For", "203.0.113.66"}, {"X-Forwarded-For", "198.51.100.1"}},
       "198.51.100.1"},
      {"IPv6, with brackets and a port", xff, "127.0.0.1", {{"X-Forwarded-For", "[2001:DB8::1]:4711"}}, "2001:db8::1"},
      {"IPv4 with a port", xff, "127.0.0.1", {{"X-Forwarded-For", "198.51.100.1:4711"}}, "198.51.100.1"},
      {"not an address: the proxy itself", xff, "127.0.0.1", {{"X-Forwarded-For", "unknown"}}, "127.0.0.1"},
      {"no field: the proxy itself", xff, "127.0.0.1", {}, "127.0.0.1"},
      {"only trusted proxies named", xff, "127.0.0.1", {{"X-Forwarded-For", "10.0.0.2"}}, "127.0.0.1"},
      {"a peer that is no proxy", xff, "127.0.0.2", {{"X-Forwarded-For", "198.51.100.1"}}, "127.0.0.2"},
      {"the field not configured is the client's own",
       xff,
       "127.0.0.1",
       {{"Forwarded", "for=198.51.100.1"}},
       "127.0.0.1"},
      {"Forwarded",
       rfc,
       "127.0.0.1",
       {{"Forwarded", "for=203.0.113.66, for=198.51.100.1;proto=http;by=10.0.0.2"}},
       "198.51.100.1"},
      {"Forwarded, quoted IPv6",
       rfc,
       "127.0.0.1",
       {{"Forwarded", "For=\"[2001:db8:cafe::17]:4711\""}},
       "2001:db8:cafe::17"},
      {"Forwarded, an obfuscated node", rfc, "127.0.0.1", {{"Forwarded", "for=_hidden"}}, "127.0.0.1"},
      {"Forwarded without for", rfc, "127.0.0.1", {{"Forwarded", "proto=https"}}, "127.0.0.1"},
      {"X-Forwarded-For when Forwarded is configured",
       rfc,
       "127.0.0.1",
       {{"X-Forwarded-For", "198.51.100.1"}},
       "127.0.0.1"},
  };
  for (const Case& c : cases) EXPECT_EQ(clientOf(c.peer, withFields(c.fields), c.proxies), c.client) << c.what;
}

}  // namespace
