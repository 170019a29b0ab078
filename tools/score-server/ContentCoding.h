#pragma once
// Which precompressed form of a file a client takes, read from its Accept-Encoding field.
#include <string_view>

namespace scoreserver {

/// Whether a request whose Accept-Encoding field is `acceptEncoding` takes the content coding
/// `coding` ("br", "gzip"): the coding is listed, or "*" is, and its weight is not 0. A request
/// without the field (`acceptEncoding` empty) gets none, as a plain download tool would expect.
bool acceptsCoding(std::string_view acceptEncoding, std::string_view coding);

}  // namespace scoreserver
