#pragma once
// Sound effects and music over SDL2_mixer, from the synthesised sounds in assets/sounds. The
// device opens on first use; headless runs have none, so the calls are accepted and do nothing
// audible (the music's name is still kept, so what would play can be checked).
#include <string>

namespace zt {

/// Plays the sound assets/sounds/NAME.json once.
void playSound(const std::string& name);
/// Plays NAME as the music, looped when asked. The same music already playing goes on
/// undisturbed; other music is replaced.
void playMusic(const std::string& name, bool loop);
/// Stops the music.
void stopMusic();
/// The name of the music playing, or empty.
std::string currentMusic();
/// Sets the music's and the effects' loudness, each 0 (silent) to 1 (full); kept without a device
/// too, so a headless run knows what would be heard.
void setVolumes(float music, float effects);
/// The loudness of the music and of the effects last set (1 until set).
float musicVolume();
float effectsVolume();
/// Sets up the audio system now. Called from on-create hooks, so that a sound first played by a
/// button does not add a frame system while the frame is running them.
void prepareAudio();

}  // namespace zt
