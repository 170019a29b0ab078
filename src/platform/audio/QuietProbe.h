#pragma once
// Opening the sound device on a machine without one makes the ALSA library print its own error
// lines on the console. The game says "No sound" once; this keeps the library's lines away.
namespace zt {

/// Turns the ALSA library's error printing off for the rest of the program, when the library is
/// there (SDL loads the same copy); does nothing elsewhere. Call before the audio device opens.
void quietAudioDriverProbe();

}  // namespace zt
