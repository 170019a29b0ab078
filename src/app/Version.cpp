#include <string>

// The text `zantor --version` prints.
std::string versionText() { return std::string("zantor ") + ZANTOR_VERSION; }
