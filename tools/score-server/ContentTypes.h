#pragma once
// The Content-Type a served file gets from its name: browsers refuse a module, a worker or a
// manifest sent under a type they do not expect, and WebAssembly compiles while it downloads only
// as application/wasm.
#include <string>
#include <string_view>

namespace scoreserver {

/// The type for a file called `name` (by its last extension, in any case);
/// application/octet-stream for one that is not known.
std::string contentTypeFor(std::string_view name);

}  // namespace scoreserver
