#pragma once
// The score server program: command line, start-up checks, serving until a signal.

namespace scoreserver {

/// Runs the program with its command line: 0 after a clean stop (SIGINT, SIGTERM, SIGHUP), 1 when
/// the database or the socket cannot be used, 2 for a bad command line or secret file.
int runScoreServer(int argc, char** argv);

}  // namespace scoreserver
