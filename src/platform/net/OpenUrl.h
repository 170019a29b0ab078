#pragma once
// Opening a web address in the platform's browser.
#include <string>

namespace zt {

/// Opens `url` with the desktop's handler. Headless runs open nothing and log one line naming
/// the address; a failure to open is logged too.
void openUrl(const std::string& url);

}  // namespace zt
