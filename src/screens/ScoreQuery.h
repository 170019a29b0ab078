#pragma once
// Pieces of the web score service's addresses that both submission and list requests share.
#include <string>
#include <string_view>

/// The name as it goes into the submission address: UTF-8 bytes, a space as "+", bytes below
/// 0x20 or above 0x7E and the characters & ; : < > = ? ' / ! # % + $ , { } | ^ [ ] @ " \ `
/// as "%" and two lowercase hexadecimal digits, every other byte as itself.
std::string escapeScoreName(std::string_view name);

/// Whether a host setting is a plain "host" or "host:port" (nothing that could add a path, a
/// query, credentials or a second address).
bool isScoreHost(std::string_view host);

/// Whether the configuration turns the online scores on (`score.online` is "true"): a recorded
/// table score is then posted after the name entry, and the score list's online panel shows the
/// list the service returns. Off by default; a value other than "true" or "false" is logged once
/// per call and counts as off.
bool scoresOnline();
