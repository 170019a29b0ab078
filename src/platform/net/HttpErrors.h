#pragma once
// What a failed request says, in the same words from the desktop's client and the browser's.
#include <cstddef>
#include <string>

namespace zt {

/// "404 Not Found": the status and its standard reason phrase (IANA's registry), or the class of an
/// unregistered code ("499 Client Error").
std::string statusError(long status);
/// The failure of a response whose body is longer than `limit` bytes.
std::string bodyLimitError(std::size_t limit);

}  // namespace zt
