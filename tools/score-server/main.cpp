/*
 * Hands over the command line; the returned code becomes the exit status.
 */
#include "score-server/ScoreServerMain.h"

int main(int argc, char** argv) { return scoreserver::runScoreServer(argc, argv); }
